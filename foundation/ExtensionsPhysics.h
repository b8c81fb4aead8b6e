#pragma once
// Extension helpers on physics: ballistic throws toward a target, axis freezes, and the point of the scene
// under the pointer.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/physics/Rigidbody.h"

namespace ik {

class Camera;
class Transform;

namespace Extensions {

/// Gravity the throws are computed for, whatever the scene's gravity.
inline constexpr float kThrowGravity = 9.81f;

/// The velocity of a throw from `from` that rises `maxHeight` and comes down at the height of `target`
/// over its Z (and over its X too when `sideways`), under kThrowGravity.
Vector3 ThrowVelocity(const Vector3& from, const Vector3& target, float maxHeight, bool sideways);
/// Launches the transform's rigid body in its vertical Y-Z plane toward `TargetPosition` with a velocity
/// change; nothing happens when the transform has no rigid body.
void Throw2D(Transform& transform, const Vector3& TargetPosition, float maxHeight);
/// As Throw2D, also covering the X distance.
void Throw3D(Transform& transform, const Vector3& TargetPosition, float maxHeight);
/// As Throw2D from the transform's position, on the given body.
void Throw(Transform& transform, Rigidbody& myRigidbody, const Vector3& TargetPosition, float maxHeight);

/// Freezes rotation about all three axes (the flags are not read; other freezes stay).
void LockRotation(Rigidbody& body, bool x, bool y, bool z);
/// Freezes rotation about all three axes (the flag is not read; other freezes stay).
void LockRotation(Rigidbody& body, bool flag);
/// Freezes position along all three axes (the flags are not read; other freezes stay).
void LockPosition(Rigidbody& body, bool x, bool y, bool z);
/// Freezes position along all three axes (the flag is not read; other freezes stay).
void LockPosition(Rigidbody& body, bool flag);
/// Freezes position and rotation on every axis (the flag is not read).
void Lock(Rigidbody& body, bool flag);

/// How far MousePosition looks into the scene.
inline constexpr float kMouseRayLength = 500.0f;
/// The point where the ray from `mainCamera` through the pointer's screen position first meets a collider
/// on a layer of `layerMask` within kMouseRayLength; the zero vector when it meets none.
Vector3 MousePosition(const Camera& mainCamera, int32_t layerMask);

}  // namespace Extensions
}  // namespace ik
