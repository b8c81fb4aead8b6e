#pragma once
// The single-instance base of the service components (Maintainer, ManagerSound, ManagerAds, ManagerPool):
// the first one created registers; a second one removes its whole scene object. `Instance` finds one in the
// active scene when none is registered. (The game's managers remove only themselves: SceneSingleton.h.)
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "foundation/SceneSingleton.h"

namespace ik {

/// Base of a single-instance component of type T.
template <class T>
class Singleton : public Component {
public:
    /// The registered instance; else the first T of the active scene, which is then registered; else null.
    static T* Instance() {
        if (T* t = _instance.Get(); t && !t->IsMarkedForDestruction()) return t;
        Scene* scene = Scene::Active();
        T* found = scene ? scene->FindObjectOfType<T>(true) : nullptr;
        _instance = found;
        return found;
    }

    void Awake() override {
        T& self = static_cast<T&>(*this);
        if (T* other = _instance.Get(); other && other != &self && !other->IsMarkedForDestruction()) {
            _removed = true;
            Destroy(&gameObject());
            return;
        }
        _instance = &self;
        OnSingletonAwake();
    }

    void OnDestroy() override {
        if (_removed) return;
        OnSingletonDestroy();
        ReleaseInstance(_instance, static_cast<T&>(*this));
    }

protected:
    /// The creation step of the instance that stays.
    virtual void OnSingletonAwake() {}
    /// The end of the instance that stayed.
    virtual void OnSingletonDestroy() {}
    /// Whether this one was a second instance and is going.
    bool removed() const { return _removed; }

private:
    inline static Ref<T> _instance;
    bool _removed = false;
};

}  // namespace ik
