/*
 * Turns a scene's object tree into JSON for reading and into a 64-bit hash for comparing. Both
 * walks start at the scene's roots and go down through the transforms' children in hierarchy
 * order, and both reach a component's fields through its registered type. A component with no type
 * adds just a placeholder name and its enabled state. The walks are separate code, so a value
 * added to one has to be added to the other by hand.
 */
#include "engine/scene/SceneDump.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StateHash.h"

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
        // The transform sits in the component list too; its values are already written above.
        if (c.get() == &t) continue;
        const ComponentType* type = c->type();
        Json cj = type ? type->WriteFields(type->toTyped(c.get())) : Json::object();
        // Set after the fields, so the type name wins over a declared field that is also called
        // "type".
        cj["type"] = type ? type->name : std::string("<unregistered>");
        // Written just for a disabled component: a missing key means enabled.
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

namespace {

// What the dump writes of an object, fed to the hash as it is found instead of as text: the numbers by their
// exact bits, the components by their declared fields, then the children in order.
void HashObject(const GameObject& object, StateHash& h) {
    const Transform& t = object.transform();
    h.AddText(object.name);
    h.AddText(object.tag);
    h.Add(static_cast<std::int32_t>(object.layer()));
    h.Add(static_cast<std::uint8_t>(object.activeSelf() ? 1 : 0));
    h.Add(t.localPosition());
    h.Add(t.localRotation());
    h.Add(t.localScale());
    h.AddCount(object.components().size());
    for (const auto& c : object.components()) {
        if (c.get() == &t) continue;
        const ComponentType* type = c->type();
        h.AddText(type ? std::string_view(type->name) : std::string_view("<unregistered>"));
        h.Add(static_cast<std::uint8_t>(c->enabled() ? 1 : 0));
        if (type) type->HashFields(type->toTyped(c.get()), h);
    }
    // The counts keep different shapes apart: A holding B and C feeds 2, 0, 0, while A holding B
    // holding C feeds 1, 1, 0, though the names come in the same order.
    h.AddCount(t.children().size());
    for (const Transform* child : t.children()) HashObject(child->gameObject(), h);
}

}  // namespace

std::uint64_t HashScene(const Scene& scene) {
    StateHash h;
    h.AddText(scene.name());
    h.AddCount(scene.roots().size());
    for (const Transform* root : scene.roots()) HashObject(root->gameObject(), h);
    return h.Digest();
}

}  // namespace ik
