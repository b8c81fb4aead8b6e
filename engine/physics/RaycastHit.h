#pragma once
// What a ray cast reports about the nearest collider it met.
#include "engine/core/Maths.h"

namespace ik {

class Collider;
class Rigidbody;
class Transform;

/// The nearest hit of a ray cast. Valid during the call that filled it; keep a Ref to the collider if needed
/// later.
struct RaycastHit {
    /// The collider that was hit (null when nothing was).
    Collider* collider = nullptr;
    /// Where the ray entered the collider, in world space.
    Vector3 point{0.0f};
    /// The surface direction at that point.
    Vector3 normal{0.0f};
    /// Distance from the ray's origin to the point.
    float distance = 0.0f;

    /// The transform of the collider's object (null when nothing was hit).
    Transform* transform() const;
    /// The rigid body the collider moves with, if any.
    Rigidbody* rigidbody() const;
};

}  // namespace ik
