#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

// Loop ends and delays count as reached within this much time, so that frame times which add up to a loop's
// length in exact arithmetic (twelve frames of 1/60 s for 0.2 s) end it on that frame despite rounding.
constexpr float kTimeEpsilon = 1e-5f;

// Every manager that ever lived has an id; ids are never reused, so a handle outliving its scene reads none.
std::vector<TweenManager*>& Managers() {
    // Never destroyed, for the same reason as the component lists: a scene may outlive static teardown.
    static auto* managers = new std::vector<TweenManager*>{nullptr};
    return *managers;
}

constexpr std::uint8_t Bit(TweenCallback which) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(which));
}
constexpr std::size_t Index(TweenCallback which) { return static_cast<std::size_t>(which); }

}  // namespace

TweenManager::TweenManager(Scene&) {
    auto& managers = Managers();
    _id = static_cast<std::uint32_t>(managers.size());
    managers.push_back(this);
}

TweenManager::~TweenManager() {
    // Remaining tweens go without callbacks: the objects they would touch may be gone already. Drivers go
    // first, while the extended areas some of them live in still exist.
    for (std::uint32_t i = 0; i < _slotCount; ++i) SlotAt(i).driver.Reset();
    Managers()[_id] = nullptr;
}

TweenManager* TweenManager::Current() {
    Scene* scene = Scene::Active();
    return scene ? &scene->System<TweenManager>() : nullptr;
}

TweenManager* TweenManager::FromId(std::uint32_t id) {
    const auto& managers = Managers();
    return id < managers.size() ? managers[id] : nullptr;
}

void TweenManager::RunPhase(FramePhase phase, Scene& scene) {
    const SceneTime& t = scene.time();
    if (phase == FramePhase::FixedTweens) {
        // A fixed step stands for fixedDeltaTime of scaled time; in real time that is the step over the scale.
        const float unscaled = t.timeScale > 0.0f ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
        Update(UpdateType::Fixed, t.fixedDeltaTime, unscaled);
    } else if (phase == FramePhase::Tweens) {
        Update(UpdateType::Normal, t.deltaTime, t.unscaledDeltaTime);
    }
}

// ---- pool ---------------------------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::Resolve(TweenId id) {
    if (id.manager != _id || id.slot >= _slotCount) return nullptr;
    Slot& s = SlotAt(id.slot);
    if ((s.flags & (kAllocated | kKilled)) != kAllocated || ExtrasAt(id.slot).generation != id.generation)
        return nullptr;
    return &s;
}

const TweenManager::Slot* TweenManager::Resolve(TweenId id) const {
    return const_cast<TweenManager*>(this)->Resolve(id);
}

void TweenManager::SetDuration(Slot& s, float duration) {
    s.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    s.inverseDuration = s.duration > 0.0f ? 1.0f / s.duration : 0.0f;
}

std::uint32_t TweenManager::Allocate(float duration) {
    std::uint32_t i;
    if (!_free.empty()) {
        i = _free.back();
        _free.pop_back();
    } else {
        if (_slotCount == _blockCount * kBlockSize) {
            if (_blockCount == kMaxBlocks) {
                Log::Error("more than {} tweens at once: no more are made", kMaxBlocks * kBlockSize);
                return kNone;
            }
            _hot[_blockCount] = std::make_unique<Slot[]>(kBlockSize);
            _cold[_blockCount] = std::make_unique<Extras[]>(kBlockSize);
            ++_blockCount;
        }
        i = _slotCount++;
    }
    Slot& s = SlotAt(i);
    SetDuration(s, duration);
    s.position = 0.0f;
    s.delay = 0.0f;
    s.delayElapsed = 0.0f;
    s.flags = kAllocated;
    s.ease = Easing::kDefault;
    s.callbacks = 0;
    Extras& x = ExtrasAt(i);
    x.parent = kNone;
    x.target = {};
    x.overshoot = Easing::kDefaultOvershoot;
    x.loops = 1;
    x.completedLoops = 0;
    x.sequenceOpen = false;
    x.sequenceTime = 0.0f;
    x.lastStart = 0.0f;
    _pending.push_back(i);
    return i;
}

