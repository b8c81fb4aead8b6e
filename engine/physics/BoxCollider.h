#pragma once
// A box collider: a box of `size` around `center`, turned and scaled with its object.
#include "engine/physics/Collider.h"

namespace ik {

/// A box-shaped collider.
class BoxCollider final : public Collider {
public:
    /// Full size of the box along the object's own axes, before the object's scale.
    Vector3 size{1.0f};

    /// Always a box.
    ShapeKind shapeKind() const override { return ShapeKind::Box; }

    /// Designer fields: those of every collider and the size.
    static void Declare(Declaration<BoxCollider>& d) { d.Inherit<Collider>().Field("size", &BoxCollider::size); }

protected:
    std::array<float, 4> OwnSizes() const override { return {size.x, size.y, size.z, 0.0f}; }
    /// The box for a world pose.
    WorldShape BuildShape(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
};

}  // namespace ik
