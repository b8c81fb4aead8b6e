/*
 * Pointer events and the per-frame update share the knob through two fields: _lastId names the
 * finger that owns it, and _isFree says whether it is gliding home. A press claims the knob and
 * runs the drag code at once, a drag places it under the finger or on the rim of its reach, and a
 * release sets _isFree so that Update eases it back. Start must have found a canvas before a drag
 * has any effect. DeathArea, the rest point, is read afresh in every Update.
 */
#include "presentation/UIJoystick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace ik {

void UIJoystick::Declare(Declaration<UIJoystick>& d) {
    // Radio divides both axes, so its minimum keeps it off zero. SmoothTime stops at 0.999 so that
    // the return time, 1 - SmoothTime, stays at least 0.001.
    d.Field("Radio", &UIJoystick::Radio)
        .Min(0.001)
        .Field("SmoothTime", &UIJoystick::SmoothTime)
        .Range(0.0, 0.999)
        .Field("NormalColor", &UIJoystick::NormalColor)
        .Field("PressColor", &UIJoystick::PressColor)
        .Field("Duration", &UIJoystick::Duration)
        .Min(0.0)
        .Field("StickRect", &UIJoystick::StickRect)
        .Field("CenterReference", &UIJoystick::CenterReference);
}

Vector3 UIJoystick::CenterPosition() const {
    // Without a centre of its own the base's middle is the rest point.
    return CenterReference ? CenterReference->transform().position() : transform().position();
}

int UIJoystick::GetTouchID() const {
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        if (Input::GetTouch(i).fingerId == _lastId) return i;
    }
    return -1;
}

// Only the centre's distance from the origin counts: with Radio 5, a centre that was 500 away at
// Start and is now 530 away gives 25 + 30 = 55.
float UIJoystick::radio() const { return 5.0f * Radio + std::fabs(_diff - Magnitude(CenterPosition())); }

float UIJoystick::Horizontal() const {
    if (!StickRect) return 0.0f;
    return (StickRect->transform().position().x - CenterPosition().x) / Radio;
}

float UIJoystick::Vertical() const {
    if (!StickRect) return 0.0f;
    return (StickRect->transform().position().y - CenterPosition().y) / Radio;
}

Vector3 UIJoystick::TouchPosition(const Canvas& canvas, int touchID) const {
    const Vector2 screen = touchID >= 0 && touchID < Input::touchCount() ? Input::GetTouch(touchID).position
                                                                         : Vector2(Input::mousePosition());
    switch (canvas.renderMode()) {
        case CanvasRenderMode::ScreenSpaceOverlay:
            return {screen.x, screen.y, 0.0f};
        case CanvasRenderMode::ScreenSpaceCamera: {
            Vector2 local{0.0f};
            RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas.rectTransform(), screen,
                                                                     canvas.eventCamera(), local);
            return canvas.transform().TransformPoint(Vector3(local, 0.0f));
        }
        default:
            return Vector3(0.0f);
    }
}

void UIJoystick::Tint(const Color& c, float duration) {
    if (_backImage) _backImage->CrossFadeColor(c, duration, true, true);
    if (_stickImage) _stickImage->CrossFadeColor(c, duration, true, true);
}

void UIJoystick::Start() {
    if (!StickRect) {
        Log::Error("Please add the stick for joystick work!.");
        SetEnabled(false);
        return;
    }
    Transform& root = transform().root();
    Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas) canvas = root.gameObject().GetComponentInChildren<Canvas>(true);
    if (!canvas) {
        Log::Error("Required at lest one canvas for joystick work.!");
        SetEnabled(false);
        return;
    }
    _canvas = canvas;
    DeathArea = CenterPosition();
    _diff = Magnitude(DeathArea);
    // The knob's image is looked up only when the base has one, so without a base image neither is
    // tinted.
    if (Image* back = GetComponent<Image>()) {
        _backImage = back;
        _stickImage = StickRect->GetComponent<Image>();
        Tint(NormalColor, 0.1f);
    }
}

void UIJoystick::Update() {
    DeathArea = CenterPosition();
    if (!_isFree || !StickRect) return;
    Transform& knob = StickRect->transform();
    const Vector3 p = SmoothDamp(knob.position(), DeathArea, _currentVelocity, smoothTime(), Time::deltaTime());
    if (Distance(p, DeathArea) < 0.1f) {
        _isFree = false;
        knob.SetPosition(DeathArea);
    } else {
        knob.SetPosition(p);
    }
}

void UIJoystick::OnPointerDown(PointerEventData& e) {
    if (_lastId != kNoPointer) return;
    _lastId = e.pointerId;
    // The id is stored first because OnDrag ignores a pointer that does not own the knob. The call
    // moves the knob on the press itself.
    OnDrag(e);
    if (_backImage) Tint(PressColor, Duration);
}

void UIJoystick::OnDrag(PointerEventData& e) {
    if (e.pointerId != _lastId || !StickRect || !_canvas) return;
    _isFree = false;
    const Vector3 p = TouchPosition(*_canvas, GetTouchID());
    const Vector2 flat(p.x - DeathArea.x, p.y - DeathArea.y);
    const float reach = radio();
    // The reach is tested on x and y only. With Radio 5 and a reach of 25, a finger 40 to the
    // right in the centre's plane leaves the knob 25 to the right, and Horizontal reads 25 / 5 =
    // 5. A finger exactly on the centre takes the first branch, so a zero offset is not
    // normalized.
    if (Magnitude(flat) < reach) {
        StickRect->transform().SetPosition(p);
    } else {
        StickRect->transform().SetPosition(DeathArea + Normalized(p - DeathArea) * reach);
    }
}

void UIJoystick::OnPointerUp(PointerEventData& e) {
    // Any finger lifted starts the glide back, even one that never held the knob.
    _isFree = true;
    // Each glide starts from rest; speed left over from an earlier one would carry into it.
    _currentVelocity = Vector3(0.0f);
    if (e.pointerId != _lastId) return;
    _lastId = kNoPointer;
    if (_backImage) Tint(NormalColor, Duration);
}

}  // namespace ik