void TweenManager::Release(std::uint32_t i) {
    Slot& s = SlotAt(i);
    Extras& x = ExtrasAt(i);
    s.driver.Reset();
    for (TweenAction& action : x.callbacks) action.Reset();
    for (SequenceEntry& e : x.entries) {
        if (e.child == kNone) continue;
        Extras& cx = ExtrasAt(e.child);
        if (cx.parent != i) continue;
        Slot& c = SlotAt(e.child);
        if (c.flags & kListed) {
            // Still in a running list (it was added while waiting there): that list frees it when it passes.
            cx.parent = kNone;
            c.flags &= ~kInSequence;
        } else {
            Release(e.child);
        }
    }
    x.entries.clear();  // keeps its capacity for the slot's next sequence
    x.parent = kNone;
    s.flags = 0;
    s.callbacks = 0;
    _free.push_back(i);
}

TweenId TweenManager::CreateEmpty(float duration) {
    const std::uint32_t i = Allocate(duration);
    if (i == kNone) return {};
    return {_id, i, ExtrasAt(i).generation};
}

TweenId TweenManager::CreateSequence() {
    const std::uint32_t i = Allocate(0.0f);
    if (i == kNone) return {};
    Slot& s = SlotAt(i);
    s.flags |= kIsSequence;
    s.ease = Ease::Linear;  // a sequence's timeline always runs linearly
    return {_id, i, ExtrasAt(i).generation};
}

void TweenManager::MergePending() {
    if (_pending.empty()) return;
    for (std::uint32_t i : _pending) {
        Slot& s = SlotAt(i);
        if (!(s.flags & kAllocated)) continue;  // freed already (a sequence took its tweens along)
        if (s.flags & kKilled) {
            if (!(s.flags & (kInSequence | kListed))) Release(i);
        } else if (!(s.flags & (kInSequence | kListed))) {
            s.flags |= kListed;
            _running[ListOf(s)].push_back(i);
        }
    }
    _pending.clear();
}

// ---- the update pass ------------------------------------------------------------------------------------------

// Most updates of most tweens: started, past the delay, and not reaching the end of the loop. This reads only
// the tween's slot (and, for a bound tween, its target); anything else takes the full path, Advance.
[[gnu::always_inline]] inline bool TweenManager::StepWithinLoop(std::uint32_t i, Slot& s, float dt) {
    if ((s.flags & (kStarted | kIsSequence)) != kStarted || s.delayElapsed < s.delay) return false;
    const float position = s.position + dt;
    if (!(position < s.duration - kTimeEpsilon)) return false;
    const bool bound = (s.flags & kHasTarget) != 0;
    if (bound && !TargetAlive(ExtrasAt(i).target)) return false;
    s.position = position;
    float f = position * s.inverseDuration;
    if (s.flags & kBackward) f = 1.0f - f;
    float eased;
    switch (s.ease) {
        case Ease::OutQuad:
            eased = -f * (f - 2.0f);
            break;
        case Ease::Linear:
            eased = f;
            break;
        default:
            eased = Easing::Evaluate(s.ease, f, ExtrasAt(i).overshoot);
            break;
    }
    if (!s.driver.Apply(eased)) {
        KillSilently(i);
        return true;
    }
    if (s.callbacks & Bit(TweenCallback::Update)) {
        if (s.flags & kKilled) return true;
        Extras& x = ExtrasAt(i);
        if (bound && !TargetAlive(x.target)) {
            KillSilently(i);
            return true;
        }
        x.callbacks[Index(TweenCallback::Update)]();
    }
    return true;
}

