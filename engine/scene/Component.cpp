#include "engine/scene/Component.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {

Transform& Component::transform() const { return _gameObject->transform(); }

const std::string& Component::name() const { return _gameObject->name; }

bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

Scene* Component::scene() const { return _gameObject ? _gameObject->scene() : nullptr; }

const ComponentType* Component::type() const { return ComponentRegistry::Instance().Find(typeid(*this)); }

bool Component::isActiveAndEnabled() const {
    return _enabled && !IsMarkedForDestruction() && _gameObject && _gameObject->activeInHierarchy() &&
           !_gameObject->IsMarkedForDestruction();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Scene* s = scene();
    if (!s || s->constructing() || !_gameObject->activeInHierarchy() || IsMarkedForDestruction()) return;
    if (enabled) {
        s->EnableComponent(*this);
    } else {
        s->DisableComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene* s = scene();
    if (!s || !isActiveAndEnabled()) return {};
    return s->routines().Start(std::move(routine), this, s->time().frameCount);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Scene* s = scene()) s->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Scene* s = scene()) s->routines().StopAllOf(this);
}

}  // namespace ik
