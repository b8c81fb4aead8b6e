#pragma once
// What the player's fingers, mouse and keyboard do, one frame at a time. The platform layer (or a test, or a
// headless input script) starts each frame with NewFrame, reports what happened since the last one, and the
// scene's components read it during the frame. On the desktop the left mouse button also acts as a touch
// ("mouse as the first touch"), so touch-driven game code can be played with a mouse.
//
// A press and a release inside one frame still show for a frame: the key reads pressed-this-frame and
// released-this-frame, and a touch reads Began this frame and Ended the next.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace ik {

/// The input state of the current frame.
class Input {
public:
    // ---- reading
    // -------------------------------------------------------------------------------------------

    /// The key is held down.
    static bool GetKey(KeyCode key);
    /// The key went down this frame.
    static bool GetKeyDown(KeyCode key);
    /// The key went up this frame.
    static bool GetKeyUp(KeyCode key);
    /// Some key or mouse button is held.
    static bool anyKey();
    /// Some key or mouse button went down this frame.
    static bool anyKeyDown();

    /// Mouse position in pixels from the bottom-left corner (z is 0).
    static Vector3 mousePosition();
    /// The mouse button (0 left, 1 right, 2 middle) is held.
    static bool GetMouseButton(int button);
    /// The button went down this frame.
    static bool GetMouseButtonDown(int button);
    /// The button went up this frame.
    static bool GetMouseButtonUp(int button);
    /// Wheel movement this frame (y: away from the player is positive).
    static Vector2 mouseScrollDelta();

    /// Number of touches this frame (including those that end this frame).
    static int touchCount();
    /// Touch `index` of this frame, in the order the fingers went down.
    static Touch GetTouch(int index);
    /// Every touch of this frame.
    static std::vector<Touch> touches();
    /// The touch with this finger id this frame, if there is one.
    static const Touch* FindTouch(int fingerId);

    /// Whether the left mouse button also makes a touch (on by default).
    static bool mouseActsAsTouch();
    static void SetMouseActsAsTouch(bool on);

    /// Interface elements claim the fingers that pressed on them, so that controls underneath (the on-screen
    /// joystick) leave those fingers alone. A claim lasts for the life of the touch.
    static void ClaimTouch(int fingerId);
    /// True when the finger pressed on an interface element.
    static bool IsTouchClaimed(int fingerId);

    /// Counts NewFrame calls; lets readers do their work once per frame.
    static std::uint64_t frame();

    // ---- feeding (platform layer, tests, input scripts)
    // ----------------------------------------------------

    /// Starts a new frame: pressed and released marks are cleared, ended touches go, began and moved ones
    /// become stationary, deltas are reset.
    static void NewFrame();
    /// A key went down (true) or up (false).
    static void SetKey(KeyCode key, bool down);
    /// The mouse moved to a screen position.
    static void SetMousePosition(const Vector2& position);
    /// A mouse button went down or up (at the current mouse position).
    static void SetMouseButton(int button, bool down);
    /// The wheel turned.
    static void AddScroll(const Vector2& delta);
    /// A finger went down; returns the finger id it gets.
    static int BeginTouch(const Vector2& position);
    /// A finger moved.
    static void MoveTouch(int fingerId, const Vector2& position);
    /// A finger was lifted.
    static void EndTouch(int fingerId, const Vector2& position);
    /// The system took a finger away (a call came in, the window lost focus).
    static void CancelTouch(int fingerId);
    /// Releases every key, button and touch (the window lost focus).
    static void ReleaseAll();
    /// Forgets everything, settings included (tests).
    static void Reset();
};

}  // namespace ik