// A tween killed during the pass after its turn stays in the list, flagged, until the list's next pass frees
// it: slots are only ever freed by the list holding them, so no index in a list can point at a reused slot.
//
// The plainest tweens (started, past their delay, playing forwards, unbound, on scaled time) in the middle of a
// loop are recognised by one test of their flags and updated right here; all others take StepWithinLoop or,
// at a loop's end, Advance.
void TweenManager::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    if (_updating) {
        Log::Error("tweens cannot be updated from inside a tween callback");
        return;
    }
    _updating = true;
    MergePending();
    auto& list = _running[static_cast<std::size_t>(type)];
    const std::uint16_t here = type == UpdateType::Fixed ? kFixedUpdate : 0;
    constexpr std::uint16_t kPlainMask = kInSequence | kFixedUpdate | kKilled | kPaused | kStarted | kIsSequence |
                                         kHasTarget | kBackward | kIgnoreTimeScale | kWaiting;
    const std::uint16_t plain = here | kStarted;
    // Nothing run from the pass adds to or removes from this list (new tweens wait in the pending list), so
    // its storage stays where it is.
    std::uint32_t* const ids = list.data();
    const std::size_t n = list.size();
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const std::uint32_t i = ids[r];
        Slot& s = SlotAt(i);
        if ((s.flags & kPlainMask) == plain) {
            const float position = s.position + deltaTime;
            if (position < s.duration - kTimeEpsilon) {
                s.position = position;
                const float f = position * s.inverseDuration;
                float eased = f;
                if (s.ease == Ease::OutQuad) [[likely]] {
                    eased = -f * (f - 2.0f);
                } else if (s.ease != Ease::Linear) {
                    eased = Easing::Evaluate(s.ease, f, ExtrasAt(i).overshoot);
                }
                const bool written = s.driver.Apply(eased);
                if (!written || (s.callbacks & Bit(TweenCallback::Update)) || (s.flags & kKilled)) [[unlikely]] {
                    if (!AfterPlainStep(i, s, written)) continue;
                }
                ids[w++] = i;
                continue;
            }
        }
        if (UpdateOne(i, s, here, deltaTime, unscaledDeltaTime)) ids[w++] = i;
    }
    list.resize(w);
    _updating = false;
}

// The rarer ends of a plain step: the driver's object is gone, there is an update callback, or the setter
// killed the tween. True when the tween stays in the list.
bool TweenManager::AfterPlainStep(std::uint32_t i, Slot& s, bool written) {
    if (!written) {
        KillSilently(i);
    } else if ((s.callbacks & Bit(TweenCallback::Update)) && !(s.flags & kKilled)) {
        ExtrasAt(i).callbacks[Index(TweenCallback::Update)]();
    }
    if (s.flags & kKilled) {
        Release(i);
        return false;
    }
    return true;
}

// Every case but the plainest; true when the tween stays in the list.
bool TweenManager::UpdateOne(std::uint32_t i, Slot& s, std::uint16_t here, float deltaTime, float unscaledDeltaTime) {
    if ((s.flags & (kInSequence | kFixedUpdate)) != here) {
        // Added to a sequence, or moved to the other update: it leaves this list.
        s.flags &= ~kListed;
        if (!(s.flags & kInSequence)) _pending.push_back(i);
        return false;
    }
    if (!(s.flags & (kKilled | kPaused))) {
        const float dt = (s.flags & kIgnoreTimeScale) ? unscaledDeltaTime : deltaTime;
        if (!StepWithinLoop(i, s, dt)) Advance(i, dt);
    }
    if (s.flags & kKilled) {
        Release(i);
        return false;
    }
    return true;
}

bool TweenManager::TargetAlive(ObjectId target) {
    const EngineObject* object = EngineObject::Find(target);
    return object && !object->IsMarkedForDestruction();
}

bool TweenManager::Alive(std::uint32_t i, std::uint32_t generation, std::uint8_t epoch) {
    const Slot& s = SlotAt(i);
    const Extras& x = ExtrasAt(i);
    if (x.generation != generation || x.epoch != epoch || (s.flags & kKilled)) return false;
    if ((s.flags & kHasTarget) && !TargetAlive(x.target)) {
        KillSilently(i);
        return false;
    }
    return true;
}

bool TweenManager::Fire(std::uint32_t i, TweenCallback which, std::uint32_t generation, std::uint8_t epoch) {
    if (!(SlotAt(i).callbacks & Bit(which))) return true;
    ExtrasAt(i).callbacks[Index(which)]();
    return Alive(i, generation, epoch);
}

