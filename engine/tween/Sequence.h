#pragma once
// A sequence: a timeline of tweens and callbacks that plays as one tween. Append puts a tween after everything
// so far, Join runs it alongside the one added last, Insert places it at a time; intervals and callbacks fill
// the timeline too. A sequence has loops, a delay, an update kind, a target and callbacks of its own; its
// timeline runs linearly (eases belong to the tweens inside). Restart loops put every tween back to its start
// value and play again; yoyo loops play the timeline backwards, writing values without callbacks.
//
// Tweens must be added before the sequence starts, and must not have started themselves; they then belong to
// the sequence (their own delay and loops count inside it; endless loops play once). Killing a sequence kills
// its tweens silently.
#include <algorithm>
#include <utility>

#include "engine/tween/Tween.h"

namespace ik {

/// A handle to a sequence.
class Sequence : public Tween {
public:
    /// The empty handle.
    Sequence() = default;
    /// A handle to an existing sequence.
    explicit Sequence(TweenId id) : Tween(id) {}

    /// Adds a tween after everything added so far.
    Sequence& Append(const Tween& tween);
    /// Adds a tween that starts together with the tween added last.
    Sequence& Join(const Tween& tween);
    /// Adds a tween that starts `atTime` seconds into the timeline.
    Sequence& Insert(float atTime, const Tween& tween);
    /// Adds a pause at the end.
    Sequence& AppendInterval(float seconds);
    /// Adds a callback at the end.
    template <class F>
    Sequence& AppendCallback(F&& f) {
        if (TweenManager* m = Owner()) m->SequenceAddCallback(_id, -1.0f, std::forward<F>(f));
        return *this;
    }
    /// Adds a callback `atTime` seconds into the timeline.
    template <class F>
    Sequence& InsertCallback(float atTime, F&& f) {
        if (TweenManager* m = Owner()) m->SequenceAddCallback(_id, std::max(0.0f, atTime), std::forward<F>(f));
        return *this;
    }

    /// See Tween::SetLoops.
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    /// See Tween::SetDelay.
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    /// See Tween::SetUpdate.
    Sequence& SetUpdate(UpdateType type) {
        Tween::SetUpdate(type);
        return *this;
    }
    /// See Tween::SetIgnoreTimeScale.
    Sequence& SetIgnoreTimeScale(bool ignore = true) {
        Tween::SetIgnoreTimeScale(ignore);
        return *this;
    }
    /// See Tween::SetTarget.
    Sequence& SetTarget(const EngineObject& target) {
        Tween::SetTarget(target);
        return *this;
    }
    /// See Tween::OnStart.
    template <class F>
    Sequence& OnStart(F&& f) {
        Tween::OnStart(std::forward<F>(f));
        return *this;
    }
    /// See Tween::OnUpdate.
    template <class F>
    Sequence& OnUpdate(F&& f) {
        Tween::OnUpdate(std::forward<F>(f));
        return *this;
    }
    /// See Tween::OnStepComplete.
    template <class F>
    Sequence& OnStepComplete(F&& f) {
        Tween::OnStepComplete(std::forward<F>(f));
        return *this;
    }
    /// See Tween::OnComplete.
    template <class F>
    Sequence& OnComplete(F&& f) {
        Tween::OnComplete(std::forward<F>(f));
        return *this;
    }
    /// See Tween::OnKill.
    template <class F>
    Sequence& OnKill(F&& f) {
        Tween::OnKill(std::forward<F>(f));
        return *this;
    }
};

}  // namespace ik
