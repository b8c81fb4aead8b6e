#pragma once
// Step-wise routines and asynchronous procedures as C++20 coroutines.
//
//   Routine Blink(Ref<Light> light) {
//       while (light) { co_await WaitForSeconds(0.5f); light->Toggle(); }
//   }
//
// A routine runs at once up to its first wait, then resumes in the frame's routine phase (or at the end of
// the frame for EndOfFrame). It may await another Routine, which runs to completion inside it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ik {

class Scene;

/// The coroutine type of routines and asynchronous procedures.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// True when there is no coroutine or it has run to its end.
    bool Done() const { return !_handle || _handle.done(); }
    Handle handle() const { return _handle; }

    /// Awaiting a routine runs it inside the awaiting one until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {_handle}; }
    Awaiter operator co_await() const&& noexcept { return {_handle}; }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

/// Identifies a running routine so that it can be stopped; 0 is none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// What a suspended routine waits for.
enum class WaitKind { NextFrame, GameTime, RealTime, EndOfFrame, Until };

namespace detail {
/// Records the wait of the routine being resumed; implemented by the scheduler.
void SuspendCurrent(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> until);
}  // namespace detail

/// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::SuspendCurrent(h, WaitKind::NextFrame, 0.0, {}); }
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of scaled game time have passed.
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::SuspendCurrent(h, WaitKind::GameTime, seconds, {}); }
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of unscaled time have passed.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::SuspendCurrent(h, WaitKind::RealTime, seconds, {}); }
    void await_resume() const noexcept {}
};

/// Resumes at the end of the frame, after rendering.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::SuspendCurrent(h, WaitKind::EndOfFrame, 0.0, {}); }
    void await_resume() const noexcept {}
};

/// Resumes in the first routine phase where the condition holds (checked from the next frame on).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        detail::SuspendCurrent(h, WaitKind::Until, 0.0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

/// Starts an asynchronous procedure on the active scene: it is owned by no component and ends when its code
/// returns (it should hold only weak references and return when what it works on is gone).
RoutineHandle StartAsync(Routine routine);

}  // namespace ik
