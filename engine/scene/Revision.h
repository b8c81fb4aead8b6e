#pragma once
// Counters that caches of derived data compare against to know they still hold.
#include <cstdint>

namespace ik {

/// Moves on every change of the scenes' shape: a parent or sibling order changed, a component was added or
/// removed, an object or component was switched, or a watched transform moved locally.
class Revision {
public:
    /// The current count of shape changes.
    static std::uint64_t structure() { return _structure; }
    /// Counts one change of shape.
    static void BumpStructure() { ++_structure; }

private:
    static inline std::uint64_t _structure = 1;
};

}  // namespace ik
