/*
 * Asks SDL for the screen, memory and language, falling back to 0 dots per inch and "en" where SDL
 * has no answer.
 */
#include "engine/platform/DeviceFacts.h"

#include <SDL.h>

#include "engine/graphics/Screen.h"
#include "engine/platform/Window.h"

namespace ik {

void DeviceFacts::ApplyScreen(const Window& window) {
    const Vector2 size = window.drawableSize();
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window.handle());
    // The display index is negative on failure, so it is tested before it is used to ask for the
    // density.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(ddpi);
    } else {
        Screen::SetDpi(0.0f);  // unknown, as some devices report it
    }
}

int DeviceFacts::SystemMemoryMB() { return SDL_GetSystemRAM(); }

std::string DeviceFacts::Language() {
    std::string out = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) out = locales[0].language;
        // SDL hands over ownership of the list; the language has been copied into `out` by now.
        SDL_free(locales);
    }
    return out;
}

}  // namespace ik
