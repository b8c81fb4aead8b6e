#pragma once
// A template: an object hierarchy kept outside every scene, copied into a scene by Instantiate.
#include <memory>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/GameObject.h"

namespace ik {

/// A template asset (templates/*.template.json).
class Template : public Asset {
public:
    /// The prototype's root object (never part of a scene, never called back).
    GameObject& root() const { return *_root; }
    /// Builds the prototype from the JSON of one object.
    static std::unique_ptr<Template> LoadAsset(const Json& j, LoadContext& ctx);

    /// Takes ownership of a prototype hierarchy.
    void Own(std::vector<std::unique_ptr<GameObject>> objects, GameObject* root);
    /// Levels of the prototype's hierarchy (1: the root alone).
    int depth() const { return _depth; }

private:
    int _depth = 1;
    std::vector<std::unique_ptr<GameObject>> _objects;
    GameObject* _root = nullptr;
};

}  // namespace ik
