#pragma once
// A collider's shape placed in world space: a box with its own axes, a sphere, or a capsule (a segment with
// a radius). Colliders build one from their transform at each fixed step and for every query.
#include <cstdint>
#include <glm/mat3x3.hpp>

#include "engine/core/Maths.h"
#include "engine/physics/Bounds.h"

namespace ik {

/// The three kinds of collider shape.
enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

/// A shape in world space.
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    /// Box centre, sphere centre, or the middle of the capsule's segment.
    Vector3 center{0.0f};
    /// Box only: the world directions of the box's own axes, one per column (unit length).
    glm::mat3 axes{1.0f};
    /// Box only: half the size along each of its axes.
    Vector3 halfExtents{0.0f};
    /// Sphere and capsule.
    float radius = 0.0f;
    /// Capsule only: the ends of the segment that the radius is swept along.
    Vector3 segmentA{0.0f};
    Vector3 segmentB{0.0f};

    /// A box from its centre, rotation and half sizes.
    static WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
    /// A sphere.
    static WorldShape Sphere(const Vector3& center, float radius);
    /// A capsule around the segment a-b.
    static WorldShape Capsule(const Vector3& a, const Vector3& b, float radius);

    /// The smallest axis-aligned box around the shape.
    Bounds ComputeBounds() const;
};

}  // namespace ik
