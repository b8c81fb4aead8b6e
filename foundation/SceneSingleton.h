#pragma once
// The single instance of a manager. The first one created registers in its class's static `instance`; a
// second one removes itself. The managers call these from their creation step and from OnDestroy:
//   void EnemyManager::Awake() { ClaimInstance(instance, *this); }
//   void EnemyManager::OnDestroy() { ReleaseInstance(instance, *this); }
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace ik {

/// Makes `self` the instance; when another live one holds the place, destroys `self` and returns false.
template <class T>
bool ClaimInstance(Ref<T>& instance, T& self) {
    if (T* other = instance.Get(); other && other != &self) {
        Destroy(&self);
        return false;
    }
    instance = &self;
    return true;
}

/// Frees the place when `self` holds it (a removed second instance leaves the first one in place).
template <class T>
void ReleaseInstance(Ref<T>& instance, T& self) {
    if (instance.Get() == &self) instance.Reset();
}

}  // namespace ik
