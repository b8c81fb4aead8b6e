/*
 * Clones a hierarchy into a scene, places its root and then wakes it. Both Instantiate overloads
 * look up the active scene and hand over to InstantiateIn, passing null for a placement that was
 * not given.
 */
#include "engine/scene/Instantiate.h"

#include <cassert>

#include "engine/scene/ObjectFactory.h"
#include "engine/scene/Scene.h"

namespace ik {

GameObject& InstantiateIn(Scene& scene, const GameObject& original, const Vector3* position, const Quaternion* rotation,
                          Transform* parent, CloneMap* mapOut) {
    CloneMap local;
    CloneMap& map = mapOut ? *mapOut : local;
    ObjectFactory factory(scene);
    GameObject& copy = CloneHierarchy(original, factory, parent, map);
    // Placement comes before Awaken, so Awake and OnEnable already see the requested position and
    // rotation. A null pointer keeps the cloned local value.
    if (position) copy.transform().SetPosition(*position);
    if (rotation) copy.transform().SetRotation(*rotation);
    scene.Awaken({&copy});
    return copy;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    Scene* scene = Scene::Active();
    assert(scene && "Instantiate needs an active scene");
    return InstantiateIn(*scene, original, nullptr, nullptr, parent);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    Scene* scene = Scene::Active();
    assert(scene && "Instantiate needs an active scene");
    return InstantiateIn(*scene, original, &position, &rotation, parent);
}

}  // namespace ik
