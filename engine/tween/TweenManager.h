#pragma once
// The tweens of one scene. Tweens live in slots of a pool that grows in blocks and never shrinks, so that
// after a warm-up creating, updating and finishing tweens allocates nothing: a slot holds the timing, the
// value driver and (in a parallel block) the callbacks, all inline. Handles name a slot by index and
// generation; a killed tween's slot moves on to a new generation, so old handles read as inactive.
//
// Each update pass walks the running tweens in creation order. Tweens created during a pass (from a
// callback) wait in a pending list until the next pass of their update kind; a tween killed during a pass is
// flagged at once and never advanced again, and its slot is freed after the pass.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"
#include "engine/tween/TweenDriver.h"
#include "engine/tween/TweenOptions.h"

namespace ik {

class Scene;

/// Names one tween: its manager, its slot and the slot's generation. Manager 0 is none.
struct TweenId {
    std::uint32_t manager = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    /// True for the empty id.
    constexpr bool IsNone() const { return manager == 0; }
    /// Same manager, slot and generation.
    friend constexpr bool operator==(const TweenId&, const TweenId&) = default;
};

/// The callbacks a tween can have.
enum class TweenCallback : std::uint8_t { Start, Update, StepComplete, Complete, Kill, Count };

/// A tween callback: any callable taking nothing, stored inline up to 32 bytes of captures.
using TweenAction = InlineFunction<void(), 32>;

/// Where a tween goes in a sequence.
enum class SequencePlacement : std::uint8_t {
    Append,  ///< after everything added so far
    Join,    ///< at the same time as the tween added last
    Insert,  ///< at a given time
};

/// The per-scene system that owns and advances every tween.
class TweenManager final : public SceneSystem {
public:
    /// The frame points it runs at: each fixed step, and once per frame after the routines.
    static constexpr FramePhase kPhases[] = {FramePhase::FixedTweens, FramePhase::Tweens};

    /// The manager of a scene (made by Scene::System).
    explicit TweenManager(Scene& scene);
    /// Drops every tween without callbacks.
    ~TweenManager() override;
    /// Not copyable: handles name it by id.
    TweenManager(const TweenManager&) = delete;
    /// Not copyable.
    TweenManager& operator=(const TweenManager&) = delete;

    /// The manager of the active scene, made on first use; null when there is no scene.
    static TweenManager* Current();
    /// The manager with this id, or null once its scene is gone.
    static TweenManager* FromId(std::uint32_t id);
    /// This manager's id (what tween ids carry).
    std::uint32_t managerId() const { return _id; }

    /// Runs the physics-update tweens at each fixed step and the normal ones once per frame.
    void RunPhase(FramePhase phase, Scene& scene) override;
    /// Advances every running tween of one update kind; tweens that ignore the time scale get the unscaled
    /// time. The scene calls this; benchmarks and tests may call it directly, but not from a tween callback.
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

    /// A new tween of `duration` seconds writing through `driver`; it starts at its first update.
    template <class D>
    TweenId Create(D&& driver, float duration) {
        const std::uint32_t i = Allocate(duration);
        if (i == kNone) return {};
        SlotAt(i).driver.Emplace(std::forward<D>(driver), ExtrasAt(i).driverArea);
        return {_id, i, ExtrasAt(i).generation};
    }
    /// A new tween without a value (a timer for its callbacks).
    TweenId CreateEmpty(float duration);
    /// A new, empty sequence.
    TweenId CreateSequence();

    /// True while the tween exists (not killed, not completed).
    bool IsActive(TweenId id) const { return Resolve(id) != nullptr; }
    /// True while the tween exists and is not paused.
    bool IsPlaying(TweenId id) const;
    /// True when the tween is a sequence.
    bool IsSequence(TweenId id) const;
    /// Stops the tween; with `complete` it first jumps to its end and completes.
    void Kill(TweenId id, bool complete);
    /// Jumps to the end of the last loop (an endless tween: of the current loop) and completes.
    void Complete(TweenId id);
    /// Holds the tween where it is.
    void Pause(TweenId id);
    /// Resumes a paused tween.
    void Play(TweenId id);
    /// Goes back to before the delay, puts the start value back and plays; the start values already read
    /// are kept and the start callback does not run again.
    void Restart(TweenId id);
    /// Kills every tween bound to `target` (not those inside sequences); returns how many.
    int KillAll(ObjectId target, bool complete);
    /// Kills every tween; returns how many.
    int KillAll(bool complete);
    /// Drops every tween bound to one of `targets` without a callback, as the destruction of its target does
    /// (an object parked for reuse); returns how many. `targets` is sorted by ObjectIdLess.
    int DropBoundTo(std::span<const ObjectId> targets);
    /// The order DropBoundTo wants its targets in: by slot index, then version.
    static bool ObjectIdLess(ObjectId a, ObjectId b) {
        return a.index != b.index ? a.index < b.index : a.version < b.version;
    }

