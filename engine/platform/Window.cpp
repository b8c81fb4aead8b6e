/*
 * Opens an SDL window with its OpenGL context, asking for multisampling first and doing without it
 * if that fails. Open sets the hints and context attributes, creates the pair, makes the context
 * current and sets the swap interval; a failure returns null with a reason. The Window owns both
 * handles and its share of SDL's video and event subsystems, and gives them back in its
 * destructor.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

namespace ik {

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    // Touch and mouse stay apart: the input layer makes the mouse act as a touch itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before the loop.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Created only after the subsystems have started: from here an early return runs the
    // destructor, which balances SDL_InitSubSystem.
    std::unique_ptr<Window> w(new Window());
    // Multisampling first; a driver that cannot give it gets a second try without.
    for (int samples : {options.samples, 0}) {
        // With options.samples at 4 the first pass asks for one buffer of 4 samples and the second
        // for none. With 0 or 1 the first pass already asks for none, and the loop ends after it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        w->_window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (w->_window) w->_context = SDL_GL_CreateContext(w->_window);
        if (w->_context) {
            int buffers = 0, got = 0;
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
            // The driver may grant another count than the one asked for, so the real one is read
            // back; no multisample buffer is reported as 1.
            w->_samples = buffers > 0 ? std::max(got, 1) : 1;
            break;
        }
        // Multisampling belongs to the window's pixel format, so the retry needs a new window and
        // not just a new context.
        if (w->_window) SDL_DestroyWindow(w->_window);
        w->_window = nullptr;
        if (samples <= 1) break;
    }
    if (!w->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!w->_context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return w;
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Swap() { SDL_GL_SwapWindow(_window); }

}  // namespace ik
