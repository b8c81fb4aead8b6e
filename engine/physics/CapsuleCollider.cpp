/*
 * Turns a capsule's sizes and a world pose into the two segment ends and the radius that
 * WorldShape::Capsule takes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace ik {

WorldShape CapsuleCollider::BuildShape(const Vector3& position, const Quaternion& rotation,
                                       const Vector3& scale) const {
    const int axis = (direction >= 0 && direction <= 2) ? direction : 1;
    const Vector3 s = glm::abs(scale);
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::abs(radius) * across;
    // The floor at r keeps the segment from turning negative: at scale 1, radius 0.5 and height 2
    // give a half segment of 0.5, height 0.8 gives 0.
    const float halfHeight = std::max(std::abs(height) * along * 0.5f, r);
    Vector3 localAxis(0.0f);
    localAxis[axis] = 1.0f;
    const Vector3 halfSegment = rotation * localAxis * (halfHeight - r);
    const Vector3 c = WorldCenter(position, rotation, scale);
    return WorldShape::Capsule(c - halfSegment, c + halfSegment, r);
}

}  // namespace ik
