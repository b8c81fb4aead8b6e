#pragma once
// Copies of templates and of live objects.
#include "engine/core/Maths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace ik {

class Scene;

/// Copies `original` (a live object or a template's root) into the active scene under `parent`. The
/// copy's Awake and OnEnable run before this returns when it is active in the hierarchy.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
/// Same, placed at a world position and rotation.
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies a template.
inline GameObject& Instantiate(const Template& t, Transform* parent = nullptr) { return Instantiate(t.root(), parent); }
inline GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
    return Instantiate(t.root(), position, rotation, parent);
}
/// Copies the object of a component and returns the matching component of the copy.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation, Transform* parent = nullptr);

/// Copies into a given scene.
GameObject& InstantiateIn(Scene& scene, const GameObject& original, const Vector3* position, const Quaternion* rotation,
                          Transform* parent, CloneMap* mapOut = nullptr);

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation, Transform* parent) {
    CloneMap map;
    InstantiateIn(*Scene::Active(), original.gameObject(), &position, &rotation, parent, &map);
    return *static_cast<T*>(map.at(&original));
}

}  // namespace ik
