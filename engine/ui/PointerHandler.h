#pragma once
// Components that react to pointers derive from PointerHandler as well as from Component, and say which
// events they take. A press goes to the nearest object, from the top-most hit element upwards, with a
// component that takes presses (or clicks); drags go to the nearest that takes drags. Every handler of the
// event on that object is called.
#include "engine/ui/PointerEventData.h"

namespace ik {

/// The pointer events, as bits.
enum PointerEvents : unsigned {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kBeginDrag = 1u << 3,
    kDrag = 1u << 4,
    kEndDrag = 1u << 5,
};

/// Takes pointer events; mix into a component.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// Which events this handler takes (a combination of PointerEvents bits).
    virtual unsigned HandledPointerEvents() const = 0;
    /// A pointer went down on the object.
    virtual void OnPointerDown(PointerEventData&) {}
    /// The pointer that went down on the object went up (anywhere).
    virtual void OnPointerUp(PointerEventData&) {}
    /// The pointer went down and up on the object.
    virtual void OnPointerClick(PointerEventData&) {}
    /// The pressed pointer moved beyond the drag threshold.
    virtual void OnBeginDrag(PointerEventData&) {}
    /// The pressed pointer moved during a drag.
    virtual void OnDrag(PointerEventData&) {}
    /// The pointer of a drag went up.
    virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace ik
