#pragma once
// Engine objects and the weak references game code keeps to them. Every scene object, component and asset
// takes a slot in one registry; a reference is the slot's index plus the version the slot had, so it reads as
// none as soon as the object is really destroyed and its slot moves on to a new version.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ik {

/// A generational id: slot index (0 is none) and the slot's version.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t version = 0;
    friend constexpr bool operator==(const ObjectId&, const ObjectId&) = default;
    /// True for the empty id.
    constexpr bool IsNone() const { return index == 0; }
};

class EngineObject;

namespace detail {
/// One slot of the object registry: the object in it and the version references must hold to reach it.
struct ObjectSlot {
    EngineObject* object = nullptr;
    std::uint32_t version = 1;
};
/// The registry's slots as they stand (slot 0 stays empty); kept here so that a look-up is a few loads.
inline const ObjectSlot* g_objectSlots = nullptr;
inline std::size_t g_objectSlotCount = 0;
}  // namespace detail

/// Base of everything game code may refer to: scene objects, components and assets.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    /// The object's generational id.
    ObjectId id() const { return _id; }
    /// True once Destroy was called (the object lives on until the end of the frame).
    bool IsMarkedForDestruction() const { return _markedForDestruction; }

    /// The live object with this id, or null.
    static EngineObject* Find(ObjectId id) {
        if (id.index == 0 || id.index >= detail::g_objectSlotCount) return nullptr;
        const detail::ObjectSlot& slot = detail::g_objectSlots[id.index];
        return slot.version == id.version ? slot.object : nullptr;
    }

protected:
    friend class Scene;
    friend class GameObject;
    bool _markedForDestruction = false;

private:
    ObjectId _id;
};

/// A weak reference to an engine object of type T: reads as none once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _id(object ? static_cast<const EngineObject*>(object)->id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null when none or destroyed.
    T* Get() const { return static_cast<T*>(EngineObject::Find(_id)); }
    /// The object; it must be alive.
    T* operator->() const {
        T* object = Get();
        assert(object && "dereferencing a reference to a destroyed or missing object");
        return object;
    }
    T& operator*() const { return *operator->(); }
    /// True while the object is alive.
    explicit operator bool() const { return Get() != nullptr; }
    /// True while the object is alive.
    bool IsAlive() const { return Get() != nullptr; }
    /// The id this reference holds (not cleared on destruction).
    ObjectId id() const { return _id; }
    /// Forgets the object.
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId _id;
};

/// Number of live engine objects (for tests and the headless report).
std::size_t LiveEngineObjectCount();

}  // namespace ik
