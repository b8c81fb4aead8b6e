#pragma once
// A callable stored inside the object itself, without a heap allocation, when it fits in `Capacity` bytes
// (a lambda capturing a few pointers or references does). Larger callables still work: they go to the heap.
// Tweens keep their callbacks in these, so that creating a tween with callbacks costs no allocation.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ik {

template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

/// A move-only callable with small-buffer storage.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    /// An empty function.
    InlineFunction() = default;
    /// An empty function.
    InlineFunction(std::nullptr_t) {}
    /// Stores any callable with the signature.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> && std::is_invocable_r_v<R, F&, Args...>)
        InlineFunction(F&& f) {
        Emplace(std::forward<F>(f));
    }
    /// Takes over the other's callable; the other is left empty.
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    /// Takes over the other's callable; the other is left empty.
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    /// Not copyable: captures may be move-only.
    InlineFunction(const InlineFunction&) = delete;
    /// Not copyable.
    InlineFunction& operator=(const InlineFunction&) = delete;
    /// Destroys the stored callable.
    ~InlineFunction() { Reset(); }

    /// Replaces the stored callable.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, F&, Args...>) InlineFunction&
    operator=(F&& f) {
        Reset();
        Emplace(std::forward<F>(f));
        return *this;
    }
    /// Empties it.
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    /// Calls the stored callable; it must be set.
    R operator()(Args... args) { return _invoke(_storage, std::forward<Args>(args)...); }
    /// True when a callable is stored.
    explicit operator bool() const { return _invoke != nullptr; }
    /// True when the stored callable lives on the heap (it did not fit).
    bool IsOnHeap() const { return _onHeap; }
    /// Forgets the stored callable.
    void Reset() {
        if (_manage) _manage(_storage, nullptr);
        _invoke = nullptr;
        _manage = nullptr;
        _onHeap = false;
    }

    /// The bytes a callable may take and still be stored inline.
    static constexpr std::size_t kCapacity = Capacity;

private:
    using Invoke = R (*)(void*, Args&&...);
    // Moves the callable from `from` into `to`, or destroys it in `from` when `to` is null.
    using Manage = void (*)(void* from, void* to);

    template <class F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        }
        if constexpr (sizeof(D) <= Capacity && alignof(D) <= alignof(void*) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _invoke = [](void* s, Args&&... args) -> R {
                return (*std::launder(static_cast<D*>(s)))(std::forward<Args>(args)...);
            };
            _manage = [](void* from, void* to) {
                D* source = std::launder(static_cast<D*>(from));
                if (to) ::new (to) D(std::move(*source));
                source->~D();
            };
        } else {
            D* heap = new D(std::forward<F>(f));
            ::new (static_cast<void*>(_storage)) D*(heap);
            _onHeap = true;
            _invoke = [](void* s, Args&&... args) -> R { return (**static_cast<D**>(s))(std::forward<Args>(args)...); };
            _manage = [](void* from, void* to) {
                D** source = static_cast<D**>(from);
                if (to) {
                    ::new (to) D*(*source);
                } else {
                    delete *source;
                }
            };
        }
    }

    void MoveFrom(InlineFunction& other) {
        if (!other._invoke) return;
        other._manage(other._storage, _storage);
        _invoke = other._invoke;
        _manage = other._manage;
        _onHeap = other._onHeap;
        other._invoke = nullptr;
        other._manage = nullptr;
        other._onHeap = false;
    }

    alignas(void*) std::byte _storage[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
    Invoke _invoke = nullptr;
    Manage _manage = nullptr;
    bool _onHeap = false;
};

}  // namespace ik
