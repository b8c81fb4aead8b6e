/*
 * Launches bodies, freezes their axes and finds the scene point under the pointer. All throws pass
 * through ThrowVelocity, starting at the transform's position, and reach the body as a velocity
 * change. The lock functions only add constraints; none of them releases one.
 */
#include "foundation/ExtensionsPhysics.h"

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/MathsAndPhysics.h"

namespace ik::Extensions {

Vector3 ThrowVelocity(const Vector3& from, const Vector3& target, float maxHeight, bool sideways) {
    // The same flight as the maths helpers' throw solutions, with gravity pointing down.
    return sideways ? MathsAndPhysics::Get3DThrowForceFromAtoB(from, target, maxHeight, -kThrowGravity)
                    : MathsAndPhysics::GetThrowForceFromAtoB(from, target, maxHeight, -kThrowGravity);
}

void Throw2D(Transform& transform, const Vector3& TargetPosition, float maxHeight) {
    // The throw without sideways motion is shared with Throw, which callers use when they already
    // hold the body.
    if (auto* body = transform.GetComponent<Rigidbody>()) Throw(transform, *body, TargetPosition, maxHeight);
}

void Throw3D(Transform& transform, const Vector3& TargetPosition, float maxHeight) {
    auto* body = transform.GetComponent<Rigidbody>();
    if (!body) return;
    body->AddForce(ThrowVelocity(transform.position(), TargetPosition, maxHeight, true), ForceMode::VelocityChange);
}

void Throw(Transform& transform, Rigidbody& myRigidbody, const Vector3& TargetPosition, float maxHeight) {
    myRigidbody.AddForce(ThrowVelocity(transform.position(), TargetPosition, maxHeight, false),
                         ForceMode::VelocityChange);
}

namespace {
// Or-ing the bits in keeps earlier freezes: locking position after rotation leaves both locked.
void Freeze(Rigidbody& body, RigidbodyConstraints freezes) { body.constraints = body.constraints | freezes; }
}  // namespace

// The unnamed flags have no effect, so passing false still freezes all three axes.
void LockRotation(Rigidbody& body, bool, bool, bool) { Freeze(body, RigidbodyConstraints::FreezeRotation); }
void LockRotation(Rigidbody& body, bool) { Freeze(body, RigidbodyConstraints::FreezeRotation); }
void LockPosition(Rigidbody& body, bool, bool, bool) { Freeze(body, RigidbodyConstraints::FreezePosition); }
void LockPosition(Rigidbody& body, bool) { Freeze(body, RigidbodyConstraints::FreezePosition); }
void Lock(Rigidbody& body, bool) { body.constraints = RigidbodyConstraints::FreezeAll; }

Vector3 MousePosition(const Camera& mainCamera, int32_t layerMask) {
    const Ray ray = mainCamera.ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    // The cast keeps the mask's bits, so -1 selects all 32 layers.
    if (Physics::Raycast(ray.origin, ray.direction, kMouseRayLength, static_cast<std::uint32_t>(layerMask), hit)) {
        return hit.point;
    }
    // A miss returns the same value as a hit at the world origin, so the result alone cannot tell
    // them apart.
    return vec3::zero;
}

}  // namespace ik::Extensions
