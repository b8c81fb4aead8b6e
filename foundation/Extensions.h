#pragma once
// Small stateless helpers on transforms, vectors, colours, lists, numbers and text, plus routine and
// matrix helpers. Numbers are written in the invariant culture. The helpers that need physics, cameras,
// navigation or tweens live beside these, in the same namespace: ExtensionsPhysics.h and ExtensionsScene.h
// (included here), ExtensionsMotion.h (camera blends, moving along a path) and ExtensionsRendering.h
// (renderer bounds), which are included where they are used.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/scene/Routine.h"

namespace ik {

class Transform;

namespace Extensions {

/// A coordinate axis.
enum class Axes { X = 0, Y = 1, Z = 2 };

// ---- transforms and vectors ------------------------------------------------------------------------------

/// Adds `value` to the world X of the transform.
void AddX(Transform& transform, float value);
/// Adds `value` to the world Y of the transform.
void AddY(Transform& transform, float value);
/// Adds `value` to the world Z of the transform.
void AddZ(Transform& transform, float value);
/// Sets the world X of the transform.
void SetX(Transform& transform, float value);
/// Sets the world Y of the transform.
void SetY(Transform& transform, float value);
/// Sets the world Z of the transform.
void SetZ(Transform& transform, float value);
/// Adds `value` to the local X of the transform.
void AddLocalX(Transform& transform, float value);
/// Adds `value` to the local Y of the transform.
void AddLocalY(Transform& transform, float value);
/// Adds `value` to the local Z of the transform.
void AddLocalZ(Transform& transform, float value);
/// Sets the local X of the transform.
void SetLocalX(Transform& transform, float value);
/// Sets the local Y of the transform.
void SetLocalY(Transform& transform, float value);
/// Sets the local Z of the transform.
void SetLocalZ(Transform& transform, float value);

/// `pos` with its X replaced.
inline Vector3 SetX(Vector3 pos, float value) { return {value, pos.y, pos.z}; }
/// `pos` with its Y replaced.
inline Vector3 SetY(Vector3 pos, float value) { return {pos.x, value, pos.z}; }
/// `pos` with its Z replaced.
inline Vector3 SetZ(Vector3 pos, float value) { return {pos.x, pos.y, value}; }
/// `pos` with its X set to 0.
inline Vector3 ResetX(Vector3 pos) { return SetX(pos, 0.0f); }
/// `pos` with its Y set to 0.
inline Vector3 ResetY(Vector3 pos) { return SetY(pos, 0.0f); }
/// `pos` with its Z set to 0.
inline Vector3 ResetZ(Vector3 pos) { return SetZ(pos, 0.0f); }
/// `value` with the component of `axis` increased by `incValue`.
Vector3 IncreaseOnAxis(Vector3 value, Axes axis, float incValue);

/// The transform's last child, or null when it has none.
Transform* GetLastChild(const Transform& transform);
/// Turns the transform about the vertical only, to face `point` (identity when the point is straight
/// above or below).
void LookAtY(Transform& transform, const Vector3& point);
/// The rotation that faces `target` from the transform's position, with the world up.
Quaternion GetLookAtRotation(const Transform& self, const Vector3& target);
/// Limits each axis of a rotation to +-bounds degrees (about that axis alone, measured as twice the
/// arctangent of the component over w). The result has w = 1 and is not normalised.
Quaternion ClampRotation(const Quaternion& q, const Vector3& bounds);

// ---- colours ---------------------------------------------------------------------------------------------

/// `color` with its alpha replaced.
inline Color WithAlpha(const Color& color, float alpha) { return {color.r, color.g, color.b, alpha}; }
/// `color` with its alpha replaced (the transparency helper of the scene visuals).
inline Color SetAlpha(const Color& color, float alpha) { return WithAlpha(color, alpha); }

// ---- numbers and text ------------------------------------------------------------------------------------

/// `value` cut toward zero to `digitCount` decimals: value minus its remainder by 10^-digitCount.
float Format(float value, int digitCount);
/// True for even numbers, negative ones included.
inline bool IsEven(int value) { return value % 2 == 0; }
/// lower <= num <= upper when `inclusive`, else lower < num < upper.
template <class T>
bool Between(const T& num, const T& lower, const T& upper, bool inclusive = false) {
    return inclusive ? lower <= num && num <= upper : lower < num && num < upper;
}
/// Maps `value` from inMin..inMax onto outMin..outMax, without clamping.
float RemapFloat(float value, float inMin, float inMax, float outMin, float outMax);
/// Rounds up to a multiple of ten in integer arithmetic that truncates toward zero: 11 gives 20, 10 gives
/// 10, -15 gives -10.
int32_t RoundUp(int32_t value);
/// A number given as text written whole with "." between groups of three digits ("1234567" gives
/// "1.234.567", "1234.5" gives "1.235"); "0" stays "0", and a text that is no number comes back unchanged.
std::string FormatAsDotted(std::string_view text);
/// The number with "," between groups of three digits: "1,234,567"; "0" for 0.
std::string FormatAsComma(int32_t value);
/// Puts a space before every capital letter A to Z: "PlayerStates" gives " Player States".
std::string AddSpacesToSentence(std::string_view input);
/// True for no text or an empty text.
inline bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
/// True for an empty text.
inline bool IsNullOrEmpty(std::string_view text) { return text.empty(); }

// ---- lists -----------------------------------------------------------------------------------------------

/// A uniformly chosen element; throws std::out_of_range on an empty list.
template <class T>
const T& RandomItem(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
    return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
}
/// Removes a uniformly chosen element (the others keep their order) and returns it; throws
/// std::out_of_range on an empty list.
template <class T>
T RemoveRandom(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot remove a random item from an empty list");
    const auto index = static_cast<std::ptrdiff_t>(Random::Range(0, static_cast<int>(list.size())));
    T item = std::move(list[static_cast<std::size_t>(index)]);
    list.erase(list.begin() + index);
    return item;
}
/// Shuffles in place with `generator` (Fisher-Yates from the back).
template <class T>
void Shuffle(std::vector<T>& list, RandomGenerator& generator) {
    for (std::size_t n = list.size(); n > 1; --n) {
        const auto k = static_cast<std::size_t>(generator.Range(0, static_cast<int>(n)));
        using std::swap;
        swap(list[k], list[n - 1]);
    }
}
/// A fresh generator for one shuffle, seeded from the engine's shared stream so seeded runs repeat.
RandomGenerator FreshGenerator();
/// Shuffles in place with a fresh generator.
template <class T>
void Shuffle(std::vector<T>& list) {
    RandomGenerator generator = FreshGenerator();
    Shuffle(list, generator);
}

// ---- timing and matrices ---------------------------------------------------------------------------------

/// Calls `source` once `delay` seconds of real time have passed (at once for no delay), as an
/// asynchronous procedure on the active scene.
RoutineHandle Delay(std::function<void()> source, float delay);
/// A routine that runs `enumerator` to its end and then `run`.
Routine Then(Routine enumerator, Routine run);
/// Each of the 16 elements blended linearly by `time` clamped to 0..1.
Matrix4x4 MatrixLerp(const Matrix4x4& src, const Matrix4x4& to, float time);

}  // namespace Extensions
}  // namespace ik

#include "foundation/ExtensionsPhysics.h"
#include "foundation/ExtensionsScene.h"
