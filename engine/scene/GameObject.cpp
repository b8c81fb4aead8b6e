#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Revision.h"
#include "engine/scene/Scene.h"

namespace ik {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    _layer = std::clamp(layer, 0, 31);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    Revision::BumpStructure();
    if (_scene) {
        _scene->RegisterComponent(c);
        if (!_scene->constructing() && _activeInHierarchy && !IsMarkedForDestruction()) _scene->AwakeComponent(c);
    }
    return c;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Revision::BumpStructure();
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform->parent();
    bool now = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        if (_scene && !_scene->constructing() && !IsMarkedForDestruction()) {
            // Callbacks may add components or children: walk a snapshot.
            std::vector<Ref<Component>> snapshot;
            for (const auto& c : _components) snapshot.emplace_back(c.get());
            for (const auto& ref : snapshot) {
                Component* c = ref.Get();
                if (!c || c == _transform) continue;
                if (now) {
                    _scene->AwakeComponent(*c);
                } else {
                    _scene->DisableComponent(*c);
                    _scene->routines().StopAllOf(c);
                }
            }
        }
    }
    std::vector<Ref<GameObject>> children;
    for (Transform* child : _transform->children()) children.emplace_back(&child->gameObject());
    for (const auto& ref : children) {
        if (GameObject* child = ref.Get()) child->RefreshActiveInHierarchy();
    }
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = _transform->parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

}  // namespace ik