// One step of one tween: the delay, the start, then the loops the time reaches. Time left over at the end of
// a loop goes into the next, so that a long frame ends every loop it spans, in order.
void TweenManager::Advance(std::uint32_t i, float dt) {
    Slot& s = SlotAt(i);
    Extras& x = ExtrasAt(i);
    const std::uint32_t generation = x.generation;
    const std::uint8_t epoch = x.epoch;
    if ((s.flags & kHasTarget) && !TargetAlive(x.target)) {
        KillSilently(i);
        return;
    }
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay - kTimeEpsilon) return;
        dt = std::max(0.0f, s.delayElapsed - s.delay);
        s.delayElapsed = s.delay;
    }
    s.flags &= ~kWaiting;
    if (!(s.flags & kStarted) && !Begin(i, generation, epoch)) return;

    s.position += dt;
    while (s.duration <= 0.0f || s.position >= s.duration - kTimeEpsilon) {
        const bool last = x.loops >= 0 && x.completedLoops + 1 >= x.loops;
        const float overflow = s.duration > 0.0f ? std::max(0.0f, s.position - s.duration) : 0.0f;
        s.position = s.duration;
        ++x.completedLoops;
        if (!ApplyCurrent(i) || !Alive(i, generation, epoch)) return;
        if (last) {
            Finish(i, generation, epoch);
            return;
        }
        if (!Fire(i, TweenCallback::StepComplete, generation, epoch)) return;
        NextLoop(i);
        if (s.duration <= 0.0f && x.loops < 0) break;  // an endless tween of no length ends one loop per update
        s.position = overflow;
    }
    if (!ApplyCurrent(i) || !Alive(i, generation, epoch)) return;
    Fire(i, TweenCallback::Update, generation, epoch);
}

bool TweenManager::Begin(std::uint32_t i, std::uint32_t generation, std::uint8_t epoch) {
    Slot& s = SlotAt(i);
    s.flags |= kStarted;
    if (s.flags & kIsSequence) {
        auto& entries = ExtrasAt(i).entries;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SequenceEntry& a, const SequenceEntry& b) { return a.start < b.start; });
        s.flags |= kLocked;
    } else if (!s.driver.Start()) {
        KillSilently(i);
        return false;
    }
    return Fire(i, TweenCallback::Start, generation, epoch);
}

bool TweenManager::ApplyCurrent(std::uint32_t i) {
    Slot& s = SlotAt(i);
    // The same product as the quick path, and exactly 1 at the end of the loop.
    float f = s.position < s.duration ? s.position * s.inverseDuration : 1.0f;
    const bool backward = (s.flags & kBackward) != 0;
    if (backward) f = 1.0f - f;
    if (s.flags & kIsSequence) {
        const float time = f >= 1.0f ? s.duration : f * s.duration;
        if (!backward) return SequenceForward(i, time);
        SequenceSeek(i, time);
        return true;
    }
    if (!s.driver.Apply(Easing::Evaluate(s.ease, f, ExtrasAt(i).overshoot))) {
        KillSilently(i);
        return false;
    }
    return true;
}

void TweenManager::Finish(std::uint32_t i, std::uint32_t generation, std::uint8_t epoch) {
    if (!Fire(i, TweenCallback::Update, generation, epoch)) return;
    if (!Fire(i, TweenCallback::StepComplete, generation, epoch)) return;
    Slot& s = SlotAt(i);
    if (s.flags & kInSequence) s.flags |= kFinished;
    if (!Fire(i, TweenCallback::Complete, generation, epoch)) return;
    if (!(s.flags & kInSequence)) KillNow(i);
}

void TweenManager::NextLoop(std::uint32_t i) {
    Slot& s = SlotAt(i);
    s.position = 0.0f;
    if (s.flags & kYoyo) {
        s.flags ^= kBackward;
        // Coming back to the start of a forward loop, the sequence's tweens play their loops afresh.
        if ((s.flags & kIsSequence) && !(s.flags & kBackward)) RewindChildren(i);
    } else if (s.flags & kIsSequence) {
        RewindChildren(i);
    }
}

