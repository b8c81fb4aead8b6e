#pragma once
// The device classes and shared interface values the presentation helpers read: tall phones (narrower than
// 0.47 : 1), tablets (a diagonal above 6.5 inches with sides less than twice as long as each other), the
// scale of a pressed pop-up button and the tint of an element that is off. The classes follow the screen
// (engine/graphics/Screen) unless a test or the start-up code fixes them.
#include <optional>

#include "engine/core/Color.h"

namespace ik {

/// Device facts of the presentation helpers.
class DeviceClass {
public:
    /// Width / height below which a screen counts as a tall phone.
    static constexpr float kOverYRatio = 0.47f;
    /// Scale of a pressed pop-up button.
    static constexpr float kPopScaleDown = 0.85f;
    /// Tint of an element that is switched off.
    static constexpr Color kHalfOpacityColor{1.0f, 1.0f, 1.0f, 0.5f};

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
