/*
 * Converts single field values between JSON and C++, with the codec chosen at compile time from
 * the member's type. Declaration wraps these functions in each FieldInfo, so loading arrives at
 * Read, the debug dump at Write, state hashing at HashFieldValue, and cloning at Remap after a
 * plain copy. A Read that refuses its input reports it through the context and leaves the field
 * alone, except that a list keeps its good entries. References are finished later, by a callback
 * left with the context.
 */
#pragma once
// How each kind of field value is read from JSON, written back and remapped when a hierarchy is cloned.
// Specialise FieldCodec<T> for a new kind of value; records with a static Declare are handled generically.
// A codec may also add a value to a state hash (`static void Hash(StateHash&, const T&)`); one without
// adds what it writes.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Object.h"
#include "engine/scene/StateHash.h"

namespace ik {

template <class T>
class Declaration;
class Asset;

// Left undefined, so a field of an unsupported kind fails to compile. Enable lets a trait pick a
// whole family of types; keep those conditions disjoint, since two equally good matches are
// ambiguous.
template <class T, class Enable = void>
struct FieldCodec;

/// Names of an enum's values for scene files; specialise with `static constexpr std::array names{...}`
/// listing the names in value order (0, 1, 2...). Without it, enums are read as integers.
template <class E>
struct EnumNames;

// Holds when the codec has a Hash taking these arguments. The reference codecs below have none, so
// their hash covers the written path and changes when an object on it is renamed.
template <class T>
concept CodecHashes = requires(StateHash& h, const T& v) {
    FieldCodec<T>::Hash(h, v);
};

/// Adds a field's value to a state hash: by its codec's own Hash, else by what the codec writes.
template <class T>
void HashFieldValue(StateHash& h, const T& v) {
    if constexpr (CodecHashes<T>) {
        FieldCodec<T>::Hash(h, v);
    } else {
        h.AddJson(FieldCodec<T>::Write(v));
    }
}

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Expected("true or false", j);
        v = j.get<bool>();
    }
    static Json Write(bool v) { return v; }
    static void Hash(StateHash& h, bool v) { h.Add(static_cast<std::uint8_t>(v ? 1 : 0)); }
    // Empty because the value holds no reference, yet required: the copy and remap functions that
    // Declaration builds call Remap whatever the field type.
    static void Remap(bool&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // Checked before narrowing: a number the type cannot hold would wrap (99999999999 into 32 bits).
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        constexpr auto lowest = std::numeric_limits<T>::min();
        constexpr auto highest = std::numeric_limits<T>::max();
        bool fits = false;
        if (j.is_number_unsigned()) {
            // Comparing as 64-bit unsigned avoids a wrap: 300 for an 8-bit unsigned field is
            // tested as 300 <= 255 and refused.
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
        } else if (j.is_number_integer()) {
            const std::int64_t n = j.get<std::int64_t>();
            // Clamping to 0 before the unsigned comparison keeps a negative from turning into a
            // huge number. For an 8-bit signed field, -5 >= -128 and 0 <= 127, so -5 fits.
            fits = (std::is_signed_v<T> || n >= 0) && n >= static_cast<std::int64_t>(lowest) &&
                   static_cast<std::uint64_t>(std::max<std::int64_t>(n, 0)) <= static_cast<std::uint64_t>(highest);
        } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
            const double d = j.get<double>();
            // Only reals without a fraction get here: 3.0 reads as 3, 3.5 is refused below. The
            // upper test is strict against highest plus one because the largest signed 64-bit
            // value rounds up to 2^63 as a double, which does not fit.
            fits = d >= static_cast<double>(lowest) && d < static_cast<double>(highest) + 1.0;
        } else {
            return ctx.Expected("a whole number", j);
        }
        if (!fits) {
            return ctx.Expected("a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest), j);
        }
        v = j.is_number_float() ? static_cast<T>(j.get<double>()) : j.get<T>();
    }
    static Json Write(T v) { return v; }
    static void Hash(StateHash& h, T v) { h.Add(v); }
    static void Remap(T&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Expected("a number", j);
        v = j.get<T>();
    }
    static Json Write(T v) { return v; }
    static void Hash(StateHash& h, T v) { h.Add(v); }
    static void Remap(T&, const CloneMap&) {}
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Expected("a string", j);
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
    static void Hash(StateHash& h, const std::string& v) { h.AddText(v); }
    static void Remap(std::string&, const CloneMap&) {}
};

namespace detail {
// Fills the array entry by entry, so on false it may hold some new numbers: [1, "x", 3] leaves 1
// in the first slot. Callers therefore read into a local array and assign only on true.
template <std::size_t N>
bool ReadFloats(const Json& j, std::array<float, N>& out, LoadContext& ctx, std::string_view expected) {
    if (!j.is_array() || j.size() != N) {
        ctx.Expected(expected, j);
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) {
            ctx.Expected(expected, j);
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext& ctx) {
        std::array<float, 2> a{};
        if (detail::ReadFloats(j, a, ctx, "an array of 2 numbers")) v = {a[0], a[1]};
    }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
    static void Hash(StateHash& h, const Vector2& v) { h.Add(v); }
    static void Remap(Vector2&, const CloneMap&) {}
};

template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext& ctx) {
        std::array<float, 3> a{};
        if (detail::ReadFloats(j, a, ctx, "an array of 3 numbers")) v = {a[0], a[1], a[2]};
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Hash(StateHash& h, const Vector3& v) { h.Add(v); }
    static void Remap(Vector3&, const CloneMap&) {}
};