void TweenManager::MarkKilled(std::uint32_t i) {
    Slot& s = SlotAt(i);
    s.flags |= kKilled;
    ++ExtrasAt(i).generation;
    if (s.flags & kIsSequence) {
        for (const SequenceEntry& e : ExtrasAt(i).entries) {
            if (e.child != kNone && !(SlotAt(e.child).flags & kKilled)) MarkKilled(e.child);
        }
    }
}

void TweenManager::KillSilently(std::uint32_t i) {
    if (SlotAt(i).flags & kKilled) return;
    MarkKilled(i);
}

void TweenManager::KillNow(std::uint32_t i) {
    Slot& s = SlotAt(i);
    if (s.flags & kKilled) return;
    MarkKilled(i);
    if (s.callbacks & Bit(TweenCallback::Kill)) ExtrasAt(i).callbacks[Index(TweenCallback::Kill)]();
}

// ---- operations -------------------------------------------------------------------------------------------------

bool TweenManager::IsPlaying(TweenId id) const {
    const Slot* s = Resolve(id);
    return s && !(s->flags & kPaused);
}

bool TweenManager::IsSequence(TweenId id) const {
    const Slot* s = Resolve(id);
    return s && (s->flags & kIsSequence);
}

void TweenManager::Kill(TweenId id, bool complete) {
    Slot* s = Resolve(id);
    if (!s) return;
    if (complete && !(s->flags & kInSequence)) {
        CompleteNow(id.slot);
    } else {
        KillNow(id.slot);
    }
}

void TweenManager::Complete(TweenId id) {
    Slot* s = Resolve(id);
    if (!s || (s->flags & kInSequence)) return;
    CompleteNow(id.slot);
}

void TweenManager::CompleteNow(std::uint32_t i) {
    Slot& s = SlotAt(i);
    Extras& x = ExtrasAt(i);
    if (s.flags & kCompleting) return;  // asked again from one of its own completion callbacks
    s.flags |= kCompleting;
    ++x.epoch;  // an update of this tween further up the stack stops here
    const std::uint32_t generation = x.generation;
    const std::uint8_t epoch = x.epoch;
    s.delayElapsed = std::max(s.delayElapsed, s.delay);
    s.flags &= ~kWaiting;
    if (!(s.flags & kStarted) && !Begin(i, generation, epoch)) return;
    // The last loop of a yoyo with an even count plays backwards; an endless tween ends its current loop.
    const bool endBackward =
        (s.flags & kYoyo) && (x.loops >= 0 ? x.loops % 2 == 0 && x.loops > 0 : (s.flags & kBackward) != 0);
    if ((s.flags & kIsSequence) && !endBackward && (s.flags & kBackward)) RewindChildren(i);
    s.flags = endBackward ? (s.flags | kBackward) : (s.flags & ~kBackward);
    s.position = s.duration;
    x.completedLoops = x.loops >= 0 ? std::max(x.loops, 1) : x.completedLoops + 1;
    if (!ApplyCurrent(i) || !Alive(i, generation, epoch)) return;
    Finish(i, generation, epoch);
}

void TweenManager::Pause(TweenId id) {
    if (Slot* s = Resolve(id)) s->flags |= kPaused;
}

void TweenManager::Play(TweenId id) {
    if (Slot* s = Resolve(id)) s->flags &= ~kPaused;
}

void TweenManager::ResetLoopState(std::uint32_t i) {
    Slot& s = SlotAt(i);
    Extras& x = ExtrasAt(i);
    s.position = 0.0f;
    s.delayElapsed = 0.0f;
    s.flags &= ~(kBackward | kFinished);
    if (s.delay > 0.0f) s.flags |= kWaiting;
    x.completedLoops = 0;
    x.sequenceTime = 0.0f;
    x.sequenceOpen = false;
}

void TweenManager::Restart(TweenId id) {
    Slot* s = Resolve(id);
    if (!s || (s->flags & kInSequence)) return;
    ++ExtrasAt(id.slot).epoch;
    s->flags &= ~kPaused;
    if (!(s->flags & kStarted)) {
        ResetLoopState(id.slot);
        return;
    }
    if (s->flags & kIsSequence) {
        RewindChildren(id.slot);
        ResetLoopState(id.slot);
        return;
    }
    ResetLoopState(id.slot);
    if (!s->driver.Apply(0.0f)) KillSilently(id.slot);
}

