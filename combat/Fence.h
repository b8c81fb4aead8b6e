#pragma once
// A fence laid by rolling: the roll travels from `start` to `end` along the world x axis while the fence mesh
// is revealed behind it (through the "_ClippingCentre" of its material) and the roll shrinks as it unwinds. A
// climbing enemy that touches the laid fence before it reaches the top is thrown off.
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"

namespace ik {

/// A rolled-out barrier with its trigger.
class Fence : public Component {
public:
    /// The material property the clipping shader reads; its x is the edge of the shown part.
    static constexpr const char* kClippingCentre = "_ClippingCentre";
    /// The clipping centre is t × kRevealSpan − kRevealOffset, t being 1 at `start` and 0 at `end`.
    static constexpr float kRevealSpan = 4.62f;
    static constexpr float kRevealOffset = 2.42f;

    /// The clipping centre for the roll at fraction `t` of the way back from `end` (1 at `start`).
    static float ClippingCentre(float t) { return t * kRevealSpan - kRevealOffset; }

    /// Fits the trigger to the laid part.
    void Start() override;
    /// Sets the reveal from where the roll is, fits a box trigger on the fence's object to the laid part
    /// (from `start` to the roll, so an unlaid stretch throws nobody off), then spins the roll one frame's worth.
    void SetFence();
    /// Fits the box trigger (when there is one) to the stretch from `start` to the roll.
    void FitTrigger();
    /// Spins the roll about its own z axis by 2 × `rotationSpeed` degrees per second of frame time.
    void RotateMain();
    /// Shrinks the roll holder by `scale` in x and y over `duration`, then makes it a child of `parent`.
    void ScaleDownMain(float duration, Transform* parent, float scale);
    /// An enemy that touches the fence while it is not on the current tower's top falls off.
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

    Transform* start() const { return _start.Get(); }
    Transform* end() const { return _end.Get(); }
    Transform* main() const { return _main.Get(); }
    Transform* mainParent() const { return _mainParent.Get(); }
    MeshRenderer* meshRenderer() const { return _meshRenderer.Get(); }
    float rotationSpeed() const { return _rotationSpeed; }

    /// Scene-file fields and operations.
    static void Declare(Declaration<Fence>& d);

private:
    Ref<Transform> _start;
    Ref<Transform> _end;
    Ref<Transform> _main;
    Ref<Transform> _mainParent;
    float _rotationSpeed = 90.0f;
    Ref<MeshRenderer> _meshRenderer;
    float _currentPosition = 0.0f;
    Tween _scaleTween;
};

}  // namespace ik
