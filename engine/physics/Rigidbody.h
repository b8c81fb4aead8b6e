#pragma once
// A rigid body: moves its object by its velocity at each fixed step (unless kinematic), under gravity when
// asked, with per-axis freezes. It gives the colliders on its object and below it a body, which is what
// makes their overlaps with triggers count.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class PhysicsWorld;

/// How AddForce changes a body's motion.
enum class ForceMode {
    Force,          ///< a force in newtons, applied over the next fixed step (divided by mass)
    Acceleration,   ///< an acceleration, applied over the next fixed step (mass ignored)
    Impulse,        ///< a change of momentum, at once (divided by mass)
    VelocityChange  ///< a change of velocity, at once (mass ignored)
};

/// World axes along which a body does not move or about which it does not turn; combine with |.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = (1u << 0) | (1u << 1) | (1u << 2),
    FreezeRotation = (1u << 3) | (1u << 4) | (1u << 5),
    FreezeAll = 0x3fu,
};

/// Both sets of freezes.
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
/// True when every freeze of `flag` is in `set`.
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

/// A body moved by the physics world at each fixed step.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    /// World-space velocity in units per second.
    Vector3 velocity{0.0f};
    /// World-space turn rate: the axis scaled by degrees per second.
    Vector3 angularVelocity{0.0f};
    /// Mass for Force and Impulse (values at or below zero read as a tiny mass).
    float mass = 1.0f;
    /// Gravity pulls the body while it is not kinematic.
    bool useGravity = true;
    /// A kinematic body is not moved by its velocity, gravity or forces; it moves where it is put
    /// (MovePosition, MoveRotation or its transform) and still gives its colliders a body.
    bool isKinematic = false;
    /// Freezes along world axes.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    /// Adds a force, acceleration, impulse or velocity change (ignored by kinematic bodies).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Puts the body at a world position at the next fixed step.
    void MovePosition(const Vector3& position);
    /// Turns the body to a world rotation at the next fixed step.
    void MoveRotation(const Quaternion& rotation);
    /// The body's world position (its transform's).
    Vector3 position() const;
    /// The body's world rotation (its transform's).
    Quaternion rotation() const;

    /// Joins the scene's physics world.
    void OnEnable() override;
    /// Leaves the physics world.
    void OnDisable() override;

    /// Designer fields.
    static void Declare(Declaration<Rigidbody>& d) {
        d.Field("mass", &Rigidbody::mass)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Field("constraints", &Rigidbody::constraints);
    }

private:
    friend class PhysicsWorld;
    /// One fixed step of motion.
    void Integrate(float deltaTime, const Vector3& gravity);

    PhysicsWorld* _world = nullptr;  // set while registered
    std::uint32_t _slot = 0;
    Vector3 _force{0.0f};         // Force mode, cleared at each step
    Vector3 _acceleration{0.0f};  // Acceleration mode, cleared at each step
    Vector3 _movePosition{0.0f};
    Quaternion _moveRotation = QuaternionIdentity();
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
};

}  // namespace ik
