#pragma once
// An axis-aligned box in world space: what the pair search and ray casts sort colliders by.
#include <cmath>

#include "engine/core/Maths.h"

namespace ik {

/// An axis-aligned box given by its lowest and highest corners.
struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};

    /// The box around a centre with half sizes `extents`.
    static Bounds FromCenterExtents(const Vector3& center, const Vector3& extents) {
        return {center - extents, center + extents};
    }
    /// The middle of the box.
    Vector3 center() const { return (min + max) * 0.5f; }
    /// The full size along each axis.
    Vector3 size() const { return max - min; }
    /// Half the size along each axis.
    Vector3 extents() const { return (max - min) * 0.5f; }
    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    /// True when the point lies inside or on the box.
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    /// True when every corner coordinate is a finite number.
    bool IsFinite() const {
        return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
               std::isfinite(max.y) && std::isfinite(max.z);
    }
    /// Grows the box to hold a point.
    void Encapsulate(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace ik