// Killing runs kill callbacks, which may make or kill tweens: the lists are walked by index up to their size
// at the start (new tweens only ever join the end of the pending list), and each tween is checked again just
// before it is killed.
template <class Match>
int TweenManager::KillMatching(Match&& match, bool complete) {
    int count = 0;
    auto visit = [&](const std::vector<std::uint32_t>& list, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t i = list[k];
            const Slot& s = SlotAt(i);
            if ((s.flags & (kAllocated | kKilled | kInSequence)) != kAllocated || !match(i, s)) continue;
            Kill({_id, i, ExtrasAt(i).generation}, complete);
            ++count;
        }
    };
    const std::size_t normal = _running[0].size();
    const std::size_t fixed = _running[1].size();
    const std::size_t pending = _pending.size();
    visit(_running[0], normal);
    visit(_running[1], fixed);
    visit(_pending, pending);
    return count;
}

int TweenManager::KillAll(ObjectId target, bool complete) {
    if (target.IsNone()) return 0;
    return KillMatching(
        [&](std::uint32_t i, const Slot& s) { return (s.flags & kHasTarget) && ExtrasAt(i).target == target; },
        complete);
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](std::uint32_t, const Slot&) { return true; }, complete);
}

int TweenManager::DropBoundTo(std::span<const ObjectId> targets) {
    if (targets.empty()) return 0;
    int count = 0;
    auto visit = [&](const std::vector<std::uint32_t>& list) {
        for (const std::uint32_t i : list) {
            const Slot& s = SlotAt(i);
            if ((s.flags & (kAllocated | kKilled | kHasTarget)) != (kAllocated | kHasTarget)) continue;
            if (!std::binary_search(targets.begin(), targets.end(), ExtrasAt(i).target, ObjectIdLess)) continue;
            KillSilently(i);
            ++count;
        }
    };
    // Marking a tween killed leaves the lists as they are; the updates release the slots.
    visit(_running[0]);
    visit(_running[1]);
    visit(_pending);
    return count;
}

// ---- options ----------------------------------------------------------------------------------------------------

void TweenManager::SetEase(TweenId id, Ease ease, float overshoot) {
    Slot* s = Resolve(id);
    if (!s || (s->flags & kIsSequence)) return;
    s->ease = static_cast<std::size_t>(ease) < static_cast<std::size_t>(Ease::Count) ? ease : Easing::kDefault;
    ExtrasAt(id.slot).overshoot = overshoot;
}

void TweenManager::SetLoops(TweenId id, int loops, LoopType type) {
    Slot* s = Resolve(id);
    if (!s) return;
    Extras& x = ExtrasAt(id.slot);
    if ((s->flags & kInSequence) && (SlotAt(x.parent).flags & kLocked)) return;
    x.loops = loops < 0 ? -1 : std::max(1, loops);
    s->flags = type == LoopType::Yoyo ? (s->flags | kYoyo) : (s->flags & ~kYoyo);
}

void TweenManager::SetDelay(TweenId id, float seconds) {
    Slot* s = Resolve(id);
    if (!s || (s->flags & kInSequence)) return;
    s->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    if (s->delayElapsed < s->delay) s->flags |= kWaiting;
}

void TweenManager::SetUpdate(TweenId id, UpdateType type) {
    if (Slot* s = Resolve(id))
        s->flags = type == UpdateType::Fixed ? (s->flags | kFixedUpdate) : (s->flags & ~kFixedUpdate);
}

void TweenManager::SetIgnoreTimeScale(TweenId id, bool ignore) {
    if (Slot* s = Resolve(id)) s->flags = ignore ? (s->flags | kIgnoreTimeScale) : (s->flags & ~kIgnoreTimeScale);
}

void TweenManager::SetTarget(TweenId id, ObjectId target) {
    Slot* s = Resolve(id);
    if (!s) return;
    ExtrasAt(id.slot).target = target;
    s->flags = target.IsNone() ? (s->flags & ~kHasTarget) : (s->flags | kHasTarget);
}

