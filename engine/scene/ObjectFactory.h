#pragma once
// Where loaders and cloning put new objects: into a scene (while it is constructing, so that no callback
// runs yet), or into a store of template prototypes outside every scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/LoadContext.h"

namespace ik {

class Scene;

/// Makes objects for a loader or a clone.
class ObjectFactory {
public:
    /// Objects go into the scene.
    explicit ObjectFactory(Scene& scene) : _scene(&scene) {}
    /// Objects go into a prototype store.
    explicit ObjectFactory(std::vector<std::unique_ptr<GameObject>>& store) : _store(&store) {}

    GameObject& Create(std::string name, Transform* parent);
    Scene* scene() const { return _scene; }
    /// Removes objects made so far, with no callbacks (a failed load leaves nothing behind).
    void Discard(GameObject& root);

private:
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>>* _store = nullptr;
};

/// Deep-copies a hierarchy through the component declarations. References into the copied hierarchy are
/// remapped to the copies; others stay. Returns the copy's root; `map` receives original -> copy.
GameObject& CloneHierarchy(const GameObject& original, ObjectFactory& factory, Transform* parent, CloneMap& map);

}  // namespace ik
