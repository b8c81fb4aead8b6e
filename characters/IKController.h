#pragma once
// Bends the hero's spine in the animator's inverse-kinematics pass so the upper body aims at the target while
// the legs keep their animation: turned towards an enemy on the top, leaning over the edge in a shoot-down
// zone and, with a climbing enemy in reach, leaning further with the chest (the upper chest where the skeleton
// has one) turned towards it.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Animator;
class Player;
class Transform;

/// The hero's aim rig.
class IKController : public Component {
public:
    /// The spine's lean over the edge in a shoot-down zone, and with a climbing target.
    static constexpr float kLeanDegrees = 30.0f;
    static constexpr float kTargetLeanDegrees = 70.0f;

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;

    /// The yaw (0..360 degrees) of the rotation that turns `bone`'s forward towards `target`.
    static float YawTowards(const Transform& bone, const Vector3& target);

    /// Scene-file fields.
    static void Declare(Declaration<IKController>& d) { d.Field("player", &IKController::player); }

    /// The hero whose targets are followed.
    Ref<Player> player;

private:
    Ref<Animator> _animator;
};

}  // namespace ik
