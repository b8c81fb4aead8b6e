#pragma once
// What the desktop tells the game about the device: the screen (from the window), system memory and the
// user's language.
#include <string>

namespace ik {

class Window;

/// Device facts from SDL.
class DeviceFacts {
public:
    /// Sets ik::Screen to the window's picture size and the display's dots per inch.
    static void ApplyScreen(const Window& window);
    /// Installed memory in megabytes.
    static int SystemMemoryMB();
    /// The user's first preferred language as a two-letter code ("en" when unknown).
    static std::string Language();
};

}  // namespace ik
