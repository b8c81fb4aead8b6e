#pragma once
// Reads the window's events once per frame: starts the input frame and feeds keys, mouse and touches to
// ik::Input (in pixels from the bottom-left corner of the picture), and tells the caller when the game should
// pause (minimised or out of focus), resume, or quit.
#include <functional>
#include <map>

#include "engine/platform/Window.h"

union SDL_Event;

namespace ik {

/// Turns SDL events into input and application events.
class EventPump {
public:
    /// What happened to the application during one pump.
    struct Result {
        bool quit = false;          ///< the window was closed
        bool pauseChanged = false;  ///< `paused` differs from the last pump
        bool paused = false;        ///< minimised or out of focus
        bool resized = false;       ///< the picture changed size
    };

    explicit EventPump(Window& window) : _window(window) {}

    /// Called with every event before the pump handles it (the interface library's back end listens here).
    std::function<void(const SDL_Event&)> onEvent;

    /// Starts a new input frame and handles every pending event.
    Result Pump();
    /// True while minimised or out of focus.
    bool paused() const { return _minimised || !_focused; }

private:
    Vector2 ToScreen(float windowX, float windowY) const;
    Vector2 FingerToScreen(float x, float y) const;

    Window& _window;
    std::map<long long, int> _fingers;  // SDL finger id -> input finger id
    bool _minimised = false;
    bool _focused = true;
};

}  // namespace ik
