/*
 * Casts a ray down twice each frame, first against the colliders to find an object, then against
 * that object's mesh to find the point to press.
 */
#include "presentation/Pointer.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "presentation/MeshDeformer.h"

namespace ik {

void Pointer::Declare(Declaration<Pointer>& d) {
    d.Field("distance", &Pointer::distance)
        .Min(0.0)
        .Field("radius", &Pointer::radius)
        .Min(0.0)
        .Field("force", &Pointer::force)
        .Field("updateNormals", &Pointer::updateNormals)
        .Field("meshDeformer", &Pointer::meshDeformer);
}

void Pointer::Update() {
    // Acts as a switch: the deformer pressed below is the one on the object hit, which may be
    // another.
    if (!meshDeformer) return;
    RaycastHit hit;
    if (!Physics::Raycast(transform().position(), vec3::down, distance, kAllLayers, hit) || !hit.collider) return;
    auto* deformer = hit.collider->gameObject().GetComponent<MeshDeformer>();
    if (!deformer) return;
    // The collider bounds the mesh; the press lands where the ray meets the surface itself.
    Vector3 surface{0.0f};
    // A ray can cross the box yet miss the triangles; then nothing is pressed.
    if (deformer->RaycastMesh(transform().position(), vec3::down, distance, surface)) {
        deformer->Deform(surface, radius, force);
    }
}

}  // namespace ik
