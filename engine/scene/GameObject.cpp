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

namespace {

// The snapshots a switch walks (callbacks may add components or children, or switch other objects): one stretch
// per level of the walk, at the end of one list kept between walks, so that switching objects on and off makes
// no heap allocation once the lists have grown. Stretches are read by index, since a deeper walk may move them.
template <class T>
std::vector<Ref<T>>& WalkSnapshot() {
    thread_local std::vector<Ref<T>> list;
    return list;
}

}  // namespace

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform->parent();
    bool now = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        if (_scene && !_scene->constructing() && !IsMarkedForDestruction()) {
            std::vector<Ref<Component>>& snapshot = WalkSnapshot<Component>();
            const std::size_t from = snapshot.size();
            for (const auto& c : _components) snapshot.emplace_back(c.get());
            const std::size_t to = snapshot.size();
            for (std::size_t i = from; i < to; ++i) {
                Component* c = snapshot[i].Get();
                if (!c || c == _transform) continue;
                if (now) {
                    _scene->AwakeComponent(*c);
                } else {
                    _scene->DisableComponent(*c);
                    _scene->routines().StopAllOf(c);
                }
            }
            snapshot.resize(from);
        }
    }
    std::vector<Ref<GameObject>>& children = WalkSnapshot<GameObject>();
    const std::size_t from = children.size();
    for (Transform* child : _transform->children()) children.emplace_back(&child->gameObject());
    const std::size_t to = children.size();
    for (std::size_t i = from; i < to; ++i) {
        if (GameObject* child = children[i].Get()) child->RefreshActiveInHierarchy();
    }
    children.resize(from);
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = _transform->parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

}  // namespace ik
