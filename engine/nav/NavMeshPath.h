#pragma once
// A path over a navigation surface: the corner points to walk through and how far it gets.
#include <vector>

#include "engine/core/Maths.h"

namespace ik {

/// Whether a path reaches the point asked for.
enum class NavMeshPathStatus {
    PathComplete,  ///< ends at the destination
    PathPartial,   ///< ends at the reachable point closest to the destination
    PathInvalid    ///< no path (no start or no destination on the surface)
};

/// Corners from the start to the end of a path; empty when the path is invalid.
struct NavMeshPath {
    /// The start, every turn, and the end.
    std::vector<Vector3> corners;
    /// How far the path gets.
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    /// Sum of the straight distances between consecutive corners.
    float Length() const {
        float length = 0.0f;
        for (std::size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
        return length;
    }
    /// Back to an invalid, empty path.
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

}  // namespace ik
