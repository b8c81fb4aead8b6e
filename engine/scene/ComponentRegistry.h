#pragma once
// The registry of component types: one registration per type, by name, from its declaration.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A registered component type.
struct ComponentType : TypeInfo {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    void* (*toTyped)(Component*) = nullptr;

    /// Calls a declared operation on a component of this type; false when there is no such operation.
    bool Invoke(Component& c, std::string_view operation) const;
};

/// Every component type that scene files may name.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    /// Registers T under `name` from T::Declare (if it has one). Registering twice keeps the first.
    template <class T>
    ComponentType& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        if (auto it = _byType.find(typeid(T)); it != _byType.end()) return *it->second;
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type->create = [] {
                std::unique_ptr<Component> made = std::make_unique<T>();
                detail::SetFrameCalls(*made, FrameCallsOf<T>());
                return made;
            };
        }
        type->toTyped = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (Declared<T>) {
            Declaration<T> d(*type);
            T::Declare(d);
        }
        return Add(std::move(type));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    /// Every registered type, sorted by name.
    std::vector<const ComponentType*> All() const;

private:
    ComponentType& Add(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> _types;
    std::unordered_map<std::string, ComponentType*> _byName;
    std::unordered_map<std::type_index, ComponentType*> _byType;
};

/// Calls the named operation on every component of the object that declares it; returns how many did.
int InvokeOperation(GameObject& object, std::string_view operation);

}  // namespace ik
