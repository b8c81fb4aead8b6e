#pragma once
// The value driver of tweens through a getter and a setter.
#include <utility>

#include "engine/tween/TweenLerp.h"

namespace ik {

/// Drives a value through a getter (read at start) and a setter.
template <Tweenable T, class Getter, class Setter>
class GetterSetterDriver {
public:
    /// A driver towards `end`.
    GetterSetterDriver(Getter getter, Setter setter, const T& end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _start(end), _end(end) {}
    /// Reads the start value.
    bool Start() {
        _start = static_cast<T>(_getter());
        return true;
    }
    /// Writes the value at an eased progress.
    bool Apply(float eased) {
        _setter(TweenValueAt(_start, _end, eased));
        return true;
    }

private:
    Getter _getter;
    Setter _setter;
    T _start;
    T _end;
};

}  // namespace ik
