#pragma once
// A scene event: a designer's list of {object, component, operation} calls, resolved by name at load.
//   "onFull": [{"object": "Level/Cart", "component": "ProductCarrier", "operation": "UpgradeCartPop"}]
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"

namespace ik {

/// A list of operations to call on components.
class SceneEvent {
public:
    struct Call {
        Ref<Component> target;
        std::string operation;
    };
    /// Calls every target that is still alive.
    void Invoke() const;
    /// Adds a call in code.
    void Add(Component& target, std::string operation) { calls.push_back({&target, std::move(operation)}); }
    std::vector<Call> calls;
};

template <>
struct FieldCodec<SceneEvent> {
    static void Read(const Json& j, SceneEvent& v, LoadContext& ctx);
    static Json Write(const SceneEvent& v);
    static void Remap(SceneEvent& v, const CloneMap& map);
};

}  // namespace ik
