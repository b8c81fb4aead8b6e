/*
 * Keeps a resting scale and tweens the target between it and a reduced one as the pointer goes
 * down and up.
 */
#include "presentation/ButtonPopAnim.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "presentation/DeviceClass.h"

namespace ik {

void ButtonPopAnim::Declare(Declaration<ButtonPopAnim>& d) {
    d.Field("target", &ButtonPopAnim::target).Field("isScaleForcedToOne", &ButtonPopAnim::isScaleForcedToOne);
}

Transform& ButtonPopAnim::Target() const { return target ? *target : transform(); }

void ButtonPopAnim::Awake() {
    if (!target) target = &transform();
    thisRect = Target().GetComponent<RectTransform>();
    scaleDefault = isScaleForcedToOne ? Vector3(1.0f) : Target().localScale();
}

// Sets the scale at once, so one left over from an interrupted press is not kept.
void ButtonPopAnim::OnEnable() { Target().SetLocalScale(scaleDefault); }

// Call this only at rest: in mid-press the shrunken scale would become the resting one.
void ButtonPopAnim::ResetScaleToDefault() { scaleDefault = Target().localScale(); }

void ButtonPopAnim::OnPointerDown(PointerEventData&) {
    // Scales from the resting size, not the current one, so quick presses do not compound: 2 goes
    // to 1.7 each time.
    Tween::Scale(Target(), scaleDefault * DeviceClass::kPopScaleDown, kPopDuration);
}

void ButtonPopAnim::OnPointerUp(PointerEventData&) { Tween::Scale(Target(), scaleDefault, kPopDuration); }

}  // namespace ik
