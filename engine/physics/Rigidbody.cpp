/*
 * Gathers force and move requests between fixed steps and turns them into motion when Integrate
 * runs. Force and Acceleration add up until that step, whereas Impulse and VelocityChange alter
 * the velocity at once. The _world pointer guards registration: enabling joins a world only while
 * it is null, and disabling or destruction leaves one only while it is set.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <utility>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {
constexpr float kSmallestMass = 1e-7f;

/// Zeroes the components of v along the frozen axes (first of the three flags is X).
Vector3 Freeze(Vector3 v, RigidbodyConstraints set, RigidbodyConstraints x, RigidbodyConstraints y,
               RigidbodyConstraints z) {
    if (HasConstraint(set, x)) v.x = 0.0f;
    if (HasConstraint(set, y)) v.y = 0.0f;
    if (HasConstraint(set, z)) v.z = 0.0f;
    return v;
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (_world) return;
    if (Scene* s = scene()) s->System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            break;
        case ForceMode::Acceleration:
            _acceleration += force;
            break;
        case ForceMode::Impulse:
            // With mass 2, an impulse of 10 adds 5 to the velocity. The floor on the mass prevents
            // division by zero and a reversed push from a negative mass.
            velocity += force / std::max(mass, kSmallestMass);
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    // A later call before the step replaces this target.
    _movePosition = p;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    _moveRotation = glm::normalize(q);
    _hasMoveRotation = true;
}

Vector3 Rigidbody::position() const { return transform().position(); }

Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::Integrate(float dt, const Vector3& gravity) {
    Transform& t = transform();
    // Remembered here because the flags are cleared below, yet still decide whether velocity may
    // move the body this step.
    const bool moved = _hasMovePosition;
    const bool turned = _hasMoveRotation;
    if (_hasMovePosition) {
        t.SetPosition(_movePosition);
        _hasMovePosition = false;
    }
    if (_hasMoveRotation) {
        t.SetRotation(_moveRotation);
        _hasMoveRotation = false;
    }
    // Emptied before the kinematic return, so forces gathered earlier cannot act if the body later
    // stops being kinematic.
    const Vector3 force = std::exchange(_force, Vector3(0.0f));
    const Vector3 acceleration = std::exchange(_acceleration, Vector3(0.0f));
    if (isKinematic) return;

    // Semi-implicit Euler: the velocity first, then the position with the new velocity.
    Vector3 a = acceleration + force / std::max(mass, kSmallestMass);
    if (useGravity) a += gravity;
    velocity = Freeze(velocity + a * dt, constraints, RigidbodyConstraints::FreezePositionX,
                      RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
    // An explicit move replaces the displacement by velocity for this step, but the velocity
    // itself is kept.
    if (!moved && SqrMagnitude(velocity) > 0.0f) t.SetPosition(t.position() + velocity * dt);

    angularVelocity = Freeze(angularVelocity, constraints, RigidbodyConstraints::FreezeRotationX,
                             RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
    const float rate = Magnitude(angularVelocity);
    // The rate check avoids dividing by zero when making the unit axis. Multiplying on the left
    // turns about world axes: 90 degrees per second over 0.02 s adds 1.8 degrees.
    if (!turned && rate > 0.0f) t.SetRotation(AngleAxis(rate * dt, angularVelocity / rate) * t.rotation());
}

}  // namespace ik
