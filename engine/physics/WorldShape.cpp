/*
 * Builds the three kinds of world shape and the axis-aligned bounds around them, filling just the
 * fields that the kind uses and leaving the others at their defaults.
 */
#include "engine/physics/WorldShape.h"

#include <glm/gtc/quaternion.hpp>

namespace ik {

WorldShape WorldShape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axes = glm::mat3_cast(rotation);
    // Half sizes must not be negative: a mirroring scale would otherwise shrink or invert the
    // bounds.
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::abs(radius);
    return s;
}

WorldShape WorldShape::Capsule(const Vector3& a, const Vector3& b, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = (a + b) * 0.5f;
    s.segmentA = a;
    s.segmentB = b;
    s.radius = std::abs(radius);
    return s;
}

Bounds WorldShape::ComputeBounds() const {
    switch (kind) {
        case ShapeKind::Box: {
            // Each world axis gets the box's half sizes projected onto it.
            const Vector3 e = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                              glm::abs(axes[2]) * halfExtents.z;
            // Half sizes (1, 1, 1) turned 45 degrees about z reach 0.707 + 0.707 = 1.414 along
            // world x and y, and still 1 along z.
            return Bounds::FromCenterExtents(center, e);
        }
        case ShapeKind::Sphere:
            return Bounds::FromCenterExtents(center, Vector3(radius));
        case ShapeKind::Capsule:
            return {glm::min(segmentA, segmentB) - Vector3(radius), glm::max(segmentA, segmentB) + Vector3(radius)};
    }
    // Reached only when `kind` holds none of the enumerators.
    return {};
}

}  // namespace ik
