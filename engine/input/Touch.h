#pragma once
// One finger on the screen, as game code sees it during a frame.
#include "engine/core/Maths.h"

namespace ik {

/// Where a touch is in its life during this frame.
enum class TouchPhase {
    Began,       ///< the finger went down this frame
    Moved,       ///< it moved this frame
    Stationary,  ///< it is down and did not move
    Ended,       ///< it was lifted this frame
    Canceled,    ///< the system took it away this frame
};

/// A finger on the screen.
struct Touch {
    /// Stays the same for the life of the touch; the lowest free number (0 first) when it begins.
    int fingerId = 0;
    /// Screen position in pixels from the bottom-left corner.
    Vector2 position{0.0f};
    /// Movement since the previous frame.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace ik
