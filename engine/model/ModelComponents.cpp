/*
 * Connects model files to scene loading, animation and mesh lookup through callbacks that
 * RegisterModelComponents installs. The scene key builds a model's objects under the object being
 * read and can switch some off; references of the form path#part resolve to a clip or a mesh; the
 * validator checks a file's names, clips and skins. These all go through ModelAsset::Load, so they
 * share one cached model per path string. The key reader and validator report into a LoadContext,
 * while the reference finders return null and fill an error string.
 */
#include "engine/model/ModelComponents.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

// "model": "models/hero.glb", or {"path": "models/helper.glb", "inactive": ["HatRider", "Gun"]} to build some
// nodes switched off (every node of each listed name), for parts a template shows only on demand.
void ReadModelKey(const Json& value, GameObject& object, ObjectFactory& factory, LoadContext& ctx) {
    // The value's shape is checked in full before Load, so a malformed one creates no objects. A
    // plain string leaves path pointing at the value itself; an object without "path" makes it
    // null, which the check before Load rejects.
    const Json* path = &value;
    std::vector<std::string> inactive;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() != "path" && it.key() != "inactive") {
                return ctx.Fail("unknown key '" + it.key() + "' of a model; expected \"path\" or \"inactive\"");
            }
        }
        path = value.contains("path") ? &value["path"] : nullptr;
        if (value.contains("inactive")) {
            const Json& list = value["inactive"];
            if (!list.is_array()) return ctx.Expected("\"inactive\": an array of node names", list);
            for (const Json& name : list) {
                if (!name.is_string()) return ctx.Expected("\"inactive\": node names", name);
                inactive.push_back(name.get<std::string>());
            }
        }
    }
    if (!path || !path->is_string()) {
        return ctx.Expected("a model path such as \"models/hero.glb\", or {\"path\": ..., \"inactive\": [...]}", value);
    }
    ModelAsset* model = ModelAsset::Load(path->get<std::string>(), ctx);
    if (!model) return;
    for (const std::string& name : inactive) {
        const bool found = std::any_of(model->nodes.begin(), model->nodes.end(),
                                       [&](const ModelAsset::Node& n) { return n.name == name; });
        // A missing name is reported but does not stop the build; the other listed names still
        // take effect.
        if (!found) ctx.Fail(fmt::format("\"inactive\": the model '{}' has no node '{}'", model->path, name));
    }
    std::vector<GameObject*> roots = ModelBuilder::Build(*model, object, factory);
    if (inactive.empty()) return;
    std::vector<Transform*> open;
    // The search starts at the built roots, so the object holding the key and any children it
    // already had are left alone even if a name matches.
    for (GameObject* r : roots) open.push_back(&r->transform());
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (std::find(inactive.begin(), inactive.end(), t->gameObject().name) != inactive.end()) {
            t->gameObject().SetActive(false);
        }
        // Descends below switched-off nodes too, so a listed node inside another is switched off
        // in its own right.
        for (Transform* c : t->children()) open.push_back(c);
    }
}

// The model of a "<model path>#<part>" reference, loaded, and the part after the '#'; null with the reason in
// `error` when the reference has no part (`part` says what it should name, `form` how it is written) or the model
// does not load.
ModelAsset* ReferencedModel(std::string_view reference, std::string_view part, std::string_view form,
                            std::string_view& name, std::string& error) {
    // For "models/ramp.glb#Ramp" the first '#' is at 15, so characters 0 to 14 are the path and
    // the part starts at 16. A first '#' in last place leaves no part and is refused.
    const std::size_t hash = reference.find('#');
    if (hash == std::string_view::npos || hash + 1 == reference.size()) {
        error = fmt::format("'{}' names no {}: expected \"<model path>#{}\"", reference, part, form);
        return nullptr;
    }
    LoadContext ctx;
    ModelAsset* model = ModelAsset::Load(reference.substr(0, hash), ctx);
    // Load adds the reader's errors ahead of its own summary, so the first entry is the most
    // specific.
    if (!model) error = ctx.errors.empty() ? "the model cannot be loaded" : ctx.errors.front();
    // This is a view into the reference, usable only while the caller's text lives.
    name = reference.substr(hash + 1);
    return model;
}

std::shared_ptr<const PoseClip> FindMotion(std::string_view reference, std::string& error) {
    std::string_view name;
    ModelAsset* model = ReferencedModel(reference, "clip", "<clip name>", name, error);
    if (!model) return nullptr;
    auto clip = model->FindClip(name);
    if (!clip) {
        std::string names;
        for (const auto& c : model->clips) names += (names.empty() ? "" : ", ") + c->name;
        error = fmt::format("the model '{}' has no clip '{}' (it has: {})", model->path, name,
                            names.empty() ? "none" : names);
    }
    return clip;
}

// "models/ramp.glb#Ramp": the mesh of the node at that path from a root, else of the first node of that name
// in file order ("models/mounted_gun.glb#MountedGun/Turret/Body/Barrel" or "...#Barrel").
std::shared_ptr<Mesh> FindMesh(std::string_view reference, std::string& error) {
    std::string_view name;
    ModelAsset* model = ReferencedModel(reference, "node", "<node name or path>", name, error);
    if (!model) return nullptr;
    int node = model->FindNode(name);
    // Runs only if the path lookup failed, so a root of that name wins over an earlier node
    // elsewhere. The first match ends the search, with or without a mesh.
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
            // Channels name their target by bare node name, not by path. With two nodes called
            // Hand, each channel aimed at Hand is reported with the count 2.
            if (names[c.target] > 1) {
                ctx.Fail(
                    fmt::format("clip '{}' moves '{}', a name {} nodes share: an animator could not tell them "
                                "apart",
                                clip->name, c.target, names[c.target]));
            }
        }
        // The negated test catches a NaN duration along with zero and negative ones.
        if (!(clip->duration > 0.0f))
            ctx.Fail(fmt::format("clip '{}' has no length: its keys all sit at 0", clip->name));
    }
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        const auto& n = model->nodes[i];
        if (n.skin >= 0 && n.mesh < 0)
            ctx.Fail(fmt::format("node '{}' has a skin but no mesh", model->NodePath(static_cast<int>(i))));
    }
}

// The key reader and both finders are local to this file, so other code reaches them only through
// the pointers handed over here.
void RegisterModelComponents() {
    RegisterObjectKey("model", &ReadModelKey);
    RegisterFileValidator(".glb", &ValidateModelFile);
    RegisterFileValidator(".gltf", &ValidateModelFile);
    AnimationClip::SetMotionSource(&FindMotion);
    SetMeshSource(&FindMesh);
}

}  // namespace ik
