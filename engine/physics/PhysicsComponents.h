#pragma once
// Makes the physics components known to scene files.

namespace ik {

/// Registers BoxCollider, SphereCollider, CapsuleCollider and Rigidbody (calling it again does nothing).
void RegisterPhysicsComponents();

}  // namespace ik
