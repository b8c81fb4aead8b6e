#pragma once
// Casts from a component to one of its classes (or to an interface it also derives from) without a
// dynamic_cast on every call. Whether a component is a T, and where its T part lies, depends only on the
// component's most-derived class, so the answer is asked of dynamic_cast once per (class, T) and kept in a
// table indexed by a small number given to each class the first time one of its objects is cast.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"

namespace ik {
namespace detail {

/// The small number of a component class (1, 2, ... in the order classes are first seen).
std::uint32_t ComponentKindOf(const std::type_info& type);

/// Offsets from a Component to its T part, per component class; these two values mean "not known yet" and
/// "not a T".
inline constexpr std::ptrdiff_t kCastUnknown = std::numeric_limits<std::ptrdiff_t>::max();
inline constexpr std::ptrdiff_t kCastNone = std::numeric_limits<std::ptrdiff_t>::min();

template <class T>
std::vector<std::ptrdiff_t>& CastTable() {
    static std::vector<std::ptrdiff_t> table;
    return table;
}

template <class T>
T* SlowComponentCast(Component* c, std::uint32_t kind) {
    std::vector<std::ptrdiff_t>& table = CastTable<T>();
    if (table.size() <= kind) table.resize(kind + 1, kCastUnknown);
    T* t = dynamic_cast<T*>(c);
    table[kind] = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kCastNone;
    return t;
}

}  // namespace detail

/// `c` as a T (a derived class matches its base), or null; the same answer as dynamic_cast<T*>(c).
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    std::uint32_t kind = c->_kind;
    if (kind == 0) kind = c->_kind = detail::ComponentKindOf(typeid(*c));
    const std::vector<std::ptrdiff_t>& table = detail::CastTable<T>();
    if (kind < table.size()) {
        const std::ptrdiff_t offset = table[kind];
        if (offset == detail::kCastNone) return nullptr;
        if (offset != detail::kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    return detail::SlowComponentCast<T>(c, kind);
}

/// The const form.
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace ik
