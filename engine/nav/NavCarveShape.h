#pragma once
// The volume a carving obstacle cuts out of a surface: a convex footprint on the ground plane and a height
// range. The surface cuts the footprint grown by the agent radius: spans whose floor lies in
// [bottom - agent height, top] inside it stop being walkable, so agents keep one radius away from the volume
// and cannot walk under it without headroom.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/nav/NavInputGeometry.h"

namespace ik {

/// A convex prism standing on the ground plane.
struct NavCarveShape {
    /// The footprint, counter-clockwise seen from above, as (x, z) points.
    std::vector<Vector2> footprint;
    /// Lowest and highest world height of the volume.
    float bottom = 0.0f;
    float top = 0.0f;

    /// Same footprint and heights.
    friend bool operator==(const NavCarveShape&, const NavCarveShape&) = default;
    /// The world bounds of the prism.
    NavBounds Bounds() const;
    /// The box of half-size size/2 around center, in the local space of `localToWorld`.
    static NavCarveShape FromBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size);
    /// The capsule along the local Y axis (radius and height in local units, scaled by the matrix).
    static NavCarveShape FromCapsule(const Matrix4x4& localToWorld, const Vector3& center, float radius, float height);
    /// The same prism with its footprint grown outwards by `distance` (corners rounded, never smaller than
    /// the exact grown shape).
    NavCarveShape Grown(float distance) const;
    /// The convex hull of points on the ground plane, counter-clockwise; collinear points are dropped.
    static std::vector<Vector2> ConvexHull(std::vector<Vector2> points);
};

}  // namespace ik
