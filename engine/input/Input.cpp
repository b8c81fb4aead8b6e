/*
 * Keeps the keys, mouse and touches that game code polls. Calls such as SetKey and BeginTouch
 * change one shared state and the getters read it. NewFrame belongs before a frame's events: it
 * wipes the previous frame's key edges, scroll and touch movement and moves touch phases on, so
 * calling it after them would lose them. The left mouse button may also drive a touch, linked by
 * `mouseFinger`.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bitset>

namespace ik {
namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

struct TouchState {
    Touch touch;
    // Lifted (or taken away) in the frame it began: it shows Began now and this phase next frame.
    TouchPhase pendingEnd = TouchPhase::Began;
    // Lives as long as the touch, so a later finger that gets the same id starts unclaimed.
    bool claimed = false;
};

struct State {
    // `held` lasts until release; `down` and `up` mark changes and last until the next NewFrame.
    std::bitset<kKeys> held, down, up;
    Vector2 mouse{0.0f};
    Vector2 scroll{0.0f};
    std::vector<TouchState> touches;
    int mouseFinger = -1;  // the touch the left button makes, or -1
    bool mouseActsAsTouch = true;
    std::uint64_t frame = 0;
};

State& S() {
    static State state;
    return state;
}

// Numbers cast to a key beyond the named ones are no key at all, like None.
bool Known(KeyCode key) {
    // Compared as a signed number first, so a negative value is refused before it is turned into
    // an index.
    const auto i = static_cast<int>(key);
    return i > 0 && static_cast<std::size_t>(i) < kKeys;
}

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

KeyCode MouseKey(int button) {
    switch (button) {
        case 0:
            return KeyCode::Mouse0;
        case 1:
            return KeyCode::Mouse1;
        case 2:
            return KeyCode::Mouse2;
        default:
            // Other buttons become None, which Known refuses, so they read as not pressed and
            // setting them does nothing.
            return KeyCode::None;
    }
}

// The pointer leads into the touch vector: adding or erasing touches may leave it dangling.
TouchState* Find(int fingerId) {
    for (auto& t : S().touches)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// Android hands out the lowest number not held by a finger still down; touches that end this frame still
// hold theirs until the next frame.
int FreeFingerId() {
    // With ids 0 and 2 taken the answer is 1. The list is finite, so the loop ends.
    for (int id = 0;; ++id)
        if (!Find(id)) return id;
}

}  // namespace

// Known must come first, since it keeps the index inside the bitset.
bool Input::GetKey(KeyCode key) { return Known(key) && S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return Known(key) && S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Known(key) && S().up[Index(key)]; }
bool Input::anyKey() { return S().held.any(); }
bool Input::anyKeyDown() { return S().down.any(); }

Vector3 Input::mousePosition() { return {S().mouse, 0.0f}; }
bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || static_cast<std::size_t>(index) >= t.size()) return {};
    return t[static_cast<std::size_t>(index)].touch;
}

std::vector<Touch> Input::touches() {
    std::vector<Touch> out;
    for (const auto& t : S().touches) out.push_back(t.touch);
    return out;
}

const Touch* Input::FindTouch(int fingerId) {
    TouchState* t = Find(fingerId);
    return t ? &t->touch : nullptr;
}

bool Input::mouseActsAsTouch() { return S().mouseActsAsTouch; }
void Input::SetMouseActsAsTouch(bool on) { S().mouseActsAsTouch = on; }

void Input::ClaimTouch(int fingerId) {
    if (TouchState* t = Find(fingerId)) t->claimed = true;
}

bool Input::IsTouchClaimed(int fingerId) {
    TouchState* t = Find(fingerId);
    return t && t->claimed;
}

std::uint64_t Input::frame() { return S().frame; }

void Input::NewFrame() {
    State& s = S();
    s.frame += 1;
    s.down.reset();
    s.up.reset();
    s.scroll = Vector2(0.0f);
    // Erasing comes before the phases advance: a touch that turns Ended or Canceled in the loop
    // below has to stay visible for this frame.
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.touch.deltaPosition = Vector2(0.0f);
        // Began doubles as the mark for "no end pending", as a touch cannot end with that phase.
        if (t.pendingEnd != TouchPhase::Began) {
            t.touch.phase = t.pendingEnd;
            t.pendingEnd = TouchPhase::Began;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}

void Input::SetKey(KeyCode key, bool isDown) {
    if (!Known(key)) return;
    State& s = S();
    std::size_t i = Index(key);
    // Acts on changes only, so a repeated press of a held key makes no new down edge. A press and
    // release within one frame sets both edges and leaves the key not held.
    if (isDown && !s.held[i]) {
        s.held[i] = true;
        s.down[i] = true;
    } else if (!isDown && s.held[i]) {
        s.held[i] = false;
        s.up[i] = true;
    }
}

void Input::SetMousePosition(const Vector2& position) {
    State& s = S();
    s.mouse = position;
    // Drags the touch made by the left button along with the pointer.
    if (s.mouseFinger >= 0) MoveTouch(s.mouseFinger, position);
}

void Input::SetMouseButton(int button, bool isDown) {
    State& s = S();
    SetKey(MouseKey(button), isDown);
    if (button != 0) return;
    // A touch the button began ends with it, even if the mouse stopped acting as a touch meanwhile.
    if (isDown && s.mouseFinger < 0 && s.mouseActsAsTouch) {
        // The touch begins at the last position reported, so a new mouse position must be set
        // before the button.
        s.mouseFinger = BeginTouch(s.mouse);
    } else if (!isDown && s.mouseFinger >= 0) {
        EndTouch(s.mouseFinger, s.mouse);
        s.mouseFinger = -1;
    }
}

void Input::AddScroll(const Vector2& delta) { S().scroll += delta; }

int Input::BeginTouch(const Vector2& position) {
    TouchState t;
    t.touch.fingerId = FreeFingerId();
    t.touch.position = position;
    t.touch.phase = TouchPhase::Began;
    S().touches.push_back(t);
    return t.touch.fingerId;
}

void Input::MoveTouch(int fingerId, const Vector2& position) {
    TouchState* t = Find(fingerId);
    // A touch that is over, or whose end waits for the next frame, no longer moves.
    if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled ||
        t->pendingEnd != TouchPhase::Began)
        return;
    if (position == t->touch.position) return;
    // Several moves in a frame add up: x going 10, 14, 11 gives a delta of 4 - 3 = 1.
    t->touch.deltaPosition += position - t->touch.position;
    t->touch.position = position;
    // A touch that began this frame keeps showing Began, though its position and delta do change.
    if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
}

void Input::EndTouch(int fingerId, const Vector2& position) {
    TouchState* t = Find(fingerId);
    if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return;
    // The last move must come before the phase is set, because MoveTouch ignores a touch that has
    // ended.
    MoveTouch(fingerId, position);
    // A quick tap still shows Began for this frame; NewFrame then turns it into Ended, and the
    // frame after that removes it.
    if (t->touch.phase == TouchPhase::Began) {
        t->pendingEnd = TouchPhase::Ended;
    } else {
        t->touch.phase = TouchPhase::Ended;
    }
    // Unlinks the mouse, so that later pointer moves cannot drag another finger that is given this
    // id.
    if (S().mouseFinger == fingerId) S().mouseFinger = -1;
}

void Input::CancelTouch(int fingerId) {
    TouchState* t = Find(fingerId);
    if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return;
    // Delays the phase as EndTouch does, but takes no position: the touch stays where it last was.
    if (t->touch.phase == TouchPhase::Began) {
        t->pendingEnd = TouchPhase::Canceled;
    } else {
        t->touch.phase = TouchPhase::Canceled;
    }
    if (S().mouseFinger == fingerId) S().mouseFinger = -1;
}

void Input::ReleaseAll() {
    State& s = S();
    // Goes through SetKey so that each released key also reports its up edge this frame.
    for (std::size_t i = 0; i < kKeys; ++i)
        if (s.held[i]) SetKey(static_cast<KeyCode>(i), false);
    std::vector<int> fingers;
    for (const auto& t : s.touches) fingers.push_back(t.touch.fingerId);
    // Touches are cancelled, not ended, so code that acts on Ended does not take them for taps.
    for (int id : fingers) CancelTouch(id);
    s.mouseFinger = -1;
}

// Unlike ReleaseAll, this drops everything at once without up edges or Canceled phases, sets the
// frame count back to 0 and turns the mouse acting as a touch back on.
void Input::Reset() { S() = State{}; }

}  // namespace ik
