#pragma once
// The answer of a point or ray query on a navigation surface.
#include "engine/core/Maths.h"

namespace ik {

/// Where a query met the surface.
struct NavMeshHit {
    /// The point on the surface (the nearest point, or where a ray stopped).
    Vector3 position{0.0f};
    /// For rays, the normal of the edge that stopped it (zero when the ray got through).
    Vector3 normal{0.0f};
    /// Distance from the query point to `position`.
    float distance = 0.0f;
    /// True when something was found (a point near enough, or an edge in the ray's way).
    bool hit = false;
};

}  // namespace ik
