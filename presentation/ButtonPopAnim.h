#pragma once
// Press feedback of a button: the target shrinks to 85 % while pressed and grows back on release.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/PointerHandler.h"

namespace ik {

class RectTransform;

/// The press animation.
class ButtonPopAnim : public Component, public PointerHandler {
public:
    /// Seconds of each half of the press.
    static constexpr float kPopDuration = 0.15f;

    Ref<RectTransform> thisRect;
    Vector3 scaleDefault{1.0f};
    Ref<Transform> target;
    bool isScaleForcedToOne = false;

    /// Takes the rectangle's current scale as the resting one.
    void ResetScaleToDefault();

    unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp; }
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

    void Awake() override;
    void OnEnable() override;
    static void Declare(Declaration<ButtonPopAnim>& d);

private:
    Transform& Target() const;
};

}  // namespace ik
