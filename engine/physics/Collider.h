#pragma once
// The common base of the box, sphere and capsule colliders. A collider is placed by its object's transform
// (position, rotation and scale) and lives on its object's layer. While it is active and enabled it takes
// part in the scene's physics: trigger pairs at each fixed step, ray casts and overlap queries. Disabling it,
// deactivating its object or destroying it ends its trigger pairs at once, without a leave callback.
#include <array>
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class PhysicsWorld;
class Rigidbody;

/// A collision shape on a scene object.
class Collider : public Component {
public:
    ~Collider() override;

    /// Where the shape sits, in the object's own space (scaled with the object).
    Vector3 center{0.0f};
    /// A trigger collider reports overlaps through OnTriggerEnter / OnTriggerStay / OnTriggerExit.
    bool isTrigger = false;

    /// The rigid body this collider moves with: the first active and enabled one on its object or an
    /// ancestor.
    Rigidbody* attachedRigidbody() const;
    /// The world-space box around the shape as the transforms stand now.
    Bounds bounds() const { return WorldShapeNow().ComputeBounds(); }
    /// The shape placed by the transforms as they stand now.
    WorldShape WorldShapeNow() const;
    /// True when this shape and the other's overlap or touch now (whatever their switches and layers).
    bool Overlaps(const Collider& other) const;
    /// Casts a ray against this collider alone; `direction` need not be of unit length.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const;
    /// The kind of shape this collider has.
    virtual ShapeKind shapeKind() const = 0;

    /// Registers with the scene's physics world.
    void OnEnable() final;
    /// Leaves the physics world; its pairs end without a leave callback.
    void OnDisable() final;

    /// Designer fields shared by every collider.
    static void Declare(Declaration<Collider>& d) {
        d.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
    }

    /// Everything of the collider's own that its shape depends on (the centre and its kind's sizes): while
    /// these and the transform stay the same, so does the shape.
    using ShapeParameters = std::array<float, 7>;
    ShapeParameters shapeParameters() const {
        const std::array<float, 4> own = OwnSizes();
        return {center.x, center.y, center.z, own[0], own[1], own[2], own[3]};
    }

protected:
    /// The sizes of the kind of shape (what BuildShape reads besides `center`).
    virtual std::array<float, 4> OwnSizes() const = 0;
    /// The shape for the transform's world position, rotation and (lossy) scale.
    virtual WorldShape BuildShape(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const = 0;
    /// The world position of `center` for that pose.
    Vector3 WorldCenter(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
        return position + rotation * (center * scale);
    }

private:
    friend class PhysicsWorld;
    /// The shape placed by a given transform (the world keeps the collider's transform at hand).
    WorldShape ShapeFrom(const Transform& t) const;

    PhysicsWorld* _world = nullptr;  // set while registered
    std::uint32_t _slot = 0;         // the world's record of this collider
};

}  // namespace ik
