#pragma once
// SDL's physical key codes to the engine's keys (by position, so WASD stays WASD on any keyboard layout).
#include "engine/input/KeyCode.h"

namespace ik {

/// Maps SDL scancodes to KeyCode.
class KeyMapping {
public:
    /// The engine key for an SDL scancode, or None.
    static KeyCode FromScancode(int scancode);
};

}  // namespace ik