template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext& ctx) {
        std::array<float, 4> a{};
        if (detail::ReadFloats(j, a, ctx, "an array of 4 numbers")) v = {a[0], a[1], a[2], a[3]};
    }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Hash(StateHash& h, const Vector4& v) { h.Add(v); }
    static void Remap(Vector4&, const CloneMap&) {}
};

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& v, LoadContext& ctx) {
        std::array<float, 3> a{};
        if (detail::ReadFloats(j, a, ctx, "Euler angles: an array of 3 numbers")) v = Euler(a[0], a[1], a[2]);
    }
    // The angles are worked out from the stored rotation, so they can differ from those in the
    // file: several triples describe one rotation.
    static Json Write(const Quaternion& v) {
        Vector3 e = EulerAngles(v);
        return Json::array({e.x, e.y, e.z});
    }
    static void Hash(StateHash& h, const Quaternion& v) { h.Add(v); }
    static void Remap(Quaternion&, const CloneMap&) {}
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, LoadContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Hash(StateHash& h, const Color& v) { h.Add(v); }
    static void Remap(Color&, const CloneMap&) {}
};

// Holds once EnumNames is specialised for E. That specialisation must be visible before the codec
// is first used with E, because the compiler may settle the answer there.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // A name must match exactly, case included, and its position becomes the value: with names A,
    // B, C, "C" gives 2. Text for an enum without names drops through to the number check and is
    // refused.
    static void Read(const Json& j, E& v, LoadContext& ctx) {
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                const auto& names = EnumNames<E>::names;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == j.get<std::string>()) {
                        v = static_cast<E>(i);
                        return;
                    }
                }
                std::string list;
                for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
                return ctx.Expected("one of " + list, j);
            }
        }
        if (!j.is_number_integer()) return ctx.Expected("an enum name or number", j);
        if constexpr (NamedEnum<E>) {
            // A number must name one of the values too: code indexes tables by them.
            const auto count = static_cast<long long>(EnumNames<E>::names.size());
            if (j.get<long long>() < 0 || j.get<long long>() >= count) {
                return ctx.Expected("a value number 0.." + std::to_string(count - 1), j);
            }
        }
        v = static_cast<E>(j.get<int>());
    }
    static Json Write(E v) {
        if constexpr (NamedEnum<E>) {
            // A negative value becomes a very large index here, so it fails the bound check and is
            // written as a number, like one past the last name.
            auto i = static_cast<std::size_t>(v);
            if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
        }
        return static_cast<int>(v);
    }
    static void Hash(StateHash& h, E v) { h.Add(static_cast<std::int64_t>(v)); }
    static void Remap(E&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Expected("an array", j);
        // The new list replaces the old one. An entry that fails to read keeps its default value,
        // and the remaining entries are still read.
        v.clear();
        v.resize(j.size());  // sized before reading: deferred references point into the elements
        // The field name is extended per entry so that an error points at it: "_waves" becomes
        // "_waves[2]", or "_waves[2][0]" in nested lists. Without the restore after the loop,
        // later errors would name the last entry.
        std::string field = ctx.field;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(FieldCodec<T>::Write(item));
        return out;
    }
    static void Hash(StateHash& h, const std::vector<T>& v) {
        // The count goes in first to keep neighbouring lists distinct: [1] then [2, 3] would
        // otherwise feed the same numbers as [1, 2] then [3].
        h.AddCount(v.size());
        for (const auto& item : v) HashFieldValue<T>(h, item);
    }
    static void Remap(std::vector<T>& v, const CloneMap& map) {
        for (auto& item : v) FieldCodec<T>::Remap(item, map);
    }
};

namespace detail {
template <class T>
void RemapRef(Ref<T>& ref, const CloneMap& map) {
    // After a copy the field still points at the original. If the map has a clone for it, the
    // reference moves there; a target outside the cloned hierarchy is not found and stays shared.
    // The cast relies on the clone having the original's type.
    T* original = ref.Get();
    if (!original) return;
    auto it = map.find(original);
    if (it != map.end()) ref = static_cast<T*>(it->second);
}
}  // namespace detail

/// References to scene objects: a path from the file's root ("Level/Tower/Gun") or an id ("#gun"), or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static void Read(const Json& j, Ref<GameObject>& v, LoadContext& ctx) {
        if (j.is_null()) return v.Reset();
        if (!j.is_string()) return ctx.Expected("an object path or null", j);
        // The path is resolved later, so the callback keeps the field's address: the record
        // holding it must not move or die before then. Returning empty text means success.
        Ref<GameObject>* target = &v;
        ctx.DeferReference(j.get<std::string>(), [target](GameObject& o) {
            *target = &o;
            return std::string();
        });
    }
    static Json Write(const Ref<GameObject>& v) { return v ? Json(v->Path()) : Json(); }
    static void Remap(Ref<GameObject>& v, const CloneMap& map) { detail::RemapRef(v, map); }
};

std::string ComponentTypeName(const std::type_info& type);

/// References to components: the path of the object that carries the component.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) return v.Reset();
        if (!j.is_string()) return ctx.Expected("an object path or null", j);
        Ref<T>* target = &v;
        std::string path = j.get<std::string>();
        ctx.DeferReference(path, [target, path](GameObject& o) {
            // Takes the first component of type T or derived from it, skipping those marked for
            // destruction. If there is none, the returned text is the error and the field keeps
            // its value.
            T* c = o.GetComponent<T>();
            if (!c) return "object '" + path + "' has no " + ComponentTypeName(typeid(T));
            *target = c;
            return std::string();
        });
    }
    static Json Write(const Ref<T>& v) { return v ? Json(v->gameObject().Path()) : Json(); }
    static void Remap(Ref<T>& v, const CloneMap& map) { detail::RemapRef(v, map); }
};

}  // namespace ik
