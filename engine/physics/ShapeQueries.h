#pragma once
// Exact geometric tests between world shapes: overlap of any two shapes (touching counts as overlapping),
// distances between points, segments and boxes, and ray hits.
#include "engine/physics/WorldShape.h"

namespace ik {

/// True when the two shapes overlap or touch.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

/// True when the point lies inside the shape or on its surface.
bool ShapeContains(const WorldShape& shape, const Vector3& point);

/// Where a ray first enters a shape. A ray that starts inside the shape does not hit it. `direction` must be
/// of unit length; hits farther than maxDistance do not count. On a hit, distance and normal are written.
bool RaycastShape(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
                  float& distance, Vector3& normal);

/// True when the ray meets the box within [0, maxDistance] (the origin inside counts).
bool RayHitsBounds(const Bounds& bounds, const Vector3& origin, const Vector3& direction, float maxDistance);

/// Squared distance from a point to the segment a-b.
float SqrDistancePointSegment(const Vector3& p, const Vector3& a, const Vector3& b);
/// Squared distance between the segments p0-p1 and q0-q1.
float SqrDistanceSegmentSegment(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1);
/// Squared distance from a point to a box shape (0 inside).
float SqrDistancePointBox(const Vector3& p, const WorldShape& box);
/// Squared distance from the segment a-b to a box shape (0 when they meet).
float SqrDistanceSegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box);
/// True when two box shapes overlap or touch (separating axes).
bool BoxesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace ik
