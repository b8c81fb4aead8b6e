#pragma once
// Value drivers for the common kinds of tweened values: through a getter and a setter, through a field of an
// engine object, and through an accessor of an engine object (the shortcuts for transforms, materials, images,
// texts and interface rectangles). The object-bound drivers hold the object's id, never a bare pointer, and
// look it up before every read or write.
#include <cmath>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Object.h"

namespace ik {

/// How a value of type T blends between two values; specialised for every tweenable type.
template <class T>
struct TweenLerp;

template <>
struct TweenLerp<float> {
    static float At(float a, float b, float e) { return a + (b - a) * e; }
};
template <>
struct TweenLerp<double> {
    static double At(double a, double b, float e) { return a + (b - a) * e; }
};
/// Integers round to the nearest whole value, halves to even.
template <>
struct TweenLerp<int> {
    static int At(int a, int b, float e) {
        return static_cast<int>(std::nearbyint(a + (static_cast<double>(b) - a) * static_cast<double>(e)));
    }
};
template <>
struct TweenLerp<Vector2> {
    static Vector2 At(const Vector2& a, const Vector2& b, float e) { return a + (b - a) * e; }
};
template <>
struct TweenLerp<Vector3> {
    static Vector3 At(const Vector3& a, const Vector3& b, float e) { return a + (b - a) * e; }
};
template <>
struct TweenLerp<Vector4> {
    static Vector4 At(const Vector4& a, const Vector4& b, float e) { return a + (b - a) * e; }
};
/// Rotations blend spherically, beyond the ends for overshooting eases.
template <>
struct TweenLerp<Quaternion> {
    static Quaternion At(const Quaternion& a, const Quaternion& b, float e) { return SlerpUnclamped(a, b, e); }
};
template <>
struct TweenLerp<Color> {
    static Color At(const Color& a, const Color& b, float e) { return Color::LerpUnclamped(a, b, e); }
};

/// Types a tween can drive.
template <class T>
concept Tweenable = requires(const T& a, float e) {
    { TweenLerp<T>::At(a, a, e) } -> std::convertible_to<T>;
};

/// The value at an eased progress: exactly the end at 1 (and the blends give exactly the start at 0).
template <Tweenable T>
T TweenValueAt(const T& start, const T& end, float eased) {
    if (eased == 1.0f) return end;
    return TweenLerp<T>::At(start, end, eased);
}

/// Drives a value through a getter (read at start) and a setter.
template <Tweenable T, class Getter, class Setter>
class GetterSetterDriver {
public:
    GetterSetterDriver(Getter getter, Setter setter, const T& end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _start(end), _end(end) {}
    bool Start() {
        _start = static_cast<T>(_getter());
        return true;
    }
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

/// The live object of an id, or null when it is gone or being destroyed.
template <class O>
O* ResolveTweenObject(ObjectId id) {
    EngineObject* object = EngineObject::Find(id);
    if (!object || object->IsMarkedForDestruction()) return nullptr;
    return static_cast<O*>(object);
}

/// Drives a field of an engine object.
template <class O, Tweenable T>
class FieldDriver {
public:
    FieldDriver(O& owner, T O::*field, const T& end)
        : _owner(static_cast<const EngineObject&>(owner).id()), _field(field), _start(end), _end(end) {}
    bool Start() {
        O* owner = ResolveTweenObject<O>(_owner);
        if (!owner) return false;
        _start = owner->*_field;
        return true;
    }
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

/// Drives one property of an engine object through an accessor type with static Get(const O&) and
/// Set(O&, const T&).
template <class O, Tweenable T, class Access>
class PropertyDriver {
public:
    PropertyDriver(O& object, const T& end)
        : _object(static_cast<const EngineObject&>(object).id()), _start(end), _end(end) {}
    bool Start() {
        O* object = ResolveTweenObject<O>(_object);
        if (!object) return false;
        _start = Access::Get(*object);
        return true;
    }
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

/// Anything with a colour: materials, images, texts.
template <class O>
concept ColoredObject = std::is_base_of_v<EngineObject, O> && requires(O& o, const Color& c) {
    { o.color() } -> std::convertible_to<Color>;
    o.SetColor(c);
};
/// Anything with a fill amount: images.
template <class O>
concept FilledObject = std::is_base_of_v<EngineObject, O> && requires(O& o, float f) {
    { o.fillAmount() } -> std::convertible_to<float>;
    o.SetFillAmount(f);
};
/// Anything with an anchored position: interface rectangles.
template <class O>
concept AnchoredObject = std::is_base_of_v<EngineObject, O> && requires(O& o, const Vector2& p) {
    { o.anchoredPosition() } -> std::convertible_to<Vector2>;
    o.SetAnchoredPosition(p);
};

/// The colour of a coloured object.
struct ColorAccess {
    template <class O>
    static Color Get(const O& o) {
        return o.color();
    }
    template <class O>
    static void Set(O& o, const Color& c) {
        o.SetColor(c);
    }
};
/// The alpha of a coloured object; the other channels are left as they are at each write.
struct AlphaAccess {
    template <class O>
    static float Get(const O& o) {
        return Color(o.color()).a;
    }
    template <class O>
    static void Set(O& o, float a) {
        o.SetColor(Color(o.color()).WithAlpha(a));
    }
};
/// The fill amount of an image.
struct FillAmountAccess {
    template <class O>
    static float Get(const O& o) {
        return o.fillAmount();
    }
    template <class O>
    static void Set(O& o, float f) {
        o.SetFillAmount(f);
    }
};
/// The anchored position of an interface rectangle.
struct AnchoredPositionAccess {
    template <class O>
    static Vector2 Get(const O& o) {
        return o.anchoredPosition();
    }
    template <class O>
    static void Set(O& o, const Vector2& p) {
        o.SetAnchoredPosition(p);
    }
};

}  // namespace ik
