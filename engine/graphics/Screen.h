#pragma once
// The size and pixel density of the screen the game draws to. The windowed build sets it from the window;
// headless runs and tests keep the default phone screen or set their own.
#include "engine/core/Maths.h"

namespace ik {

/// Screen facts: size in pixels and dots per inch.
class Screen {
public:
    /// Width in pixels.
    static int width();
    /// Height in pixels.
    static int height();
    /// Width and height in pixels.
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    /// Dots per inch as the device reports them (0 when unknown).
    static float dpi();
    /// Sets the size (sizes below 1 become 1).
    static void SetSize(int width, int height);
    /// Sets the reported dots per inch.
    static void SetDpi(float dpi);
    /// Back to the default headless screen: 1080 x 1920 at 420 dpi.
    static void Reset();
};

}  // namespace ik
