/*
 * Instantiates a model's node tree in two passes. The first walks from the roots with an explicit
 * stack, creating each object under its parent's transform and recording it by node index. The
 * second adds renderers and looks up skin joints in that record. Meshes are passed on as shared
 * pointers, not copied.
 */
#include "engine/model/ModelBuilder.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/model/ModelAsset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectFactory.h"
#include "engine/scene/Transform.h"

namespace ik {

std::vector<GameObject*> ModelBuilder::Build(const ModelAsset& model, GameObject& parent, ObjectFactory& factory) {
    std::vector<GameObject*> made(model.nodes.size(), nullptr);
    std::vector<GameObject*> roots;
    // Parents before children, in file order below each parent.
    std::vector<std::pair<int, Transform*>> pending;
    // Pushed in reverse because the stack pops from the back: with roots 0 and 3, and children 1
    // and 2 under 0, objects are made in the order 0, 1, 2, 3.
    for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it) pending.emplace_back(*it, &parent.transform());
    while (!pending.empty()) {
        auto [index, under] = pending.back();
        pending.pop_back();
        const ModelAsset::Node& node = model.nodes[static_cast<std::size_t>(index)];
        GameObject& object = factory.Create(node.name, under);
        object.transform().SetLocalPosition(node.position);
        object.transform().SetLocalRotation(node.rotation);
        object.transform().SetLocalScale(node.scale);
        made[static_cast<std::size_t>(index)] = &object;
        if (under == &parent.transform()) roots.push_back(&object);
        for (auto c = node.children.rbegin(); c != node.children.rend(); ++c)
            pending.emplace_back(*c, &object.transform());
    }
    // Needs a pass of its own, since a skin may name joints that the walk reaches after the mesh
    // node.
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelAsset::Node& node = model.nodes[i];
        if (node.mesh < 0 || !made[i]) continue;
        const auto& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
        if (node.skin >= 0) {
            auto& renderer = made[i]->AddComponent<SkinnedMeshRenderer>();
            renderer.SetMesh(mesh);
            std::vector<Ref<Transform>> bones;
            for (int j : model.skins[static_cast<std::size_t>(node.skin)].joints) {
                GameObject* joint = made[static_cast<std::size_t>(j)];
                // A joint the walk did not reach has no object; its null entry keeps the later
                // bones at the indices the mesh uses.
                bones.emplace_back(joint ? &joint->transform() : nullptr);
            }
            renderer.SetBones(std::move(bones));
        } else {
            made[i]->AddComponent<MeshRenderer>().SetMesh(mesh);
        }
    }
    return roots;
}

}  // namespace ik
