#pragma once
// The look of an enemy built from plain shapes: its limbs swing with the state its animator plays (climbing
// hand over hand, running, punching, falling flat when it dies), so a figure without pose curves still reads.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Animator;

/// Poses the pivots of a shape-built enemy after the animator has evaluated the frame.
class EnemyPose : public Component {
public:
    void LateUpdate() override;

    /// Scene-file fields.
    static void Declare(Declaration<EnemyPose>& d);

private:
    Ref<Animator> _animator;
    Ref<Transform> _body;
    Ref<Transform> _leftArm;
    Ref<Transform> _rightArm;
    Ref<Transform> _leftLeg;
    Ref<Transform> _rightLeg;
    float _stride = 1.0f;
};

}  // namespace ik
