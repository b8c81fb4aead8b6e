#pragma once
// A capsule collider: a cylinder with round ends, `height` long from tip to tip along one of the object's own
// axes (`direction` 0 = X, 1 = Y, 2 = Z). The scale along that axis stretches the height; the larger of the
// two other scale components widens the radius. A height below twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace ik {

/// A capsule-shaped collider.
class CapsuleCollider final : public Collider {
public:
    /// Radius before the object's scale.
    float radius = 0.5f;
    /// Length from tip to tip before the object's scale.
    float height = 2.0f;
    /// The object's axis the capsule runs along: 0 = X, 1 = Y, 2 = Z (anything else reads as Y).
    int direction = 1;

    /// Always a capsule.
    ShapeKind shapeKind() const override { return ShapeKind::Capsule; }

    /// Designer fields: those of every collider, radius, height and direction.
    static void Declare(Declaration<CapsuleCollider>& d) {
        d.Inherit<Collider>()
            .Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }

protected:
    std::array<float, 4> OwnSizes() const override { return {radius, height, static_cast<float>(direction), 0.0f}; }
    /// The capsule for a world pose.
    WorldShape BuildShape(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
};

}  // namespace ik
