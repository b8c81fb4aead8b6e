#pragma once
// The part of a tween that knows its value: it reads the start value when the tween starts and writes the
// value for an eased progress on every update. A driver lives in the tween's own slot when it fits in
// kCapacity bytes (a float through a getter and a setter capturing a pointer each, a position shortcut),
// else in a second area of kExtendedCapacity bytes the pool keeps beside the slot (rotations, colours); only
// larger ones (paths, shakes) go to the heap. So the drivers of everyday tweens cost no allocation.
//
// A driver type D provides `bool Start()` and `bool Apply(float eased)`; both return false when the object the
// driver writes to is gone, and the tween then dies silently.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ik {

/// Type-erased storage for one tween's value driver.
class TweenDriver {
public:
    /// The bytes a driver may take and still be stored in the slot itself.
    static constexpr std::size_t kCapacity = 32;
    /// The bytes a driver may take and still be stored in the slot's extended area.
    static constexpr std::size_t kExtendedCapacity = 64;

    /// No driver.
    TweenDriver() = default;
    /// Not copyable: the driver may live in its slot's extended area.
    TweenDriver(const TweenDriver&) = delete;
    /// Not copyable.
    TweenDriver& operator=(const TweenDriver&) = delete;
    /// Destroys the stored driver.
    ~TweenDriver() { Reset(); }

    /// Stores a driver, replacing any earlier one; `extended` is the slot's extended area (kExtendedCapacity
    /// bytes, aligned for pointers), used when the driver does not fit inline.
    template <class D>
    void Emplace(D&& driver, std::byte* extended) {
        using T = std::decay_t<D>;
        static_assert(std::is_nothrow_destructible_v<T>);
        Reset();
        if constexpr (sizeof(T) <= kCapacity && alignof(T) <= alignof(void*)) {
            ::new (static_cast<void*>(_storage)) T(std::forward<D>(driver));
            _ops = &kInlineOps<T>;
        } else if constexpr (sizeof(T) <= kExtendedCapacity && alignof(T) <= alignof(void*)) {
            T* placed = ::new (static_cast<void*>(extended)) T(std::forward<D>(driver));
            ::new (static_cast<void*>(_storage)) T*(placed);
            _ops = &kExtendedOps<T>;
        } else {
            T* heap = new T(std::forward<D>(driver));
            ::new (static_cast<void*>(_storage)) T*(heap);
            _ops = &kHeapOps<T>;
        }
    }
    /// True when a driver is stored.
    bool HasDriver() const { return _ops != &kEmptyOps; }
    /// True when the stored driver lives on the heap.
    bool IsOnHeap() const { return _ops->onHeap; }
    /// Reads the start value; false when the driver's object is gone.
    bool Start() { return _ops->start(_storage); }
    /// Writes the value at an eased progress; false when the driver's object is gone.
    bool Apply(float eased) { return _ops->apply(_storage, eased); }
    /// Destroys the stored driver.
    void Reset() {
        _ops->destroy(_storage);
        _ops = &kEmptyOps;
    }

private:
    struct Ops {
        bool (*start)(void*);
        bool (*apply)(void*, float);
        void (*destroy)(void*);
        bool onHeap;
    };
    template <class T>
    static T& Inline(void* s) {
        return *std::launder(static_cast<T*>(s));
    }
    template <class T>
    static T& Outside(void* s) {
        return **static_cast<T**>(s);
    }
    // No driver (a timer): nothing to read or write. Having it saves every update a test for null.
    static constexpr Ops kEmptyOps{[](void*) { return true; }, [](void*, float) { return true; }, [](void*) {}, false};
    template <class T>
    static constexpr Ops kInlineOps{[](void* s) { return Inline<T>(s).Start(); },
                                    [](void* s, float e) { return Inline<T>(s).Apply(e); },
                                    [](void* s) { Inline<T>(s).~T(); }, false};
    template <class T>
    static constexpr Ops kExtendedOps{[](void* s) { return Outside<T>(s).Start(); },
                                      [](void* s, float e) { return Outside<T>(s).Apply(e); },
                                      [](void* s) { Outside<T>(s).~T(); }, false};
    template <class T>
    static constexpr Ops kHeapOps{[](void* s) { return Outside<T>(s).Start(); },
                                  [](void* s, float e) { return Outside<T>(s).Apply(e); },
                                  [](void* s) { delete *static_cast<T**>(s); }, true};

    // The operations come first: in a tween's slot they share the cache line of its timing.
    const Ops* _ops = &kEmptyOps;
    alignas(void*) std::byte _storage[kCapacity];
};

}  // namespace ik
