#pragma once
// A component: behaviour attached to a scene object. The scene calls its lifecycle operations in the order
// of the frame (see Scene::Step): Awake and OnEnable at creation, Start before its first Update, Update,
// LateUpdate, FixedUpdate at each fixed step, OnDisable and OnDestroy at the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace ik {

class GameObject;
class Transform;
class Scene;
class Collider;
struct ComponentType;
class Component;

/// Which of the per-frame operations (Update, LateUpdate, FixedUpdate) a component class has its own body
/// for: the scene calls each only on the components that have one.
enum FrameCall : std::uint8_t {
    kCallsUpdate = 1,
    kCallsLateUpdate = 2,
    kCallsFixedUpdate = 4,
    kCallsEveryFrameOperation = kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate
};

namespace detail {
/// Sets the frame calls of a component just made (before it is attached to an object).
void SetFrameCalls(Component& c, std::uint8_t calls);
}  // namespace detail

/// The frame calls of class T. A class (or one of its bases) that overrides an operation names its own
/// member there; one that does not still names Component's. When the member cannot be named from here
/// (overloaded, or not public) the operation counts as overridden, which only costs a call.
template <class T>
constexpr std::uint8_t FrameCallsOf() {
    using Plain = void (Component::*)();
    std::uint8_t calls = 0;
    constexpr bool updates = [] {
        if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), Plain>;
        return true;
    }();
    constexpr bool lateUpdates = [] {
        if constexpr (requires { &T::LateUpdate; }) return !std::is_same_v<decltype(&T::LateUpdate), Plain>;
        return true;
    }();
    constexpr bool fixedUpdates = [] {
        if constexpr (requires { &T::FixedUpdate; }) return !std::is_same_v<decltype(&T::FixedUpdate), Plain>;
        return true;
    }();
    if (updates) calls |= kCallsUpdate;
    if (lateUpdates) calls |= kCallsLateUpdate;
    if (fixedUpdates) calls |= kCallsFixedUpdate;
    return calls;
}

/// Base of every component.
class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override = default;

    /// The object this component sits on.
    GameObject& gameObject() const { return *_gameObject; }
    /// The object's transform.
    Transform& transform() const;
    /// The object's name.
    const std::string& name() const;
    /// The component's own switch.
    bool enabled() const { return _enabled; }
    /// Switches the component; OnEnable / OnDisable run when this changes "active and enabled".
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy (and not being destroyed).
    bool isActiveAndEnabled() const;
    /// The object's tag equals `tag`.
    bool CompareTag(std::string_view tag) const;
    /// The scene the object lives in (null for template prototypes).
    Scene* scene() const;
    /// The registered type of this component, or null when its class was never registered.
    const ComponentType* type() const;

    /// Lookups on the same object and its hierarchy.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Starts a step-wise routine owned by this component: it stops when the object is destroyed or
    /// deactivated. The routine runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine of this component.
    void StopRoutine(RoutineHandle handle);
    /// Stops every routine of this component.
    void StopAllRoutines();

    // Lifecycle callbacks, called by the scene.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Trigger contacts (other is the collider on the other object).
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    /// The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) {}
    /// The animator's inverse-kinematics pass of a layer.
    virtual void OnAnimatorIK(int layerIndex) {}

private:
    friend class GameObject;
    friend class Scene;
    template <class T>
    friend T* ComponentCast(Component* c);
    friend void detail::SetFrameCalls(Component& c, std::uint8_t calls);
    GameObject* _gameObject = nullptr;
    std::uint32_t _kind = 0;  // the class's small number for ComponentCast, 0 until first cast
    // What the scene calls every frame; every operation when the class was not known where it was made.
    std::uint8_t _frameCalls = kCallsEveryFrameOperation;
    bool _startQueued = false;  // waits in the scene's list for its Start
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not
    std::uint64_t _creationOrder = 0;
    std::size_t _sceneIndex = 0;  // position in the scene's component list
};

}  // namespace ik
