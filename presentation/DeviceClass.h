#pragma once
// The device classes and shared interface values the presentation helpers read: tall phones and tablets by the
// rules of foundation's UtilScript, the scale of a pressed pop-up button and the tint of an element that is off
// (the process-wide values of Global). The classes follow the screen as it is now (engine/graphics/Screen), so
// a resized window counts at once, unless a test or the start-up code fixes them.
#include <optional>

#include "engine/core/Color.h"
#include "foundation/Global.h"

namespace ik {

/// Device facts of the presentation helpers.
class DeviceClass {
public:
    /// Scale of a pressed pop-up button.
    static constexpr float kPopScaleDown = 0.85f;
    /// Tint of an element that is switched off.
    static constexpr Color kHalfOpacityColor = Global::halfOpacityColor;

    /// The screen is taller than 1 : 0.47.
    static bool IsOverYPhone();
    /// The screen is a tablet's.
    static bool IsTablet();
    /// The tablet rule for a screen of `width` x `height` pixels at `dpi` dots per inch.
    static bool IsTabletScreen(int width, int height, float dpi);
    /// Fixes the classes (tests, or a start-up that knows better); nullopt goes back to the screen.
    static void Override(std::optional<bool> overYPhone, std::optional<bool> tablet);
};

}  // namespace ik
