/*
 * Places the box in the world, taking absolute values so mirrored scales keep sizes non-negative.
 */
#include "engine/physics/BoxCollider.h"

namespace ik {

WorldShape BoxCollider::BuildShape(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
    return WorldShape::Box(WorldCenter(position, rotation, scale), rotation, glm::abs(size * scale) * 0.5f);
}

}  // namespace ik
