/*
 * Turns a finger press, or the keyboard when no finger holds on, into a two-axis direction.
 * Direction, held, center and handlePosition go through Refresh, which does its work once per
 * input frame, so their answers agree in whatever order they are called. Enabled joysticks sit in
 * one shared list, and a captured finger is claimed through Input so that two joysticks don't
 * follow the same one.
 */
#include "engine/input/OnScreenJoystick.h"

#include <algorithm>

#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"

namespace ik {
namespace {
std::vector<OnScreenJoystick*>& Enabled() {
    // Never destroyed: a scene still alive while statics are torn down (an exit from a lost display)
    // unregisters its components from a list that must still be there.
    static auto* list = new std::vector<OnScreenJoystick*>();
    return *list;
}
}  // namespace

float OnScreenJoystick::Horizontal() { return Direction().x; }
float OnScreenJoystick::Vertical() { return Direction().y; }

Vector2 OnScreenJoystick::Direction() {
    Refresh();
    return _input;
}

bool OnScreenJoystick::held() {
    Refresh();
    return _finger >= 0;
}

bool OnScreenJoystick::visible() { return held() || alwaysVisible; }

Vector2 OnScreenJoystick::center() {
    Refresh();
    if (_finger >= 0) return _center;
    return restPosition * Screen::size();
}

Vector2 OnScreenJoystick::handlePosition() {
    Refresh();
    return center() + _input * radiusPixels() * handleRange;
}

float OnScreenJoystick::radiusPixels() const {
    return radius * static_cast<float>(std::min(Screen::width(), Screen::height()));
}

void OnScreenJoystick::Refresh() {
    if (_refreshedOnce && _refreshedFrame == Input::frame()) return;
    _refreshedOnce = true;
    _refreshedFrame = Input::frame();

    if (_resumeFinger >= 0) {
        // The finger kept pressing while the joystick was away: it takes it up again where it left it.
        const Touch* t = Input::FindTouch(_resumeFinger);
        if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
            _finger = _resumeFinger;
            _center = _resumeCenter;
        }
        // Cleared even when the finger is gone, so resuming is tried once and a later touch that
        // gets the same id is not taken for it.
        _resumeFinger = -1;
    }
    if (_finger >= 0) {
        const Touch* t = Input::FindTouch(_finger);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            // No return here: a finger that began this same frame can take over at once, and
            // failing that the keyboard is read.
            Release();
        } else {
            Deflect(t->position);
            return;
        }
    }
    // A new press inside the area that no interface element and no other joystick took.
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Began || Input::IsTouchClaimed(t.fingerId)) continue;
        Vector2 v = t.position / Screen::size();
        if (v.x < areaMin.x || v.y < areaMin.y || v.x > areaMax.x || v.y > areaMax.y) continue;
        _finger = t.fingerId;
        _center = t.position;
        Input::ClaimTouch(t.fingerId);
        Deflect(t.position);
        return;
    }
    _input = Vector2(0.0f);
    if (keyboard) {
        Vector2 k{0.0f};
        if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) k.x += 1.0f;
        if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) k.x -= 1.0f;
        if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) k.y += 1.0f;
        if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) k.y -= 1.0f;
        // D and W together give (1, 1), which becomes about (0.71, 0.71); opposite keys have
        // already cancelled out in the sum.
        _input = Normalized(k);
    }
}

void OnScreenJoystick::Deflect(const Vector2& fingerPosition) {
    const float range = radiusPixels() * handleRange;
    // With a shorter side of 1080, radius 0.12 and handleRange 1, the range is 129.6 pixels: a
    // finger 64.8 to the right gives 0.5, one 12 pixels away gives 0.093 and falls in the default
    // dead zone. A range of zero gives no deflection instead of a division by zero.
    Vector2 v = range > 0.0f ? (fingerPosition - _center) / range : Vector2(0.0f);
    const float length = Magnitude(v);
    if (length < deadZone) {
        v = Vector2(0.0f);
    } else if (length > 1.0f) {
        v /= length;
    }
    _input = v;
}

void OnScreenJoystick::Release() {
    _finger = -1;
    _input = Vector2(0.0f);
}

const std::vector<OnScreenJoystick*>& OnScreenJoystick::enabledJoysticks() { return Enabled(); }

void OnScreenJoystick::OnEnable() {
    // Forces a fresh read even if this frame was already handled, so a resumed finger counts at
    // once.
    _refreshedOnce = false;
    Enabled().push_back(this);
}

void OnScreenJoystick::OnDisable() {
    // Saved before Release, which resets the finger to -1.
    _resumeFinger = _finger;
    _resumeCenter = _center;
    Release();
    std::erase(Enabled(), this);
}

void OnScreenJoystick::Declare(Declaration<OnScreenJoystick>& d) {
    d.Field("deadZone", &OnScreenJoystick::deadZone)
        .Field("radius", &OnScreenJoystick::radius)
        .Field("handleRange", &OnScreenJoystick::handleRange)
        .Field("areaMin", &OnScreenJoystick::areaMin)
        .Field("areaMax", &OnScreenJoystick::areaMax)
        .Field("keyboard", &OnScreenJoystick::keyboard)
        .Field("alwaysVisible", &OnScreenJoystick::alwaysVisible)
        .Field("restPosition", &OnScreenJoystick::restPosition);
}

}  // namespace ik