// ---- queries ----------------------------------------------------------------------------------------------------

float TweenManager::Duration(TweenId id, bool includeLoops) const {
    const Slot* s = Resolve(id);
    if (!s) return 0.0f;
    if (!includeLoops) return s->duration;
    const int loops = ExtrasAt(id.slot).loops;
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return s->delay + s->duration * static_cast<float>(loops);
}

float TweenManager::Elapsed(TweenId id) const {
    const Slot* s = Resolve(id);
    return s ? s->position : 0.0f;
}

int TweenManager::CompletedLoops(TweenId id) const { return Resolve(id) ? ExtrasAt(id.slot).completedLoops : 0; }

ObjectId TweenManager::Target(TweenId id) const { return Resolve(id) ? ExtrasAt(id.slot).target : ObjectId{}; }

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const auto* list : {&_running[0], &_running[1], &_pending}) {
        for (std::uint32_t i : *list) {
            const Slot& s = SlotAt(i);
            const bool here = list == &_pending ? !(s.flags & kListed) : (s.flags & kListed) != 0;
            if ((s.flags & (kAllocated | kKilled | kInSequence)) == kAllocated && here) ++count;
        }
    }
    return count;
}

// ---- sequences --------------------------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::OpenSequence(TweenId sequence) {
    Slot* s = Resolve(sequence);
    if (!s || !(s->flags & kIsSequence)) return nullptr;
    if (s->flags & (kLocked | kInSequence)) {
        Log::Warning("a sequence cannot change once it has started or has been put into another sequence");
        return nullptr;
    }
    return s;
}

float TweenManager::ChildSpan(std::uint32_t child) {
    const Slot& c = SlotAt(child);
    const int loops = ExtrasAt(child).loops;
    return c.delay + c.duration * (loops < 0 ? 1.0f : static_cast<float>(loops));
}

bool TweenManager::SequenceAdd(TweenId sequence, SequencePlacement placement, float atTime, TweenId tween) {
    Slot* s = OpenSequence(sequence);
    if (!s) return false;
    Slot* c = Resolve(tween);
    if (!c || tween == sequence) {
        Log::Warning("only a live tween other than the sequence itself can be put into a sequence");
        return false;
    }
    if (c->flags & (kStarted | kInSequence)) {
        Log::Warning("a tween that has started or is in a sequence already cannot be put into a sequence");
        return false;
    }
    Extras& cx = ExtrasAt(tween.slot);
    if (cx.loops < 0) Log::Warning("a tween with endless loops plays its loop once inside a sequence");
    Extras& x = ExtrasAt(sequence.slot);
    float start = 0.0f;
    switch (placement) {
        case SequencePlacement::Append:
            start = s->duration;
            break;
        case SequencePlacement::Join:
            start = x.lastStart;
            break;
        case SequencePlacement::Insert:
            start = std::isfinite(atTime) ? std::max(0.0f, atTime) : 0.0f;
            break;
    }
    x.lastStart = start;
    c->flags |= kInSequence;
    cx.parent = sequence.slot;
    SetDuration(*s, std::max(s->duration, start + ChildSpan(tween.slot)));
    SequenceEntry& e = x.entries.emplace_back();
    e.start = start;
    e.child = tween.slot;
    e.generation = tween.generation;
    return true;
}

bool TweenManager::SequenceAddInterval(TweenId sequence, float seconds) {
    Slot* s = OpenSequence(sequence);
    if (!s) return false;
    if (std::isfinite(seconds) && seconds > 0.0f) SetDuration(*s, s->duration + seconds);
    return true;
}

TweenManager::SequenceEntry* TweenManager::AddSequenceEntry(TweenId sequence, float atTime) {
    Slot* s = OpenSequence(sequence);
    if (!s) return nullptr;
    const float at = atTime < 0.0f || !std::isfinite(atTime) ? s->duration : atTime;
    SetDuration(*s, std::max(s->duration, at));
    SequenceEntry& e = ExtrasAt(sequence.slot).entries.emplace_back();
    e.start = at;
    return &e;
}

