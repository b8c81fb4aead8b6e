/*
 * Turns the first touch into a swipe with a direction and a velocity. GetTouchInput records where
 * and when the press began and tells DetectSwipe when there is something to measure; DetectSwipe
 * checks the length in centimetres, picks the direction and emits to subscribers. Detection runs
 * from Update while autoDetectSwipes is on, and also whenever IsSwipingDirection is asked. Awake
 * must have run first, since it sets the pixels per centimetre.
 */
#include "foundation/ManagerSwipe.h"

#include <fmt/format.h>

#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "foundation/UtilScript.h"

namespace ik {

std::string_view SwipeName(Swipe swipe) {
    // Indexed by the enum's value, so the names must stay in the order of Swipe's enumerators, and
    // a new enumerator needs its name here.
    static constexpr std::string_view names[] = {"None",   "Up",      "Down",     "Left",     "Right",
                                                 "UpLeft", "UpRight", "DownLeft", "DownRight"};
    return names[static_cast<std::size_t>(swipe)];
}

const std::vector<std::pair<Swipe, Vector2>>& ManagerSwipe::cardinalDirections() {
    // Order matters, because GetSwipeDirection returns the first match: straight directions are
    // tried before diagonals. The diagonals are not of unit length, so their dot product with a
    // unit vector reaches about 1.41, against 1 for a straight one.
    static const std::vector<std::pair<Swipe, Vector2>> directions{
        {Swipe::Up, {0.0f, 1.0f}},         {Swipe::Down, {0.0f, -1.0f}},     {Swipe::Right, {1.0f, 0.0f}},
        {Swipe::Left, {-1.0f, 0.0f}},      {Swipe::UpRight, {1.0f, 1.0f}},   {Swipe::UpLeft, {-1.0f, 1.0f}},
        {Swipe::DownRight, {1.0f, -1.0f}}, {Swipe::DownLeft, {-1.0f, -1.0f}}};
    return directions;
}

int ManagerSwipe::Subscribe(std::function<void(Swipe, Vector2)> handler) {
    autoDetectSwipes = true;
    return _onSwipeDetected.Connect(std::move(handler));
}

void ManagerSwipe::Unsubscribe(int id) {
    _onSwipeDetected.Disconnect(id);
    autoDetectSwipes = false;
}

void ManagerSwipe::Awake() {
    instance = this;
    // A dpi of 0 means the screen's density is unknown, and the default stands in for it.
    const float dpi = Screen::dpi() == 0.0f ? defaultDPI : Screen::dpi();
    dpcm = dpi / dpcmFactor;
}

void ManagerSwipe::OnDestroy() {
    // Another instance may have taken the pointer in its own Awake; only the current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

void ManagerSwipe::Update() {
    if (autoDetectSwipes) DetectSwipe();
}

bool ManagerSwipe::GetTouchInput() {
    if (Input::touchCount() == 0) return false;
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
        // A new press clears swipeEnded, which lets the next swipe be reported.
        case TouchPhase::Began:
            firstPressPos = touch.position;
            swipeStartTime = Time::timeAsDouble();
            swipeEnded = false;
            return false;
        case TouchPhase::Ended:
            secondPressPos = touch.position;
            return true;
        default:
            return triggerSwipeAtMinLength;
    }
}

bool ManagerSwipe::GetMouseInput() {
    if (Input::GetMouseButtonDown(0)) {
        const Vector3 p = Input::mousePosition();
        firstPressPos = {p.x, p.y};
        swipeStartTime = Time::timeAsDouble();
        swipeEnded = false;
        return false;
    }
    if (Input::GetMouseButtonUp(0)) {
        const Vector3 p = Input::mousePosition();
        secondPressPos = {p.x, p.y};
        return true;
    }
    return Input::GetMouseButton(0) && triggerSwipeAtMinLength;
}

void ManagerSwipe::DetectSwipe() {
    if (GetTouchInput()) {
        // This press has already been reported. A second call in the same frame, such as
        // IsSwipingDirection after Update, stops here: the direction stays readable and no second
        // event is sent.
        if (swipeEnded) return;
        const Vector2 displacement = secondPressPos - firstPressPos;
        // At 40 pixels per centimetre, a displacement of (300, 400) is 500 pixels long, so 12.5
        // cm. Over 0.25 seconds its velocity is (1200, 1600).
        const float centimetres = glm::length(displacement) / dpcm;
        if (centimetres >= minSwipeLength) {
            swipeEndTime = Time::timeAsDouble();
            // Pixels per second: the displacement over the touch's duration (none for a touch of no duration).
            const double duration = swipeEndTime - swipeStartTime;
            swipeVelocity = duration > 0.0 ? displacement / static_cast<float>(duration) : Vector2(0.0f);
            swipeDirection = GetSwipeDirection(displacement);
            swipeEnded = true;
            if (_onSwipeDetected.size() > 0) {
                UtilScript::Log(logTag, fmt::format("OnSwipeDetected. Direction: {}, Velocity: ({:.2f}, {:.2f})",
                                                    SwipeName(swipeDirection), swipeVelocity.x, swipeVelocity.y));
                _onSwipeDetected.Emit(swipeDirection, swipeVelocity);
            }
            return;
        }
        if (triggerSwipeAtMinLength) return;
    }
    // Reached when there is nothing to measure, so a detected direction lasts until the next call
    // that finds no touch or a new press.
    swipeDirection = Swipe::None;
}

bool ManagerSwipe::IsSwipingDirection(Swipe swipe) {
    DetectSwipe();
    return swipeDirection == swipe;
}

bool ManagerSwipe::IsDirection(const Vector2& direction, const Vector2& cardinalDirection) const {
    // The thresholds are compared with a dot product, not with an angle. For the displacement
    // (300, 400) the unit vector is (0.6, 0.8), which gives 0.8 with Up, 0.6 with Right and 1.4
    // with UpRight.
    return glm::dot(direction, cardinalDirection) > (useEightDirections ? eightDirAngle : fourDirAngle);
}

Swipe ManagerSwipe::GetSwipeDirection(const Vector2& displacement) const {
    const float length = glm::length(displacement);
    // Avoids dividing by a length of zero. A tap without movement gets this far when
    // minSwipeLength is 0, which the declared minimum allows.
    const Vector2 unit = length <= 1e-5f ? Vector2(0.0f) : displacement / length;
    for (const auto& [swipe, vector] : cardinalDirections()) {
        if (IsDirection(unit, vector)) return swipe;
    }
    return Swipe::None;
}

void ManagerSwipe::Declare(Declaration<ManagerSwipe>& d) {
    d.Field("minSwipeLength", &ManagerSwipe::minSwipeLength)
        .Min(0)
        .Field("triggerSwipeAtMinLength", &ManagerSwipe::triggerSwipeAtMinLength)
        .Field("useEightDirections", &ManagerSwipe::useEightDirections);
}

}  // namespace ik
