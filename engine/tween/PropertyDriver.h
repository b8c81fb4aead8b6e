#pragma once
// The value driver of tweens of a property of an engine object, read and written through an accessor type
// (the shortcuts for transforms, materials, images, texts and interface rectangles). It holds the object's id,
// never a bare pointer, and looks the object up before every read or write.
#include "engine/scene/Object.h"
#include "engine/tween/TweenLerp.h"
#include "engine/tween/TweenTargets.h"

namespace ik {

/// Drives one property of an engine object through an accessor type with static Get(const O&) and
/// Set(O&, const T&).
template <class O, Tweenable T, class Access>
class PropertyDriver {
public:
    /// A driver of the object's property towards `end`.
    PropertyDriver(O& object, const T& end)
        : _object(static_cast<const EngineObject&>(object).id()), _start(end), _end(end) {}
    /// Reads the start value; false when the object is gone.
    bool Start() {
        O* object = ResolveTweenObject<O>(_object);
        if (!object) return false;
        _start = Access::Get(*object);
        return true;
    }
    /// Writes the value; false when the object is gone.
    bool Apply(float eased) {
        O* object = ResolveTweenObject<O>(_object);
        if (!object) return false;
        Access::Set(*object, TweenValueAt(_start, _end, eased));
        return true;
    }

private:
    ObjectId _object;
    T _start;
    T _end;
};

}  // namespace ik