    /// The ease and the back eases' overshoot (sequences keep running linearly).
    void SetEase(TweenId id, Ease ease, float overshoot);
    /// The number of loops (-1 endless, 0 counts as 1) and how each new loop begins.
    void SetLoops(TweenId id, int loops, LoopType type);
    /// Seconds to wait before starting (not for tweens already in a sequence).
    void SetDelay(TweenId id, float seconds);
    /// Which update advances it; a running tween changes over when its present update next passes it.
    void SetUpdate(TweenId id, UpdateType type);
    /// Advance by real time rather than scaled game time.
    void SetIgnoreTimeScale(TweenId id, bool ignore);
    /// Binds the tween to an object (none unbinds it).
    void SetTarget(TweenId id, ObjectId target);
    /// Sets or clears one callback.
    template <class F>
    void SetCallback(TweenId id, TweenCallback which, F&& f) {
        Slot* s = Resolve(id);
        if (!s) return;
        TweenAction& action = ExtrasAt(id.slot).callbacks[static_cast<std::size_t>(which)];
        action = std::forward<F>(f);
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(which));
        s->callbacks = action ? (s->callbacks | bit) : (s->callbacks & ~bit);
    }

    /// Adds a tween to a sequence that has not started; the tween must not have started or be in another
    /// sequence. Returns false (and logs) when it cannot be added.
    bool SequenceAdd(TweenId sequence, SequencePlacement placement, float atTime, TweenId tween);
    /// Adds a pause at the end of a sequence.
    bool SequenceAddInterval(TweenId sequence, float seconds);
    /// Adds a callback at a time of a sequence (negative: at its end).
    template <class F>
    bool SequenceAddCallback(TweenId sequence, float atTime, F&& f) {
        SequenceEntry* entry = AddSequenceEntry(sequence, atTime);
        if (!entry) return false;
        entry->callback = std::forward<F>(f);
        return true;
    }

    /// Seconds of one loop (with `includeLoops`, of all loops plus the delay; endless is infinite).
    float Duration(TweenId id, bool includeLoops) const;
    /// Seconds played in the current loop.
    float Elapsed(TweenId id) const;
    /// Loops finished so far.
    int CompletedLoops(TweenId id) const;
    /// The object the tween is bound to (none when unbound).
    ObjectId Target(TweenId id) const;

    /// Tweens alive and not inside a sequence (running, paused or waiting for their first update).
    std::size_t ActiveCount() const;
    /// Slots the pool holds (grows in blocks, never shrinks).
    std::size_t SlotCapacity() const { return static_cast<std::size_t>(_blockCount) * kBlockSize; }

private:
    static constexpr std::uint32_t kBlockBits = 9;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
    // Blocks sit in fixed arrays, so that finding a slot is one load and no callback can move the arrays.
    static constexpr std::uint32_t kMaxBlocks = 4096;
    static constexpr std::uint32_t kNone = 0xffffffffu;

    enum Flags : std::uint16_t {
        kAllocated = 1 << 0,
        kKilled = 1 << 1,
        kStarted = 1 << 2,
        kPaused = 1 << 3,
        kInSequence = 1 << 4,
        kIsSequence = 1 << 5,
        kBackward = 1 << 6,
        kIgnoreTimeScale = 1 << 7,
        kFinished = 1 << 8,
        kLocked = 1 << 9,
        kListed = 1 << 10,
        kHasTarget = 1 << 11,
        kCompleting = 1 << 12,
        kFixedUpdate = 1 << 13,  // advanced by the physics update
        kYoyo = 1 << 14,         // yoyo loops (else restart loops)
        kWaiting = 1 << 15,      // a delay may still be running
    };

    // What a plain update of a tween reads, in one cache line: its timing, its flags and its driver.
    struct alignas(64) Slot {
        float duration = 0.0f;
        float inverseDuration = 0.0f;  // 1 / duration, or 0 for no duration
        float position = 0.0f;         // seconds into the current loop
        float delay = 0.0f;
        float delayElapsed = 0.0f;
        std::uint16_t flags = 0;
        Ease ease = Easing::kDefault;
        std::uint8_t callbacks = 0;  // one bit per TweenCallback that is set
        TweenDriver driver;
    };
    static_assert(sizeof(Slot) == 64, "a slot is one cache line");
    static std::size_t ListOf(const Slot& s) { return (s.flags & kFixedUpdate) ? 1 : 0; }

