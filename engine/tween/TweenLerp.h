#pragma once
// How each kind of tweened value blends between its start and its end value.
#include <cmath>
#include <concepts>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"

namespace ik {

/// How a value of type T blends between two values; specialised for every tweenable type.
template <class T>
struct TweenLerp;

template <>
struct TweenLerp<float> {
    /// The blend at progress e.
    static float At(float a, float b, float e) { return a + (b - a) * e; }
};
template <>
struct TweenLerp<double> {
    /// The blend at progress e.
    static double At(double a, double b, float e) { return a + (b - a) * e; }
};
/// Integers round to the nearest whole value, halves to even.
template <>
struct TweenLerp<int> {
    /// The blend at progress e.
    static int At(int a, int b, float e) {
        return static_cast<int>(std::nearbyint(a + (static_cast<double>(b) - a) * static_cast<double>(e)));
    }
};
template <>
struct TweenLerp<Vector2> {
    /// The blend at progress e.
    static Vector2 At(const Vector2& a, const Vector2& b, float e) { return a + (b - a) * e; }
};
template <>
struct TweenLerp<Vector3> {
    /// The blend at progress e.
    static Vector3 At(const Vector3& a, const Vector3& b, float e) { return a + (b - a) * e; }
};
template <>
struct TweenLerp<Vector4> {
    /// The blend at progress e.
    static Vector4 At(const Vector4& a, const Vector4& b, float e) { return a + (b - a) * e; }
};
/// Rotations blend spherically, beyond the ends for overshooting eases.
template <>
struct TweenLerp<Quaternion> {
    /// The blend at progress e.
    static Quaternion At(const Quaternion& a, const Quaternion& b, float e) { return SlerpUnclamped(a, b, e); }
};
template <>
struct TweenLerp<Color> {
    /// The blend at progress e.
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

}  // namespace ik
