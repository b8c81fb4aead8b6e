/*
 * Drains SDL's event queue once per frame and turns it into input state and a summary for the
 * caller. Pump starts the input frame first, then offers each event to `onEvent` before handling
 * it itself. Positions are converted to picture pixels on the way, and `_fingers` ties SDL's
 * finger ids to the touches begun in Input. The minimised and focus flags outlast the pump, while
 * the quit and resize flags hold for one result only.
 */
#include "engine/platform/EventPump.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/KeyMapping.h"

namespace ik {

// Mouse positions come in window points from the top-left corner; the game counts picture pixels from the
// bottom-left.
Vector2 EventPump::ToScreen(float windowX, float windowY) const {
    // The two sizes differ on high-density displays: with an 800x600 window and a 1600x1200
    // picture, the point (100, 50) becomes (200, 1100). A window without area keeps a scale of 1
    // to avoid dividing by zero.
    const Vector2 window = _window.windowSize(), drawable = _window.drawableSize();
    const Vector2 scale = window.x > 0 && window.y > 0 ? drawable / window : Vector2(1.0f);
    return {windowX * scale.x, drawable.y - windowY * scale.y};
}

// SDL gives finger positions as fractions of the window, so no point scale is needed: y 0.25 in a
// picture 1200 high becomes 900.
Vector2 EventPump::FingerToScreen(float x, float y) const {
    const Vector2 drawable = _window.drawableSize();
    return {x * drawable.x, (1.0f - y) * drawable.y};
}

EventPump::Result EventPump::Pump() {
    Input::NewFrame();
    Result result;
    // Taken before any event is handled, to be compared with the state after the last one.
    const bool wasPaused = paused();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (onEvent) onEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat events are dropped, so a held key counts as one press.
                if (e.key.repeat == 0)
                    Input::SetKey(KeyMapping::FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                Input::SetMousePosition(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                // The pointer moves before the button changes, so a click is registered at its own
                // place even without a motion event before it. Buttons other than these three
                // still move the pointer.
                Input::SetMousePosition(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                if (button >= 0) Input::SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL:
                Input::AddScroll({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_FINGERDOWN: {
                // A finger that comes down again without its lift having arrived leaves no touch behind.
                int& touch = _fingers.try_emplace(e.tfinger.fingerId, -1).first->second;
                // A new entry starts at -1, meaning no touch yet; 0 or more is a touch still open
                // from before.
                if (touch >= 0) Input::CancelTouch(touch);
                touch = Input::BeginTouch(FingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION:
                // Fingers without an entry are ignored, such as those still down when the focus
                // loss cleared the map.
                if (auto it = _fingers.find(e.tfinger.fingerId); it != _fingers.end())
                    Input::MoveTouch(it->second, FingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (auto it = _fingers.find(e.tfinger.fingerId); it != _fingers.end()) {
                    Input::EndTouch(it->second, FingerToScreen(e.tfinger.x, e.tfinger.y));
                    _fingers.erase(it);
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        _minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // Clears only this flag: a window restored without focus stays paused.
                        _minimised = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        _focused = false;
                        Input::ReleaseAll();  // keys held while focus leaves never report their release
                        _fingers.clear();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        _focused = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // Both events can arrive for one change of size; the flag merges them into
                        // one report.
                        result.resized = true;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    result.paused = paused();
    // Only the net change counts: focus lost and regained within one pump reports none.
    result.pauseChanged = result.paused != wasPaused;
    return result;
}

}  // namespace ik
