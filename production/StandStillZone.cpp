/*
 * Runs a ring that fills while the hero stands still in a trigger and drains when he moves or
 * leaves. The trigger callbacks only choose between OnInteractionStart and OnInteractionEnd, and
 * _isStarted makes repeated calls of either harmless. Both replace the one tween in
 * _interactionTween, so filling and draining never run together. Derived zones hook in through
 * OnRingFull and OnStayEnd.
 */
#include "production/StandStillZone.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "gamecore/MoveInput.h"

namespace ik {
namespace {
constexpr float kPopTime = 0.5f;
constexpr float kSettleTime = 0.1f;
// Added to each axis, not multiplied: a scale of 2 swells to 2.1 before it settles.
constexpr float kPopOvershoot = 0.1f;

bool IsHero(Collider& other) { return other.gameObject().CompareTag("Player"); }

bool HeroIsMoving() {
    MoveInput* input = MoveInput::Current();
    return input && input->isMoving();
}
}  // namespace

// ---- the trigger: only the hero counts, and only while he stands still ----------------------------------------

void StandStillZone::OnTriggerEnter(Collider& other) {
    if (IsHero(other)) OnInteractionStart();
}

void StandStillZone::OnTriggerStay(Collider& other) {
    if (!IsHero(other)) return;
    if (HeroIsMoving()) {
        OnInteractionEnd();
    } else {
        OnInteractionStart();
    }
}

void StandStillZone::OnTriggerExit(Collider& other) {
    if (IsHero(other)) OnInteractionEnd();
}

// ---- the ring -----------------------------------------------------------------------------------------------

float StandStillZone::RingFill() const {
    if (Image* ring = _fillImageGround.Get()) return ring->fillAmount();
    return _imageFillGroundTimer;
}

Tween StandStillZone::TweenRing(float end, float seconds) {
    Ref<StandStillZone> self(this);
    return Tween::To(*this, &StandStillZone::_imageFillGroundTimer, end, std::max(seconds, 0.0f)).OnUpdate([self] {
        StandStillZone* zone = self.Get();
        if (!zone) return;
        if (Image* ring = zone->_fillImageGround.Get()) ring->SetFillAmount(zone->_imageFillGroundTimer);
    });
}

// A partly filled ring completes in proportion: the rest of the ring takes the rest of the duration.
void StandStillZone::OnInteractionStart() {
    // The flag stays set after the ring is full, so OnRingFull cannot run again until the stay has
    // ended.
    if (_isStarted) return;
    _isStarted = true;
    _interactionTween.Kill();
    Ref<StandStillZone> self(this);
    // With a duration of 2 s, a ring at 0.4 needs (1 - 0.4) * 2 = 1.2 s to fill.
    _interactionTween = TweenRing(1.0f, (1.0f - RingFill()) * _duration).OnComplete([self] {
        if (StandStillZone* zone = self.Get()) zone->OnRingFull();
    });
}

void StandStillZone::OnInteractionEnd() {
    if (!_isStarted) return;
    _isStarted = false;
    OnStayEnd();
    // A zone that never started a fill has nothing to drain.
    if (_interactionTween == Tween{}) return;
    _interactionTween.Kill();
    _interactionTween = TweenRing(0.0f, RingFill() * _duration);
}

void StandStillZone::StopRing() {
    OnInteractionEnd();
    // OnInteractionEnd may just have started a drain, so the tween has to be killed after it, not
    // before.
    _interactionTween.Kill();
}

// ---- showing and hiding -------------------------------------------------------------------------------------

void StandStillZone::PopIn() {
    Transform* model = _model.Get();
    if (Collider* collider = _collider.Get()) collider->SetEnabled(true);
    if (!model) return;
    model->gameObject().SetActive(true);
    // The current scale is taken as the final one, so the model must be at its resting scale when
    // this is called.
    const Vector3 finalScale = model->localScale();
    model->SetLocalScale(vec3::zero);
    Tween::Sequence()
        .Append(Tween::Scale(*model, finalScale + Vector3(kPopOvershoot), kPopTime))
        .Append(Tween::Scale(*model, finalScale, kSettleTime));
}

void StandStillZone::Hide() {
    if (Collider* collider = _collider.Get()) collider->SetEnabled(false);
    if (Transform* model = _model.Get()) model->gameObject().SetActive(false);
}

void StandStillZone::Declare(Declaration<StandStillZone>& d) {
    d.Field("_duration", &StandStillZone::_duration)
        .Min(0)
        .Field("_fillImageGround", &StandStillZone::_fillImageGround)
        .Field("_collider", &StandStillZone::_collider)
        .Field("_model", &StandStillZone::_model);
}

}  // namespace ik
