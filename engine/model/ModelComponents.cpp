#include "engine/model/ModelComponents.h"

#include <fmt/format.h>

#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelBuilder.h"
#include "engine/scene/SceneLoader.h"

namespace ik {
namespace {

void ReadModelKey(const Json& value, GameObject& object, ObjectFactory& factory, LoadContext& ctx) {
    if (!value.is_string()) return ctx.Expected("a model path such as \"models/hero.glb\"", value);
    if (ModelAsset* model = ModelAsset::Load(value.get<std::string>(), ctx)) ModelBuilder::Build(*model, object, factory);
}

std::shared_ptr<const PoseClip> FindMotion(std::string_view reference, std::string& error) {
    const std::size_t hash = reference.find('#');
    if (hash == std::string_view::npos || hash + 1 == reference.size()) {
        error = fmt::format("'{}' names no clip: expected \"<model path>#<clip name>\"", reference);
        return nullptr;
    }
    LoadContext ctx;
    ModelAsset* model = ModelAsset::Load(reference.substr(0, hash), ctx);
    if (!model) {
        error = ctx.errors.empty() ? "the model cannot be loaded" : ctx.errors.front();
        return nullptr;
    }
    auto clip = model->FindClip(reference.substr(hash + 1));
    if (!clip) {
        std::string names;
        for (const auto& c : model->clips) names += (names.empty() ? "" : ", ") + c->name;
        error = fmt::format("the model '{}' has no clip '{}' (it has: {})", model->path, reference.substr(hash + 1),
                            names.empty() ? "none" : names);
    }
    return clip;
}

// "models/ramp.glb#Ramp": the mesh of the node at that path from a root, else of the first node of that name
// in file order ("models/mounted_gun.glb#MountedGun/Turret/Body/Barrel" or "...#Barrel").
std::shared_ptr<Mesh> FindMesh(std::string_view reference, std::string& error) {
    const std::size_t hash = reference.find('#');
    if (hash == std::string_view::npos || hash + 1 == reference.size()) {
        error = fmt::format("'{}' names no node: expected \"<model path>#<node name or path>\"", reference);
        return nullptr;
    }
    LoadContext ctx;
    ModelAsset* model = ModelAsset::Load(reference.substr(0, hash), ctx);
    if (!model) {
        error = ctx.errors.empty() ? "the model cannot be loaded" : ctx.errors.front();
        return nullptr;
    }
    const std::string_view name = reference.substr(hash + 1);
    int node = model->FindNode(name);
    for (std::size_t i = 0; node < 0 && i < model->nodes.size(); ++i) {
        if (model->nodes[i].name == name) node = static_cast<int>(i);
    }
    if (node < 0 || model->nodes[static_cast<std::size_t>(node)].mesh < 0) {
        error = fmt::format("the model '{}' has no node '{}' with a mesh", model->path, name);
        return nullptr;
    }
    return model->meshes[static_cast<std::size_t>(model->nodes[static_cast<std::size_t>(node)].mesh)];
}

}  // namespace

void ValidateModelFile(std::string_view path, LoadContext& ctx) {
    ModelAsset* model = ModelAsset::Load(path, ctx);
    if (!model) return;
    std::map<std::string, int> names;
    for (const auto& n : model->nodes) ++names[n.name];
    for (const auto& clip : model->clips) {
        for (const auto& c : clip->channels) {
            if (names[c.target] > 1) {
                ctx.Fail(fmt::format("clip '{}' moves '{}', a name {} nodes share: an animator could not tell them "
                                     "apart",
                                     clip->name, c.target, names[c.target]));
            }
        }
        if (!(clip->duration > 0.0f)) ctx.Fail(fmt::format("clip '{}' has no length: its keys all sit at 0", clip->name));
    }
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        const auto& n = model->nodes[i];
        if (n.skin >= 0 && n.mesh < 0) ctx.Fail(fmt::format("node '{}' has a skin but no mesh", model->NodePath(static_cast<int>(i))));
    }
}

void RegisterModelComponents() {
    RegisterObjectKey("model", &ReadModelKey);
    RegisterFileValidator(".glb", &ValidateModelFile);
    RegisterFileValidator(".gltf", &ValidateModelFile);
    AnimationClip::SetMotionSource(&FindMotion);
    SetMeshSource(&FindMesh);
}

}  // namespace ik
