#pragma once
// Tweens: values that move from where they are to an end value over a duration, along an ease.
//
//     ik::Tween::Move(transform(), target, 0.4f).SetEase(ik::Ease::OutBack).OnComplete([this] { Arrive(); });
//     _timer = ik::Tween::To(*this, &Helper::_checkTimer, 1.0f, _checkInterval).SetLoops(-1);
//
// Behaviour every tween shares:
// - It is made on the active scene's TweenManager and starts at its first update after creation (a tween made
//   inside a tween callback: at the next update). Only then, after any delay, does it read its start value and
//   call its start callback. A duration of 0 completes on that first update. That first update already
//   counts its whole frame time, and time left over at the end of a loop goes into the next loop, so a loop
//   of 0.2 s ends five times per second whatever the frame time; several loop ends in one long frame each
//   call the step-complete callback, in order.
// - Defaults: ease OutQuad, one loop, no delay, the normal (per-frame, scaled-time) update.
// - Callbacks: start, update (every update, after the value is written), step complete (end of each loop),
//   complete (after the last loop), kill (whenever it stops: after completing, or when killed). A tween whose
//   bound target is destroyed (or marked for destruction) dies silently: no callback runs again. Shortcuts
//   are bound to the object they drive; getter/setter tweens are bound to nothing until SetTarget.
// - Kill() stops without completing; Kill(true) and Complete() jump to the end of the last loop (an endless
//   tween: of its current loop), write the end value and complete. Every operation on a killed, completed or
//   empty handle does nothing, and a killed tween never runs again, even when killed from a callback of
//   another tween in the middle of an update.
// - Options are meant to be set at creation; they take effect from the next update.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/FieldDriver.h"
#include "engine/tween/GetterSetterDriver.h"
#include "engine/tween/PropertyDriver.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenOptions.h"
#include "engine/tween/TweenTargets.h"

namespace ik {

class Sequence;
class Transform;

/// The value type a getter produces.
template <class Getter>
using TweenValueType = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

/// A handle to one tween (copyable; reads as inactive once the tween is gone).
class Tween {
public:
    /// The empty handle.
    Tween() = default;
    /// A handle to an existing tween.
    explicit Tween(TweenId id) : _id(id) {}

    // ---- creation, on the active scene ------------------------------------------------------------------

