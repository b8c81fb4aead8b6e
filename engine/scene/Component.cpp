/*
 * Answers a component's questions through its object and scene, and passes changes of its switch
 * and its routines on to the scene. scene() is null while there is no object, which the switch and
 * routine methods check; transform(), name() and CompareTag() have no such check and need an
 * attached component. It also numbers component classes for ComponentCast.
 */
#include "engine/scene/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/ComponentCast.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Revision.h"
#include "engine/scene/Scene.h"

namespace ik {

std::uint32_t detail::ComponentKindOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::uint32_t> kinds;
    std::lock_guard lock(mutex);
    // The size is taken before the insertion, so the first class gets 1 and the second 2; a known
    // class keeps its number. 0 stays free because _kind uses it for "not cast yet".
    auto [it, added] = kinds.try_emplace(type, static_cast<std::uint32_t>(kinds.size() + 1));
    return it->second;
}

void detail::SetFrameCalls(Component& c, std::uint8_t calls) { c._frameCalls = calls; }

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
    Revision::BumpStructure();
    Scene* s = scene();
    // Under an inactive object, or while the scene is constructing, only the flag changes and the
    // scene is not told.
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
