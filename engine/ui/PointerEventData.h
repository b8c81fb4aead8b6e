#pragma once
// What a pointer handler is told about a press, a drag or a release.
#include "engine/core/Maths.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"

namespace ik {

/// One pointer (a finger, or the mouse when it does not act as a touch) during a press.
struct PointerEventData {
    /// The finger id, or -1 for the left mouse button.
    int pointerId = 0;
    /// Screen position in pixels from the bottom-left corner.
    Vector2 position{0.0f};
    /// Movement since the last event.
    Vector2 delta{0.0f};
    /// Where the press began.
    Vector2 pressPosition{0.0f};
    /// The element the pointer is over (the top-most hit).
    Ref<GameObject> pointerCurrent;
    /// The object that took the press (and gets the up and the click).
    Ref<GameObject> pointerPress;
    /// The object that takes drags.
    Ref<GameObject> pointerDrag;
    /// The camera of the canvas that was hit (none for overlays).
    Ref<Camera> pressEventCamera;
    /// A drag has begun.
    bool dragging = false;
    /// Releasing over the pressed object still counts as a click.
    bool eligibleForClick = false;
};

}  // namespace ik