    /// Tweens a value read through `getter` (at start) and written through `setter`, towards `end`.
    template <class Getter, class Setter>
    requires Tweenable<TweenValueType<Getter>> && std::is_invocable_v < Setter&, const TweenValueType<Getter>
    & > static Tween To(Getter getter, Setter setter, const TweenValueType<Getter>& end, float duration) {
        using T = TweenValueType<Getter>;
        TweenManager* m = Manager();
        if (!m) return {};
        return Tween(
            m->Create(GetterSetterDriver<T, Getter, Setter>(std::move(getter), std::move(setter), end), duration));
    }
    /// Tweens a field of an engine object towards `end`; the tween is bound to the object.
    template <class O, Tweenable T>
    requires std::is_base_of_v<EngineObject, O>
    static Tween To(O& owner, T O::*field, const std::type_identity_t<T>& end, float duration) {
        return Bound(owner, FieldDriver<O, T>(owner, field, end), duration);
    }
    /// Moves the world position.
    static Tween Move(Transform& transform, const Vector3& end, float duration);
    /// Moves the local position.
    static Tween MoveLocal(Transform& transform, const Vector3& end, float duration);
    /// Turns the world rotation to Euler angles (degrees).
    static Tween Rotate(Transform& transform, const Vector3& endEuler, float duration,
                        RotateMode mode = RotateMode::Fast);
    /// Turns the local rotation to Euler angles (degrees).
    static Tween RotateLocal(Transform& transform, const Vector3& endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    /// Turns the world rotation to a rotation, along the shortest arc.
    static Tween RotateQuaternion(Transform& transform, const Quaternion& end, float duration);
    /// Turns the local rotation to a rotation, along the shortest arc.
    static Tween RotateLocalQuaternion(Transform& transform, const Quaternion& end, float duration);
    /// Scales the local scale.
    static Tween Scale(Transform& transform, const Vector3& end, float duration);
    /// Scales the local scale uniformly.
    static Tween Scale(Transform& transform, float end, float duration);
    /// Tints anything with color() / SetColor() (materials, images, texts).
    template <ColoredObject O>
    static Tween Color(O& target, const ik::Color& end, float duration) {
        return Bound(target, PropertyDriver<O, ik::Color, ColorAccess>(target, end), duration);
    }
    /// Fades the alpha of anything with color() / SetColor().
    template <ColoredObject O>
    static Tween Fade(O& target, float endAlpha, float duration) {
        return Bound(target, PropertyDriver<O, float, AlphaAccess>(target, endAlpha), duration);
    }
    /// Tweens the fill amount of anything with fillAmount() / SetFillAmount() (images).
    template <FilledObject O>
    static Tween FillAmount(O& target, float end, float duration) {
        return Bound(target, PropertyDriver<O, float, FillAmountAccess>(target, end), duration);
    }
    /// Moves the anchored position of anything with anchoredPosition() / SetAnchoredPosition().
    template <AnchoredObject O>
    static Tween AnchorPos(O& target, const Vector2& end, float duration) {
        return Bound(target, PropertyDriver<O, Vector2, AnchoredPositionAccess>(target, end), duration);
    }
    /// Moves the world position along a path that starts where the object is when the tween starts and
    /// passes through `points` in order, at constant speed along the path (before easing).
    static Tween Path(Transform& transform, std::vector<Vector3> points, float duration,
                      const PathOptions& options = {});
    /// Moves the local position along a path (see Path).
    static Tween PathLocal(Transform& transform, std::vector<Vector3> points, float duration,
                           const PathOptions& options = {});
    /// Shakes the local position: `vibrato` shakes per second, each up to `strength` on each axis, turning
    /// up to `randomness` degrees away from straight back; with `fadeOut` the shakes shrink to nothing. Ends
    /// where it began.
    static Tween ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    /// Shakes the local position with the same strength on every axis.
    static Tween ShakePosition(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    /// Shakes the local scale (see ShakePosition).
    static Tween ShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
    /// Shakes the local scale with the same strength on every axis.
    static Tween ShakeScale(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
    /// Calls `callback` once after `delay` seconds.
    template <class F>
    static Tween DelayedCall(float delay, F&& callback) {
        TweenManager* m = Manager();
        if (!m) return {};
        Tween t(m->CreateEmpty(delay));
        t.OnComplete(std::forward<F>(callback));
        return t;
    }
    /// A new, empty sequence.
    static ik::Sequence Sequence();
    /// Kills every tween bound to `target` in the active scene; returns how many.
    static int KillAll(const EngineObject& target, bool complete = false);

    // ---- options ----------------------------------------------------------------------------------------

    /// The ease; `overshoot` shapes the back eases. Sequences always run linearly and ignore this.
    Tween& SetEase(Ease ease, float overshoot = Easing::kDefaultOvershoot);
    /// How many times it plays (-1: endless) and how each new loop begins.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds to wait before starting.
    Tween& SetDelay(float seconds);
    /// The update that advances it.
    Tween& SetUpdate(UpdateType type);
    /// Advance by real time rather than scaled game time.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    /// Binds it to an object: destroying the object kills the tween silently.
    Tween& SetTarget(const EngineObject& target);
    /// Called at the first update, after the delay, once the start values are read.
    template <class F>
    Tween& OnStart(F&& f) {
        return SetCallback(TweenCallback::Start, std::forward<F>(f));
    }
    /// Called at every update, after the value is written.
    template <class F>
    Tween& OnUpdate(F&& f) {
        return SetCallback(TweenCallback::Update, std::forward<F>(f));
    }
    /// Called at the end of every loop.
    template <class F>
    Tween& OnStepComplete(F&& f) {
        return SetCallback(TweenCallback::StepComplete, std::forward<F>(f));
    }
    /// Called after the last loop.
    template <class F>
    Tween& OnComplete(F&& f) {
        return SetCallback(TweenCallback::Complete, std::forward<F>(f));
    }
    /// Called when it stops, by completing or by being killed (not when its target is destroyed).
    template <class F>
    Tween& OnKill(F&& f) {
        return SetCallback(TweenCallback::Kill, std::forward<F>(f));
    }

    // ---- control and state ------------------------------------------------------------------------------

    /// Stops it; with `complete`, first jumps to the end and completes.
    void Kill(bool complete = false);
    /// Jumps to the end and completes.
    void Complete();
    /// Holds it where it is.
    void Pause();
    /// Resumes it.
    void Play();
    /// Back to before its delay, with its start value put back; then it plays.
    void Restart();
    /// True until it is killed or completes.
    bool IsActive() const;
    /// True while active and not paused.
    bool IsPlaying() const;
    /// Loops finished so far.
    int CompletedLoops() const;
    /// Seconds of one loop; with `includeLoops`, of the whole tween including its delay.
    float Duration(bool includeLoops = false) const;
    /// Seconds played in the current loop.
    float Elapsed() const;
    /// The tween's id.
    TweenId id() const { return _id; }
    /// True while active.
    explicit operator bool() const { return IsActive(); }
    /// Forgets the tween (the tween itself goes on).
    void Clear() { _id = {}; }

    /// Handles to the same tween (or both empty).
    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    /// The manager of the active scene (null without a scene).
    static TweenManager* Manager();
    /// The manager this handle's tween lives in, or null.
    TweenManager* Owner() const { return TweenManager::FromId(_id.manager); }

    template <class F>
    Tween& SetCallback(TweenCallback which, F&& f) {
        if (TweenManager* m = Owner()) m->SetCallback(_id, which, std::forward<F>(f));
        return *this;
    }
    template <class O, class D>
    static Tween Bound(O& object, D&& driver, float duration) {
        TweenManager* m = Manager();
        if (!m) return {};
        const TweenId id = m->Create(std::forward<D>(driver), duration);
        m->SetTarget(id, static_cast<const EngineObject&>(object).id());
        return Tween(id);
    }

    TweenId _id;
};

}  // namespace ik
