#pragma once
// A scene: the objects of one level and the frame loop that drives them.
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Time.h"

namespace ik {

/// The objects of one level, their clock, routines and systems.
class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene that static lookups and `Time` use (the last one made active, or created).
    static Scene* Active();
    void MakeActive();

    const std::string& name() const { return _name; }
    /// The file it was loaded from, if any.
    std::string path;

    /// Creates a live, active object at the root (or under parent).
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);

    /// Marks an object or component for destruction after this frame's late update (or after `delay` seconds
    /// of game time). From now on it gets no callbacks.
    void Destroy(EngineObject* object, float delay = 0.0f);
    /// Destroys at once, with OnDisable/OnDestroy (loaders and tests; never inside a callback of the object).
    void DestroyImmediate(EngineObject* object);

    /// One frame (see the order in the definition).
    void Step(float realDeltaTime);

    SceneTime& time() { return _time; }
    const SceneTime& time() const { return _time; }
    RoutineScheduler& routines() { return _routines; }

    /// The system of type S, created on first use. S takes a Scene& and lists its phases in `kPhases`.
    template <class S>
    S& System() {
        auto it = _systems.find(typeid(S));
        if (it != _systems.end()) return static_cast<S&>(*it->second);
        auto system = std::make_unique<S>(*this);
        S& ref = *system;
        AddSystem(typeid(S), std::move(system), S::kPhases, std::size(S::kPhases));
        return ref;
    }
    /// The system of type S if it exists.
    template <class S>
    S* FindSystem() const {
        auto it = _systems.find(typeid(S));
        return it == _systems.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// The first component of type T in creation order; inactive ones only when asked.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components) {
            if (!c || c->IsMarkedForDestruction()) continue;
            if (auto* t = ComponentCast<T>(c)) {
                if (includeInactive || t->isActiveAndEnabled()) return t;
            }
        }
        return nullptr;
    }
    /// Every component of type T in creation order; inactive ones only when asked.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components) {
            if (!c || c->IsMarkedForDestruction()) continue;
            if (auto* t = ComponentCast<T>(c)) {
                if (includeInactive || t->isActiveAndEnabled()) out.push_back(t);
            }
        }
        return out;
    }
    /// Moves whenever a component joins the scene, is marked for destruction or leaves it: a list gathered with
    /// FindObjectsOfType(true) holds as long as this stays.
    std::uint64_t componentSetVersion() const { return _componentSetVersion; }
    /// The first active object with the tag, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    /// Every active object with the tag.
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// An object by path from the root ("Level/Tower"), or null; inactive objects are found too.
    GameObject* Find(std::string_view path) const;

    /// Root transforms in hierarchy order.
    const std::vector<Transform*>& roots() const { return _roots; }
    /// Number of live objects (marked ones included until they go).
    std::size_t objectCount() const { return _objects.size(); }
    /// Calls f on every object, roots first, depth first in hierarchy order.
    void ForEachObject(const std::function<void(GameObject&)>& f) const;

    /// Tells every active component that the application paused or resumed.
    void SendApplicationPause(bool paused);

    /// While constructing, new components get no callbacks; Awaken runs them afterwards in hierarchy order.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction() { --_constructionDepth; }
    bool constructing() const { return _constructionDepth > 0; }
    /// Runs Awake and OnEnable for the components of these objects (and their children) that need it.
    void Awaken(const std::vector<GameObject*>& roots);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system, const FramePhase* phases,
                   std::size_t count);
    void RunPhase(FramePhase phase);
    void RegisterComponent(Component& c);
    void AwakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void StartPending();
    /// Queues a component that is now active and enabled and has not started for the next StartPending.
    void QueueStart(Component& c);
    template <class F>
    void ForEachLive(std::vector<Component*>& list, F&& f);
    /// Drops destroyed components from the lists, after a destruction.
    void CompactLists();
    void FlushDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void CallDestroyCallbacks(GameObject& object);

    std::string _name;
    SceneTime _time;
    RoutineScheduler _routines;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Component*> _components;  // creation order; null where destroyed
    std::uint64_t _componentSetVersion = 0;
    // The components whose class has its own Update, LateUpdate or FixedUpdate, in creation order (a
    // destroyed one stays until the flush, marked, like in _components).
    std::vector<Component*> _updateList;
    std::vector<Component*> _lateUpdateList;
    std::vector<Component*> _fixedUpdateList;
    // Components that became active and enabled without having started. One that is switched off before its
    // Start leaves the list and comes back when it is switched on again.
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startingNow;  // StartPending's working list, kept for its buffer
    std::vector<ObjectId> _destroyQueue;
    struct DelayedDestroy {
        double at;
        ObjectId id;
    };
    std::vector<DelayedDestroy> _delayedDestroy;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> _systems;
    std::vector<std::type_index> _systemOrder;
    std::array<std::vector<SceneSystem*>, static_cast<std::size_t>(FramePhase::Count)> _phaseSystems;
    std::uint64_t _nextCreationOrder = 1;
    int _constructionDepth = 0;
    bool _tearingDown = false;
};

/// Destroys through the object's own scene.
void Destroy(EngineObject* object, float delay = 0.0f);
inline void Destroy(EngineObject& object, float delay = 0.0f) { Destroy(&object, delay); }

}  // namespace ik