// Plays the timeline forward to `to`: callbacks whose time is passed fire, tweens that have begun advance by
// the time they spent inside the step. Entries are in start order, so a long step keeps their order.
bool TweenManager::SequenceForward(std::uint32_t i, float to) {
    Extras& x = ExtrasAt(i);
    const std::uint32_t generation = x.generation;
    const std::uint8_t epoch = x.epoch;
    const float from = x.sequenceTime;
    const bool inclusive = !x.sequenceOpen;
    x.sequenceOpen = true;
    x.sequenceTime = to;
    for (std::size_t k = 0; k < x.entries.size(); ++k) {
        SequenceEntry& e = x.entries[k];
        if (e.start > to) break;
        if (e.child == kNone) {
            if (inclusive ? e.start >= from : e.start > from) {
                if (e.callback) e.callback();
                if (!Alive(i, generation, epoch)) return false;
            }
            continue;
        }
        if (ExtrasAt(e.child).generation != e.generation || (SlotAt(e.child).flags & (kKilled | kFinished))) continue;
        Advance(e.child, to - std::max(from, e.start));
        if (!Alive(i, generation, epoch)) return false;
    }
    return true;
}

// Puts every tween of the timeline at its value for `time`, without callbacks (yoyo loops playing back).
// Tweens not reached yet take their start values first, the last ones first; then the reached ones take
// their values in timeline order, so that where several drive one value the latest to have begun wins.
void TweenManager::SequenceSeek(std::uint32_t i, float time) {
    Extras& x = ExtrasAt(i);
    x.sequenceTime = time;
    const std::size_t n = x.entries.size();
    auto live = [&](const SequenceEntry& e) {
        return e.child != kNone && ExtrasAt(e.child).generation == e.generation && !(SlotAt(e.child).flags & kKilled);
    };
    for (std::size_t k = n; k-- > 0;) {
        const SequenceEntry& e = x.entries[k];
        if (time < e.start && live(e)) SeekChild(e.child, 0.0f);
    }
    for (std::size_t k = 0; k < n; ++k) {
        const SequenceEntry& e = x.entries[k];
        if (time >= e.start && live(e)) SeekChild(e.child, std::min(time - e.start, ChildSpan(e.child)));
    }
}

void TweenManager::SeekChild(std::uint32_t child, float local) {
    Slot& c = SlotAt(child);
    if (!(c.flags & kStarted)) return;  // never reached: its value was never touched
    const int loopCount = ExtrasAt(child).loops;
    const int loops = loopCount < 0 ? 1 : std::max(1, loopCount);
    const float t = std::max(0.0f, local - c.delay);
    int loop = loops - 1;
    float f = 1.0f;
    if (c.duration > 0.0f) {
        loop = std::min(static_cast<int>(std::floor(t * c.inverseDuration)), loops - 1);
        f = std::min(1.0f, (t - static_cast<float>(loop) * c.duration) * c.inverseDuration);
    }
    if ((c.flags & kYoyo) && loop % 2 == 1) f = 1.0f - f;
    if (c.flags & kIsSequence) {
        SequenceSeek(child, f * c.duration);
    } else if (!c.driver.Apply(Easing::Evaluate(c.ease, f, ExtrasAt(child).overshoot))) {
        KillSilently(child);
    }
}

// Back to the start of the timeline for a new loop: the tweens take their start values again, the last ones
// first, so that where two tweens drive the same value the earlier one's start wins.
void TweenManager::RewindChildren(std::uint32_t i) {
    Extras& x = ExtrasAt(i);
    for (std::size_t k = x.entries.size(); k-- > 0;) {
        const SequenceEntry& e = x.entries[k];
        if (e.child == kNone) continue;
        Slot& c = SlotAt(e.child);
        if (ExtrasAt(e.child).generation != e.generation || (c.flags & kKilled)) continue;
        if (c.flags & kIsSequence) {
            if (c.flags & kStarted) RewindChildren(e.child);
        } else if ((c.flags & kStarted) && !c.driver.Apply(0.0f)) {
            KillSilently(e.child);
            continue;
        }
        ResetLoopState(e.child);
    }
    x.sequenceTime = 0.0f;
    x.sequenceOpen = false;
}

}  // namespace ik
