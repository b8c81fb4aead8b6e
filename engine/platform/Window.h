#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (depth and stencil buffers, vertical sync, a
// multisampled picture when the driver gives one; without it the window opens with plain edges).
#include <memory>
#include <string>

#include "engine/core/Maths.h"

struct SDL_Window;

namespace ik {

/// A window with an OpenGL context current on the calling thread.
class Window {
public:
    /// What to open.
    struct Options {
        std::string title = "ironkeep";
        int width = 540;
        int height = 960;
        bool vsync = true;
        int samples = 4;  ///< samples per pixel for smooth edges (0 or 1: none)
    };

    /// Opens the window; null with the reason in `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return _window; }
    void* glContext() const { return _context; }
    /// Size of the picture in pixels (larger than the window's size on high-density screens).
    Vector2 drawableSize() const;
    /// Size of the window in screen points (what mouse coordinates use).
    Vector2 windowSize() const;
    /// Samples per pixel of the picture (1 without multisampling).
    int samples() const { return _samples; }
    /// Shows what was drawn.
    void Swap();

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _samples = 1;
};

}  // namespace ik
