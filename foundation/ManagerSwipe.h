#pragma once
// Turns one finger's touch into a swipe direction (four or eight) measured in centimetres, so that the same
// gesture gives the same answer on screens of any density (a screen that reports 0 dpi counts as 72). A swipe
// is reported once per touch. The detector's state is static (one per process); the component holds the
// tuning and runs a detection step every frame while someone listens to OnSwipeDetected.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "foundation/Signal.h"

namespace ik {

/// A swipe direction.
enum class Swipe : std::uint8_t { None = 0, Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

/// The swipe name ("UpRight").
std::string_view SwipeName(Swipe swipe);

/// Swipe detection.
class ManagerSwipe : public Component {
public:
    static constexpr const char* logTag = "ManagerSwipe";
    static constexpr float eightDirAngle = 0.906f;
    static constexpr float fourDirAngle = 0.5f;
    static constexpr float defaultDPI = 72.0f;
    static constexpr float dpcmFactor = 2.54f;

    /// The shortest swipe that counts, in centimetres.
    float minSwipeLength = 0.5f;
    /// A touch still down counts as input once it is long enough.
    bool triggerSwipeAtMinLength = false;
    bool useEightDirections = false;

    /// The registered detector (the last created).
    inline static ManagerSwipe* instance = nullptr;
    /// The directions in the order they are tried; diagonals are not normalised.
    static const std::vector<std::pair<Swipe, Vector2>>& cardinalDirections();

    /// Adds a listener of detected swipes and turns detection on; the id removes it.
    static int Subscribe(std::function<void(Swipe, Vector2)> handler);
    /// Removes a listener and turns automatic detection off (even when others remain).
    static void Unsubscribe(int id);

    /// The last swipe's displacement over its duration, in pixels per second.
    inline static Vector2 swipeVelocity{0.0f};
    /// Pixels per centimetre.
    inline static float dpcm = defaultDPI / dpcmFactor;
    inline static double swipeStartTime = 0.0;
    inline static double swipeEndTime = 0.0;
    inline static bool autoDetectSwipes = false;
    inline static bool swipeEnded = false;
    inline static Swipe swipeDirection = Swipe::None;
    inline static Vector2 firstPressPos{0.0f};
    inline static Vector2 secondPressPos{0.0f};

    /// One detection step from the first touch.
    void DetectSwipe();
    /// Whether a swipe is happening.
    static bool IsSwiping() { return swipeDirection != Swipe::None; }
    /// One detection step, then whether the swipe goes that way.
    bool IsSwipingUp() { return IsSwipingDirection(Swipe::Up); }
    bool IsSwipingDown() { return IsSwipingDirection(Swipe::Down); }
    bool IsSwipingLeft() { return IsSwipingDirection(Swipe::Left); }
    bool IsSwipingRight() { return IsSwipingDirection(Swipe::Right); }
    bool IsSwipingUpLeft() { return IsSwipingDirection(Swipe::UpLeft); }
    bool IsSwipingUpRight() { return IsSwipingDirection(Swipe::UpRight); }
    bool IsSwipingDownLeft() { return IsSwipingDirection(Swipe::DownLeft); }
    bool IsSwipingDownRight() { return IsSwipingDirection(Swipe::DownRight); }
    bool IsSwipingDirection(Swipe swipe);
    /// The dot product of the two is above the threshold of the mode.
    bool IsDirection(const Vector2& direction, const Vector2& cardinalDirection) const;
    /// The direction of a displacement in the current mode (None when none qualifies).
    Swipe GetSwipeDirection(const Vector2& displacement) const;
    /// The mouse variant of the input rules (left button); the detection step uses touches.
    bool GetMouseInput();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    /// Designer fields: "minSwipeLength", "triggerSwipeAtMinLength", "useEightDirections".
    static void Declare(Declaration<ManagerSwipe>& d);

private:
    bool GetTouchInput();
    inline static Signal<Swipe, Vector2> _onSwipeDetected;
};

}  // namespace ik
