/*
 * Owns a scene's objects and drives them through each frame. New objects and components enter the
 * scene's lists, Awaken runs Awake and OnEnable and queues Start, and Step then runs one frame in
 * a fixed order that ends with the freeing of destroyed objects. Destroy only marks and queues;
 * FlushDestroyed later runs the callbacks and frees the memory. The static Time functions read the
 * clock of the active scene, a global that the constructor, MakeActive and Step set.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/scene/Revision.h"

namespace ik {
namespace {
Scene* g_active = nullptr;
}

Scene::Scene(std::string name) : _name(std::move(name)) { g_active = this; }

// Callbacks run while the objects still exist, and only then is anything freed. Routines are
// cleared a second time because OnDisable or OnDestroy may have started new ones. If another scene
// was active, it is active again afterwards.
Scene::~Scene() {
    if (g_active == this) g_active = nullptr;
    Scene* previous = g_active;
    g_active = this;  // teardown callbacks may still look things up in this scene
    _tearingDown = true;
    _routines.Clear();
    // Held as Refs because a callback of one root may destroy another.
    std::vector<Ref<GameObject>> roots;
    for (Transform* t : _roots) roots.emplace_back(&t->gameObject());
    for (const auto& ref : roots) {
        if (GameObject* object = ref.Get()) CallDestroyCallbacks(*object);
    }
    _routines.Clear();
    _objects.clear();
    _components.clear();
    ++_componentSetVersion;
    _updateList.clear();
    _lateUpdateList.clear();
    _fixedUpdateList.clear();
    _systems.clear();
    g_active = previous == this ? nullptr : previous;
}

Scene* Scene::Active() { return g_active; }

void Scene::MakeActive() { g_active = this; }

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
    auto object = std::make_unique<GameObject>(std::move(objectName));
    GameObject& ref = *object;
    ref._scene = this;
    // The object's own slot in _objects, which lets DestroyNow remove it without a search; whoever
    // moves an object to another slot must update it.
    ref._sceneIndex = _objects.size();
    _objects.push_back(std::move(object));
    // Every object starts as a root; SetParent then puts it under its parent.
    _roots.push_back(&ref.transform());
    Revision::BumpStructure();
    if (parent) ref.transform().SetParent(parent, false);
    return ref;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system, const FramePhase* phases,
                      std::size_t count) {
    SceneSystem* raw = system.get();
    _systems.emplace(type, std::move(system));
    _systemOrder.push_back(type);
    // _systems owns the system and the phase lists only point to it. Within a phase, systems run
    // in the order they were added.
    for (std::size_t i = 0; i < count; ++i) _phaseSystems[static_cast<std::size_t>(phases[i])].push_back(raw);
}

void Scene::RunPhase(FramePhase phase) {
    auto& systems = _phaseSystems[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->RunPhase(phase, *this);
}

// Appending keeps _components and the three frame lists in creation order, which is the order of
// the frame callbacks. _sceneIndex lets destruction clear the right slot directly.
void Scene::RegisterComponent(Component& c) {
    c._creationOrder = _nextCreationOrder++;
    c._sceneIndex = _components.size();
    _components.push_back(&c);
    ++_componentSetVersion;
    if (c._frameCalls & kCallsUpdate) _updateList.push_back(&c);
    if (c._frameCalls & kCallsLateUpdate) _lateUpdateList.push_back(&c);
    if (c._frameCalls & kCallsFixedUpdate) _fixedUpdateList.push_back(&c);
}

// The two flags keep a component in the queue at most once and give it at most one Start.
void Scene::QueueStart(Component& c) {
    if (c._started || c._startQueued) return;
    c._startQueued = true;
    _pendingStart.emplace_back(&c);
}

// Brings a component as far as its state allows: Awake once, OnEnable if enabled, then Start
// queued. It may be called repeatedly, and enabling a component later goes through here too. An
// inactive object's components are left alone until it is active.
void Scene::AwakeComponent(Component& c) {
    if (c.IsMarkedForDestruction() || !c._gameObject->activeInHierarchy()) return;
    if (!c._awoken) {
        // Set before the call, so that an Awake that leads back here does not run again.
        c._awoken = true;
        // Queued before its Awake, so that it starts before what its Awake makes.
        if (c._enabled) QueueStart(c);
        c.Awake();
    }
    // Checked afresh, since Awake may have disabled or destroyed the component or switched its
    // object off.
    if (c._enabled && !c._enabledCalled && c.isActiveAndEnabled()) {
        c._enabledCalled = true;
        c.OnEnable();
    }
    // Queues a component that was disabled during its Awake and enabled later; for one already
    // queued this does nothing.
    if (c.isActiveAndEnabled()) QueueStart(c);
}

void Scene::EnableComponent(Component& c) { AwakeComponent(c); }

void Scene::DisableComponent(Component& c) {
    // OnDisable is paired with OnEnable: a component that never got the one does not get the
    // other.
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    c.OnDisable();
}

void Scene::Awaken(const std::vector<GameObject*>& roots) {
    // Hierarchy order: each object's components, then its children.
    std::vector<Ref<GameObject>> order;
    // The order is fixed before the first callback, because Awake and OnEnable may create, move or
    // destroy objects. Refs of destroyed ones read as null and are skipped below.
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        order.emplace_back(&o);
        for (Transform* child : o.transform().children()) collect(child->gameObject());
    };
    for (GameObject* root : roots) collect(*root);
    for (const auto& ref : order) {
        GameObject* o = ref.Get();
        if (!o || !o->activeInHierarchy()) continue;
        std::vector<Ref<Component>> components;
        for (const auto& c : o->components()) components.emplace_back(c.get());
        for (const auto& cref : components) {
            Component* c = cref.Get();
            if (c && c != &o->transform()) AwakeComponent(*c);
        }
    }
}

void Scene::StartPending() {
    if (_pendingStart.empty()) return;
    // Components queued during these Starts wait for the next frame. The two lists swap their buffers, so
    // starting costs no allocation frame after frame. One switched off meanwhile leaves the list: switching it
    // on again queues it again.
    std::swap(_pendingStart, _startingNow);
    for (const auto& ref : _startingNow) {
        Component* c = ref.Get();
        if (!c) continue;
        c->_startQueued = false;
        if (c->IsMarkedForDestruction() || c->_started || !c->isActiveAndEnabled()) continue;
        // ForEachLive checks this flag, so no FixedUpdate, Update or LateUpdate reaches a
        // component before its Start.
        c->_started = true;
        c->Start();
    }
    _startingNow.clear();
}

namespace {
// Component::isActiveAndEnabled, seen whole by the frame loops.
inline bool LiveNow(const Component& c) {
    const GameObject& o = c.gameObject();
    return c.enabled() && !c.IsMarkedForDestruction() && o.activeInHierarchy() && !o.IsMarkedForDestruction();
}
}  // namespace

template <class F>
void Scene::ForEachLive(std::vector<Component*>& list, F&& f) {
    // Components added meanwhile are appended and skipped this time; destroyed ones stay until the flush.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        // Read by index, since a callback that creates components may make the list reallocate.
        Component* c = list[i];
        if (c->_started && LiveNow(*c)) f(*c);
    }
}

// Drops the slots nulled by destruction and renumbers the rest: from [A, null, B], B moves from
// index 2 to 1. The frame lists hold raw pointers, so they are rebuilt here before the next frame
// walks them; the erase keeps creation order.
void Scene::CompactLists() {
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_sceneIndex = i;
    _updateList.clear();
    _lateUpdateList.clear();
    _fixedUpdateList.clear();
    for (Component* c : _components) {
        if (c->_frameCalls & kCallsUpdate) _updateList.push_back(c);
        if (c->_frameCalls & kCallsLateUpdate) _lateUpdateList.push_back(c);
        if (c->_frameCalls & kCallsFixedUpdate) _fixedUpdateList.push_back(c);
    }
}

// The whole frame, in order. Every subsystem runs at one of the FramePhase points below.
void Scene::Step(float realDeltaTime) {
    // Lookups through Scene::Active and Time during this frame must reach this scene.
    g_active = this;
    SceneTime& t = _time;
    t.frameCount += 1;
    t.unscaledDeltaTime = realDeltaTime;
    // A real step of 0.02 at time scale 0.5 gives 0.01. At scale 0 no scaled time passes and the
    // fixed accumulator does not grow, but Update and real-time waits still run.
    t.deltaTime = realDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += realDeltaTime;

    // 1. Input.
    RunPhase(FramePhase::Input);

    // 2. Fixed steps: each whole fixed step of scaled time, with a cap on the catch-up.
    t.fixedAccumulator += std::min(t.deltaTime, t.maximumDeltaTime);
    const double fixed = t.fixedDeltaTime;
    // With a fixed step of 0.02 and 0.05 accumulated, two steps run and about 0.01 is carried to
    // the next frame. The tolerance lets a sum that rounding left just short still count as a
    // whole step. The fixed step must be positive, or the loop would not end.
    while (t.fixedAccumulator >= fixed - 1e-7) {
        t.fixedAccumulator -= fixed;
        // While set, Time::deltaTime and Time::time answer with the fixed step and the fixed
        // clock, so the same code works in both kinds of update.
        t.inFixedStep = true;
        ForEachLive(_fixedUpdateList, [](Component& c) { c.FixedUpdate(); });
        RunPhase(FramePhase::FixedTweens);
        RunPhase(FramePhase::FixedPhysics);
        t.fixedTime += fixed;
        t.inFixedStep = false;
    }
    // The tolerance above can leave a tiny negative rest.
    if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;

    // 3. Start for the components that have not started, then Update for all in creation order.
    StartPending();
    ForEachLive(_updateList, [](Component& c) { c.Update(); });
    RunPhase(FramePhase::AfterUpdate);

    // 4. Routines and asynchronous procedures.
    _routines.ResumeFrame(t.frameCount, t.time, t.unscaledTime);

    // 5-6. Tweens, then animators (events and IK).
    RunPhase(FramePhase::Tweens);
    RunPhase(FramePhase::Animation);

    // 7. LateUpdate.
    ForEachLive(_lateUpdateList, [](Component& c) { c.LateUpdate(); });

    // 8. Rendering (systems exist only in the windowed build).
    RunPhase(FramePhase::Render);

    // 9. End-of-frame waits.
    _routines.ResumeEndOfFrame(t.frameCount);

    // 10. Deferred destruction.
    FlushDestroyed();
}

void Scene::Destroy(EngineObject* object, float delay) {
    if (!object || object->IsMarkedForDestruction()) return;
    if (delay > 0.0f) {
        // Keeps the id rather than the pointer, as the object may be gone before the delay ends.
        // The delay counts scaled time: asked for at 3.0 with 0.5, it falls due in the first flush
        // at or after 3.5.
        _delayedDestroy.push_back({_time.time + delay, object->id()});
        return;
    }
    Revision::BumpStructure();  // marked objects and components drop out of look-ups at once
    ++_componentSetVersion;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->scene() != this) return;
        // The whole hierarchy is marked, but only its root is queued, because DestroyNow takes the
        // children along.
        std::function<void(GameObject&)> mark = [&](GameObject& o) {
            o._markedForDestruction = true;
            for (const auto& c : o.components()) c->_markedForDestruction = true;
            for (Transform* child : o.transform().children()) mark(child->gameObject());
        };
        // Callbacks stop at once; OnDisable and OnDestroy come at the flush.
        mark(*go);
        _destroyQueue.push_back(go->id());
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("a transform cannot be destroyed on its own; destroy its object ({})", c->gameObject().Path());
            return;
        }
        c->_markedForDestruction = true;
        _destroyQueue.push_back(c->id());
    }
}

// Runs the callbacks and frees at once, without waiting for the end of the frame, so pointers to
// the object are invalid on return.
void Scene::DestroyImmediate(EngineObject* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (!dynamic_cast<Transform*>(c)) DestroyComponentNow(*c);
    }
    CompactLists();
}

void Scene::FlushDestroyed() {
    if (!_delayedDestroy.empty()) {
        std::vector<ObjectId> due;
        std::erase_if(_delayedDestroy, [&](const DelayedDestroy& d) {
            if (d.at > _time.time + 1e-9) return false;
            // Collected first and looked up by id afterwards; if the object is already gone, Find
            // gives null and Destroy ignores it. The rest join the queue and are freed in this
            // same flush.
            due.push_back(d.id);
            return true;
        });
        for (ObjectId id : due) Destroy(EngineObject::Find(id));
    }
    if (_destroyQueue.empty()) return;
    // OnDestroy may destroy more: keep going until the queue is empty.
    while (!_destroyQueue.empty()) {
        // Taken out of the member so that Destroy calls made by callbacks fill a fresh queue for
        // the next round.
        std::vector<ObjectId> queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (ObjectId id : queue) {
            EngineObject* object = EngineObject::Find(id);
            // Gone already, for instance as a child of an object freed earlier in this round.
            if (!object) continue;
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                DestroyComponentNow(*c);
            }
        }
    }
    CompactLists();
}

// Calls OnDisable and OnDestroy on a hierarchy, parents before children, without freeing anything.
// Refs are copied first because the callbacks may change the component and child lists.
void Scene::CallDestroyCallbacks(GameObject& object) {
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components()) components.emplace_back(c.get());
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (!c || c == &object.transform()) continue;
        _routines.StopAllOf(c);
        if (c->_enabledCalled) {
            // Cleared before the call so that OnDisable cannot run twice for one OnEnable.
            c->_enabledCalled = false;
            c->OnDisable();
        }
        if (c->_awoken) c->OnDestroy();
    }
    std::vector<Ref<GameObject>> children;
    for (Transform* child : object.transform().children()) children.emplace_back(&child->gameObject());
    for (const auto& ref : children) {
        if (GameObject* child = ref.Get()) CallDestroyCallbacks(*child);
    }
}

void Scene::DestroyNow(GameObject& object) {
    if (object.scene() != this) return;
    Ref<GameObject> ref(&object);
    object._markedForDestruction = true;
    CallDestroyCallbacks(object);
    // A callback may itself have destroyed this object, and then nothing is left to do.
    if (!ref) return;
    // Collect the hierarchy, detach it, then free every object of it.
    std::vector<GameObject*> doomed;
    // Collected after the callbacks, so that children they attached are freed too.
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        doomed.push_back(&o);
        for (Transform* child : o.transform().children()) collect(child->gameObject());
    };
    collect(object);
    object.transform().DetachFromParent();
    Revision::BumpStructure();
    ++_componentSetVersion;
    for (GameObject* o : doomed) {
        for (const auto& c : o->components()) {
            // The slot is nulled instead of erased, which keeps the _sceneIndex of other
            // components right until CompactLists.
            if (c->_sceneIndex < _components.size() && _components[c->_sceneIndex] == c.get())
                _components[c->_sceneIndex] = nullptr;
        }
    }
    for (GameObject* o : doomed) {
        // Read anew for each object, as an earlier removal may have moved it. The last object
        // fills the gap: removing index 1 of 5 moves the one at 4 to 1 and updates its index.
        std::size_t index = o->_sceneIndex;
        std::unique_ptr<GameObject> owned = std::move(_objects[index]);
        if (index + 1 != _objects.size()) {
            _objects[index] = std::move(_objects.back());
            _objects[index]->_sceneIndex = index;
        }
        _objects.pop_back();
        // The children are in the doomed list as well and are freed on their own turn.
        owned->transform()._children.clear();
        owned.reset();
    }
}

void Scene::DestroyComponentNow(Component& c) {
    // Taken first, because c must not be used once its entry is erased from the owner's list.
    GameObject& owner = c.gameObject();
    _routines.StopAllOf(&c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
    if (c._awoken) c.OnDestroy();
    if (c._sceneIndex < _components.size() && _components[c._sceneIndex] == &c) _components[c._sceneIndex] = nullptr;
    Revision::BumpStructure();
    ++_componentSetVersion;
    auto& list = owner._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    // Goes by storage order, which removals change, so with several matches the result need not be
    // the oldest object.
    for (const auto& o : _objects) {
        if (o->activeInHierarchy() && !o->IsMarkedForDestruction() && o->tag == tag) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : _objects) {
        if (o->activeInHierarchy() && !o->IsMarkedForDestruction() && o->tag == tag) out.push_back(o.get());
    }
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    // "Level/Tower/Gun" splits into the root name "Level" and the rest "Tower/Gun". If a root
    // matches but the rest is not found under it, other roots of the same name are still tried.
    // Inactive roots match too.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* root : _roots) {
        if (root->gameObject().name != first) continue;
        if (slash == std::string_view::npos) return &root->gameObject();
        if (Transform* t = root->Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Visits parents before their children, inactive objects included. The lists are walked directly,
// so f must not create, destroy or reparent objects.
void Scene::ForEachObject(const std::function<void(GameObject&)>& f) const {
    std::function<void(Transform&)> walk = [&](Transform& t) {
        f(t.gameObject());
        for (Transform* child : t.children()) walk(*child);
    };
    for (Transform* root : _roots) walk(*root);
}

void Scene::SendApplicationPause(bool paused) {
    for (std::size_t i = 0, n = _components.size(); i < n; ++i) {
        Component* c = _components[i];
        if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    }
}

void Destroy(EngineObject* object, float delay) {
    // Uses the object's own scene, which need not be the active one; an object that belongs to no
    // scene is left untouched.
    if (!object) return;
    Scene* scene = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(object)) scene = go->scene();
    if (auto* c = dynamic_cast<Component*>(object)) scene = c->scene();
    if (scene) scene->Destroy(object, delay);
}

// ---- Time --------------------------------------------------------------------------------------------------

float Time::deltaTime() {
    Scene* s = Scene::Active();
    if (!s) return 0.0f;
    // Inside a fixed step this is the fixed step length, so movement scaled by it stays right in
    // FixedUpdate.
    return s->time().inFixedStep ? s->time().fixedDeltaTime : s->time().deltaTime;
}
float Time::unscaledDeltaTime() {
    Scene* s = Scene::Active();
    return s ? s->time().unscaledDeltaTime : 0.0f;
}
float Time::fixedDeltaTime() {
    Scene* s = Scene::Active();
    // With no active scene a default step is returned instead of zero, so dividing by it still
    // works.
    return s ? s->time().fixedDeltaTime : 0.02f;
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    Scene* s = Scene::Active();
    if (!s) return 0.0;
    return s->time().inFixedStep ? s->time().fixedTime : s->time().time;
}
float Time::unscaledTime() {
    Scene* s = Scene::Active();
    return s ? static_cast<float>(s->time().unscaledTime) : 0.0f;
}
float Time::timeScale() {
    Scene* s = Scene::Active();
    return s ? s->time().timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, which stops scaled time. Step reads the scale at its start, so a
    // change made during a frame affects deltaTime from the next one.
    if (Scene* s = Scene::Active()) s->time().timeScale = std::max(0.0f, scale);
}
std::uint64_t Time::frameCount() {
    Scene* s = Scene::Active();
    return s ? s->time().frameCount : 0;
}
bool Time::inFixedTimeStep() {
    Scene* s = Scene::Active();
    return s && s->time().inFixedStep;
}

}  // namespace ik
