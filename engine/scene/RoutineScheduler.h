#pragma once
// Keeps the suspended routines of a scene and resumes them at the right point of the frame.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace ik {

class Component;

/// The routines of one scene.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine up to its first wait and keeps it if it did not end; owner may be null.
    RoutineHandle Start(Routine routine, Component* owner, std::uint64_t frame);
    /// Stops one routine (its coroutine frame is destroyed at once unless it is running).
    void Stop(RoutineHandle handle);
    /// Stops every routine that `owner` started.
    void StopAllOf(const Component* owner);
    /// Resumes routines whose wait is over: next-frame waits from an earlier frame, expired game- and
    /// real-time waits, conditions that hold. Owned routines whose owner is gone or inactive are dropped.
    void ResumeFrame(std::uint64_t frame, double gameTime, double realTime);
    /// Resumes end-of-frame waits.
    void ResumeEndOfFrame(std::uint64_t frame);
    /// Number of routines still waiting.
    std::size_t Count() const;
    /// Destroys every routine.
    void Clear();

    /// The scheduler resuming a routine right now (waits report to it).
    static RoutineScheduler* Current();
    void RecordWait(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> until);

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine root;
        std::coroutine_handle<> leaf;
        Ref<Component> owner;
        bool owned = false;
        bool stopped = false;
        WaitKind kind = WaitKind::NextFrame;
        std::uint64_t waitFrame = 0;
        double until = 0.0;
        std::function<bool()> condition;
    };

    void Resume(std::size_t index);
    bool OwnerGone(const Entry& e) const;
    void Compact();

    std::vector<std::unique_ptr<Entry>> _entries;
    std::uint64_t _nextId = 1;
    std::uint64_t _frame = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    Entry* _running = nullptr;
    int _resumeDepth = 0;
};

}  // namespace ik
