/*
 * Builds the world sphere from the absolute scale, so a mirrored object works too: radius 0.5
 * under scale (1, -3, 2) becomes 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace ik {

WorldShape SphereCollider::BuildShape(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const float largest = std::max({s.x, s.y, s.z});
    return WorldShape::Sphere(WorldCenter(position, rotation, scale), std::abs(radius) * largest);
}

}  // namespace ik
