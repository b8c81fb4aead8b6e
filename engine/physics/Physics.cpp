/*
 * Forwards static calls to the physics system of whichever scene is active at that moment. The
 * world is looked up anew on each call, so gravity set here belongs to that one scene and does not
 * follow a scene change.
 */
#include "engine/physics/Physics.h"

#include "engine/scene/Scene.h"

namespace ik {

PhysicsWorld* Physics::ActiveWorld() {
    Scene* scene = Scene::Active();
    return scene ? &scene->System<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      RaycastHit& hit) {
    PhysicsWorld* world = ActiveWorld();
    return world && world->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask) {
    RaycastHit ignored;
    return Raycast(origin, direction, maxDistance, layerMask, ignored);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
    PhysicsWorld* world = ActiveWorld();
    return world ? world->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = ActiveWorld();
    // The same value a new PhysicsWorld starts with.
    return world ? world->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

// Without an active scene the value is dropped, not kept for a later one.
void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* world = ActiveWorld()) world->SetGravity(g);
}

}  // namespace ik
