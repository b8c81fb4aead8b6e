#pragma once
// A zone on the ground that the hero works by standing still in it: a ring fills over `_duration` seconds
// while he stands inside without moving and, when it is full, the zone does its work once per stay; moving
// or leaving ends the stay and drains the ring at the same rate. A partly drained ring fills the rest when he
// stands still again. Pay areas and helper stations both build on it.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"

namespace ik {

class Collider;
class Image;

/// The stand-still ring of a pay zone; the derived zone says what a full ring and the end of a stay do.
class StandStillZone : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// Starts filling the ring (a stay already under way goes on).
    void OnInteractionStart();
    /// Ends the stay and drains the ring (nothing while no stay is under way).
    void OnInteractionEnd();

    /// A stay is under way (filling, or full).
    bool isStarted() const { return _isStarted; }
    /// The fill the ring shows, 0 to 1.
    float RingFill() const;
    /// Seconds to fill an empty ring.
    float duration() const { return _duration; }

    /// Scene-file fields.
    static void Declare(Declaration<StandStillZone>& d);

protected:
    /// The ring is full: the zone's work (once per stay).
    virtual void OnRingFull() {}
    /// A stay ended (whether or not the ring was full).
    virtual void OnStayEnd() {}
    /// Pops the model in from nothing to a little over its scale and back, and switches the trigger on.
    void PopIn();
    /// Switches the trigger off and hides the model.
    void Hide();
    /// Ends a stay under way and stops the ring (for destruction).
    void StopRing();

    float _duration = 1.0f;
    Vector3 _startScale{1.0f};
    Tween _interactionTween;
    bool _isStarted = false;
    float _imageFillGroundTimer = 0.0f;
    Ref<Image> _fillImageGround;
    Ref<Collider> _collider;
    Ref<Transform> _model;

private:
    /// Tweens the ring value to `end` over `seconds`, copying it into the ring image.
    Tween TweenRing(float end, float seconds);
};

}  // namespace ik
