#pragma once
// The value driver of tweens of a field of an engine object. It holds the object's id, never a bare pointer,
// and looks the object up before every read or write.
#include "engine/scene/Object.h"
#include "engine/tween/TweenLerp.h"
#include "engine/tween/TweenTargets.h"

namespace ik {

/// Drives a field of an engine object.
template <class O, Tweenable T>
class FieldDriver {
public:
    /// A driver of `owner.*field` towards `end`.
    FieldDriver(O& owner, T O::*field, const T& end)
        : _owner(static_cast<const EngineObject&>(owner).id()), _field(field), _start(end), _end(end) {}
    /// Reads the start value; false when the owner is gone.
    bool Start() {
        O* owner = ResolveTweenObject<O>(_owner);
        if (!owner) return false;
        _start = owner->*_field;
        return true;
    }
    /// Writes the value; false when the owner is gone.
    bool Apply(float eased) {
        O* owner = ResolveTweenObject<O>(_owner);
        if (!owner) return false;
        owner->*_field = TweenValueAt(_start, _end, eased);
        return true;
    }

private:
    ObjectId _owner;
    T O::*_field;
    T _start;
    T _end;
};

}  // namespace ik
