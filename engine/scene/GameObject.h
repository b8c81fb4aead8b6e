#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace ik {

class Scene;

/// A scene object. Create it through a Scene (or Template); its scene owns it.
class GameObject final : public EngineObject {
public:
    /// An object outside any scene (template prototypes); scenes use Scene::CreateObject.
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    /// Layer 0..31.
    int layer() const { return _layer; }
    void SetLayer(int layer);

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    /// The scene that owns the object; null for template prototypes.
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Activating runs OnEnable (and Awake first if it never ran) on the enabled components of every object
    /// that becomes active in the hierarchy; deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);

    bool CompareTag(std::string_view t) const { return tag == t; }

    /// Adds a component. On a live object that is active in the hierarchy, Awake and OnEnable run before
    /// this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->_frameCalls = FrameCallsOf<T>();
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    /// Adds an already made component (the loader and cloning use this).
    Component& Attach(std::unique_ptr<Component> component);

    /// The first component of type T (a derived type matches), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (c->IsMarkedForDestruction()) continue;
            if (auto* t = ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    /// Every component of type T on this object.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components) {
            if (c->IsMarkedForDestruction()) continue;
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    /// The first T on this object or below it, depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    /// Every T on this object and below it, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The first T on this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }

    /// The components in order (the transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    /// The object's path from its root ("Level/Tower/Gun").
    std::string Path() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : _transform->children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    /// Recomputes activeInHierarchy below and including this object, running the callbacks of what changed.
    void RefreshActiveInHierarchy();

    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    std::size_t _sceneIndex = 0;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace ik
