/*
 * Links a collider to its scene's physics world and answers questions about this one shape.
 * Enabling registers it, disabling or destruction removes it, and _world tells attachedRigidbody
 * whether there is a record to ask. Overlaps and Raycast build the shape afresh from the
 * transform, so they also work on a collider that is not registered.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {

Collider::~Collider() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (_world) return;
    if (Scene* s = scene()) s->System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_world) return _world->AttachedBody(*this);
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (Rigidbody* body : t->gameObject().GetComponents<Rigidbody>()) {
            if (body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

WorldShape Collider::WorldShapeNow() const { return ShapeFrom(transform()); }

WorldShape Collider::ShapeFrom(const Transform& t) const {
    // Without a parent the local pose is the world pose, so it can be used directly.
    if (!t.parent()) return BuildShape(t.localPosition(), t.localRotation(), t.localScale());
    return BuildShape(t.position(), t.rotation(), t.lossyScale());
}

bool Collider::Overlaps(const Collider& other) const { return ShapesOverlap(WorldShapeNow(), other.WorldShapeNow()); }

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const {
    const float length = Magnitude(direction);
    // Written as negated comparisons so that NaN is rejected too; a miss leaves `hit` untouched.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
    const Vector3 unit = direction / length;
    float distance = 0.0f;
    Vector3 normal{0.0f};
    if (!RaycastShape(WorldShapeNow(), origin, unit, maxDistance, distance, normal)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = distance;
    hit.point = origin + unit * distance;
    hit.normal = normal;
    return true;
}

}  // namespace ik
