#pragma once
// Builds a model's nodes as scene objects: each node becomes a child object with its name and local
// transform, a node with a mesh gets a MeshRenderer (a SkinnedMeshRenderer when it has a skin, whose bones
// are the objects made for the skin's joints). Objects share the model's meshes, so many copies of a model
// cost one upload. Named points of a model (a muzzle, a seat, a hand) are then found by path like any child.
#include <vector>

namespace ik {

class GameObject;
class ModelAsset;
class ObjectFactory;

/// Turns model nodes into objects.
class ModelBuilder {
public:
    /// Makes the model's root nodes (and everything below them) children of `parent`; returns the roots.
    static std::vector<GameObject*> Build(const ModelAsset& model, GameObject& parent, ObjectFactory& factory);
};

}  // namespace ik