    struct SequenceEntry {
        float start = 0.0f;
        std::uint32_t child = kNone;  // kNone: a callback entry
        std::uint32_t generation = 0;
        TweenAction callback;
    };

    // The rest of a tween, for loop ends, sequences, callbacks and handles.
    struct Extras {
        std::uint32_t generation = 1;
        std::uint32_t parent = kNone;  // the sequence holding it
        ObjectId target;
        float overshoot = Easing::kDefaultOvershoot;
        std::int32_t loops = 1;
        std::int32_t completedLoops = 0;
        std::uint8_t epoch = 0;     // moves on when the tween is restarted or completed from outside
        bool sequenceOpen = false;  // the current loop of a sequence has begun (its time-0 callbacks ran)
        float sequenceTime = 0.0f;  // timeline time reached in the current loop
        float lastStart = 0.0f;     // where the last added tween starts (for Join)
        alignas(void*) std::byte driverArea[TweenDriver::kExtendedCapacity];
        std::array<TweenAction, static_cast<std::size_t>(TweenCallback::Count)> callbacks;
        std::vector<SequenceEntry> entries;  // a sequence's timeline, sorted by start once it starts
    };

    Slot& SlotAt(std::uint32_t i) { return _hot[i >> kBlockBits][i & (kBlockSize - 1)]; }
    const Slot& SlotAt(std::uint32_t i) const { return _hot[i >> kBlockBits][i & (kBlockSize - 1)]; }
    Extras& ExtrasAt(std::uint32_t i) { return _cold[i >> kBlockBits][i & (kBlockSize - 1)]; }
    Slot* Resolve(TweenId id);
    const Slot* Resolve(TweenId id) const;
    const Extras& ExtrasAt(std::uint32_t i) const { return _cold[i >> kBlockBits][i & (kBlockSize - 1)]; }

    std::uint32_t Allocate(float duration);
    static void SetDuration(Slot& s, float duration);
    void Release(std::uint32_t i);
    void MergePending();

    bool StepWithinLoop(std::uint32_t i, Slot& s, float dt);
    [[gnu::noinline]] bool AfterPlainStep(std::uint32_t i, Slot& s, bool written);
    [[gnu::noinline]] bool UpdateOne(std::uint32_t i, Slot& s, std::uint16_t here, float deltaTime,
                                     float unscaledDeltaTime);
    void Advance(std::uint32_t i, float dt);
    bool Begin(std::uint32_t i, std::uint32_t generation, std::uint8_t epoch);
    bool ApplyCurrent(std::uint32_t i);
    void Finish(std::uint32_t i, std::uint32_t generation, std::uint8_t epoch);
    void NextLoop(std::uint32_t i);
    bool Fire(std::uint32_t i, TweenCallback which, std::uint32_t generation, std::uint8_t epoch);
    bool Alive(std::uint32_t i, std::uint32_t generation, std::uint8_t epoch);
    void KillSilently(std::uint32_t i);
    void KillNow(std::uint32_t i);
    void CompleteNow(std::uint32_t i);
    void MarkKilled(std::uint32_t i);

    bool SequenceForward(std::uint32_t i, float to);
    void SequenceSeek(std::uint32_t i, float time);
    void SeekChild(std::uint32_t child, float local);
    void RewindChildren(std::uint32_t i);
    void ResetLoopState(std::uint32_t i);
    float ChildSpan(std::uint32_t child);
    SequenceEntry* AddSequenceEntry(TweenId sequence, float atTime);
    Slot* OpenSequence(TweenId sequence);

    template <class Match>
    int KillMatching(Match&& match, bool complete);
    static bool TargetAlive(ObjectId target);

    std::uint32_t _id = 0;
    std::array<std::unique_ptr<Slot[]>, kMaxBlocks> _hot;
    std::array<std::unique_ptr<Extras[]>, kMaxBlocks> _cold;
    std::uint32_t _blockCount = 0;
    std::uint32_t _slotCount = 0;  // slots handed out at least once
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _pending;
    std::array<std::vector<std::uint32_t>, 2> _running;  // by UpdateType
    bool _updating = false;
};

}  // namespace ik
