#pragma once
// An axis-aligned box: mesh and renderer extents.
#include <algorithm>

#include "engine/core/Maths.h"

namespace ik {

/// An axis-aligned box given by its centre and half-size.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    /// The smallest corner.
    Vector3 min() const { return center - extents; }
    /// The largest corner.
    Vector3 max() const { return center + extents; }
    /// The full size.
    Vector3 size() const { return extents * 2.0f; }
    /// The box from its two corners.
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    /// Grows the box to hold the point.
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    /// True when the point lies inside or on the box.
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

}  // namespace ik
