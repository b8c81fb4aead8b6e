/*
 * Runs coroutines in steps and keeps the suspended ones until their wait is over. Start and the
 * two frame functions go through Resume, which publishes the entry being run; an awaited wait
 * object then calls SuspendCurrent, which finds the scheduler through g_current and stores the
 * wait in that entry. Stopping only sets a flag, and Compact frees flagged entries once no routine
 * is being resumed, because a coroutine frame must not be destroyed while it runs.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {
RoutineScheduler* g_current = nullptr;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A finished child passes control straight to the routine awaiting it, within the same resume
    // call. With no awaiting routine, the no-op coroutine returns control to Resume.
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

// Rethrows to learn the type, logs and swallows it. The coroutine then reaches its final suspend,
// so an awaiting parent carries on as if the child had returned.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

void detail::SuspendCurrent(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> until) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    assert(scheduler && "a routine waited outside the scheduler; start it with StartRoutine or StartAsync");
    scheduler->RecordWait(leaf, kind, seconds, std::move(until));
}

RoutineHandle StartAsync(Routine routine) {
    Scene* scene = Scene::Active();
    assert(scene && "StartAsync needs an active scene");
    return scene->routines().Start(std::move(routine), nullptr, scene->time().frameCount);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner, std::uint64_t frame) {
    if (routine.Done()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = _nextId++;
    // Read before the move below, which leaves the routine's handle empty.
    entry->leaf = routine.handle();
    entry->root = std::move(routine);
    entry->owner = owner;
    // Kept apart from the Ref, which reads as null both for no owner and for a destroyed one; only
    // the second must end the routine.
    entry->owned = owner != nullptr;
    _frame = frame;
    RoutineHandle handle{entry->id};
    _entries.push_back(std::move(entry));
    Resume(_entries.size() - 1);
    if (_resumeDepth == 0) Compact();
    return handle;
}

void RoutineScheduler::RecordWait(std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                                  std::function<bool()> until) {
    assert(_running && "wait recorded with no running routine");
    _running->leaf = leaf;
    // With _gameTime at 2.0, a wait of 0.5 game seconds sets until to 2.5. A next-frame wait made
    // in frame 7 stores 7 and is ready in frame 8, as 7 < 8.
    _running->kind = kind;
    _running->waitFrame = _frame;
    _running->condition = std::move(until);
    if (kind == WaitKind::GameTime) _running->until = _gameTime + seconds;
    if (kind == WaitKind::RealTime) _running->until = _realTime + seconds;
}

void RoutineScheduler::Resume(std::size_t index) {
    // Entries live on the heap, so this pointer stays good when the routine starts others and
    // _entries grows. The previous values are restored because such a nested Start resumes inside
    // this call.
    Entry* entry = _entries[index].get();
    Entry* previousRunning = _running;
    RoutineScheduler* previousCurrent = g_current;
    _running = entry;
    g_current = this;
    ++_resumeDepth;
    entry->leaf.resume();
    --_resumeDepth;
    g_current = previousCurrent;
    _running = previousRunning;
    if (entry->root.Done()) entry->stopped = true;
}

bool RoutineScheduler::OwnerGone(const Entry& e) const {
    if (!e.owned) return false;
    Component* owner = e.owner.Get();
    // An inactive object ends its routines for good rather than pausing them. Disabling just the
    // component does not, since its enabled flag is not checked.
    return owner == nullptr || owner->IsMarkedForDestruction() || owner->gameObject().IsMarkedForDestruction() ||
           !owner->gameObject().activeInHierarchy();
}

void RoutineScheduler::ResumeFrame(std::uint64_t frame, double gameTime, double realTime) {
    _frame = frame;
    _gameTime = gameTime;
    _realTime = realTime;
    // Routines started while resuming wait for a later frame: only the ones present now are looked at.
    std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (e.stopped) continue;
        if (OwnerGone(e)) {
            e.stopped = true;
            continue;
        }
        bool ready = false;
        switch (e.kind) {
            case WaitKind::NextFrame:
                ready = e.waitFrame < frame;
                break;
            case WaitKind::GameTime:
                ready = gameTime >= e.until - 1e-9;
                break;
            case WaitKind::RealTime:
                ready = realTime >= e.until - 1e-9;
                break;
            case WaitKind::Until:
                // An empty condition counts as met.
                ready = e.waitFrame < frame && (!e.condition || e.condition());
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        if (ready) Resume(i);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame(std::uint64_t frame) {
    _frame = frame;
    std::size_t count = _entries.size();
    // A routine that waits for the end of frame again while resumed here is not visited twice; it
    // runs at the end of the next frame.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (e.stopped || e.kind != WaitKind::EndOfFrame) continue;
        if (OwnerGone(e)) {
            e.stopped = true;
            continue;
        }
        Resume(i);
    }
    Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // Ids start at 1, so an empty handle matches nothing, and neither does one whose routine has
    // ended and been removed.
    for (auto& e : _entries) {
        if (e->id == handle.id) e->stopped = true;
    }
    if (_resumeDepth == 0) Compact();
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (auto& e : _entries) {
        if (e->owned && e->owner.Get() == owner) e->stopped = true;
    }
    if (_resumeDepth == 0) Compact();
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::Compact() {
    if (_resumeDepth != 0) return;
    std::erase_if(_entries, [](const auto& e) { return e->stopped; });
}

void RoutineScheduler::Clear() {
    for (auto& e : _entries) e->stopped = true;
    // The list is emptied before the frames are destroyed, so destructors of their locals that
    // call back into the scheduler find no entries.
    auto entries = std::move(_entries);
    _entries.clear();
    entries.clear();
}

}  // namespace ik
