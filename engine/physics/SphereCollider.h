#pragma once
// A sphere collider: a ball of `radius` around `center`; the object's largest scale component scales it.
#include "engine/physics/Collider.h"

namespace ik {

/// A sphere-shaped collider.
class SphereCollider final : public Collider {
public:
    /// Radius before the object's scale.
    float radius = 0.5f;

    /// Always a sphere.
    ShapeKind shapeKind() const override { return ShapeKind::Sphere; }

    /// Designer fields: those of every collider and the radius.
    static void Declare(Declaration<SphereCollider>& d) {
        d.Inherit<Collider>().Field("radius", &SphereCollider::radius);
    }

protected:
    std::array<float, 4> OwnSizes() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
    /// The sphere for a world pose.
    WorldShape BuildShape(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
};

}  // namespace ik
