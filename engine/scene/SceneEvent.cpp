/*
 * Runs, reads, writes and remaps the calls of a scene event. Reading has two stages: component and
 * operation names are checked against the registry at once, while the target object, which may not
 * be built yet, is queued as a deferred reference that fills in the target later. Invoke passes
 * the operation's name to the type of the target.
 */
#include "engine/scene/SceneEvent.h"

namespace ik {

void SceneEvent::Invoke() const {
    // A call may change the list (or destroy targets): walk a copy.
    std::vector<Call> snapshot = calls;
    for (const Call& call : snapshot) {
        Component* c = call.target.Get();
        // Tested before each call, so a target that an earlier call of this loop marked for
        // destruction is skipped.
        if (!c || c->IsMarkedForDestruction()) continue;
        if (const ComponentType* type = c->type()) type->Invoke(*c, call.operation);
    }
}

void FieldCodec<SceneEvent>::Read(const Json& j, SceneEvent& v, LoadContext& ctx) {
    const char* expected = "an array of {\"object\", \"component\", \"operation\"}";
    if (!j.is_array()) return ctx.Expected(expected, j);
    v.calls.clear();
    // Sized once, because each deferred function below keeps a pointer to its element. The event
    // must stay where it is, and its list must not grow, until the references are resolved.
    v.calls.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("object") || !e["object"].is_string() || !e.contains("component") ||
            !e["component"].is_string() || !e.contains("operation") || !e["operation"].is_string()) {
            ctx.Expected(expected, e);
            // A bad entry is reported and skipped, so one load reports the faults of all entries.
            continue;
        }
        std::string componentName = e["component"].get<std::string>();
        std::string operation = e["operation"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(componentName);
        if (!type) {
            ctx.Fail("unknown component type '" + componentName + "' in event");
            continue;
        }
        if (!type->FindOperation(operation)) {
            ctx.Fail("component type '" + componentName + "' has no operation '" + operation + "'");
            continue;
        }
        SceneEvent::Call* call = &v.calls[i];
        call->operation = operation;
        std::string path = e["object"].get<std::string>();
        ctx.DeferReference(path, [call, type, path, componentName](GameObject& o) {
            for (const auto& c : o.components()) {
                // The first component of the named type is taken when the object has several.
                if (c->type() == type) {
                    call->target = c.get();
                    return std::string();
                }
            }
            return "object '" + path + "' has no " + componentName;
        });
    }
}

Json FieldCodec<SceneEvent>::Write(const SceneEvent& v) {
    Json out = Json::array();
    for (const auto& call : v.calls) {
        Component* c = call.target.Get();
        const ComponentType* type = c ? c->type() : nullptr;
        out.push_back({{"object", c ? Json(c->gameObject().Path()) : Json()},
                       {"component", type ? Json(type->name) : Json()},
                       {"operation", call.operation}});
    }
    return out;
}

void FieldCodec<SceneEvent>::Remap(SceneEvent& v, const CloneMap& map) {
    for (auto& call : v.calls) detail::RemapRef(call.target, map);
}

}  // namespace ik
