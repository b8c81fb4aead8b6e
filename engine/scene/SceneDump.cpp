#include "engine/scene/SceneDump.h"

#include <xxhash.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace ik {

Json DumpObject(const GameObject& object) {
    const Transform& t = object.transform();
    Json out = {{"name", object.name},
                {"tag", object.tag},
                {"layer", object.layer()},
                {"active", object.activeSelf()},
                {"position", FieldCodec<Vector3>::Write(t.localPosition())},
                {"rotation", FieldCodec<Quaternion>::Write(t.localRotation())},
                {"scale", FieldCodec<Vector3>::Write(t.localScale())}};
    Json components = Json::array();
    for (const auto& c : object.components()) {
        if (c.get() == &t) continue;
        const ComponentType* type = c->type();
        Json cj = type ? type->WriteFields(type->toTyped(c.get())) : Json::object();
        cj["type"] = type ? type->name : std::string("<unregistered>");
        if (!c->enabled()) cj["enabled"] = false;
        components.push_back(std::move(cj));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.children()) children.push_back(DumpObject(child->gameObject()));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

Json DumpScene(const Scene& scene) {
    Json objects = Json::array();
    for (const Transform* root : scene.roots()) objects.push_back(DumpObject(root->gameObject()));
    return {{"name", scene.name()}, {"objects", std::move(objects)}};
}

std::uint64_t HashScene(const Scene& scene) {
    std::string text = DumpScene(scene).dump();
    return XXH64(text.data(), text.size(), 0);
}

}  // namespace ik
