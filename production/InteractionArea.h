#pragma once
// A pay area: a zone on the ground that the hero activates by standing still in it. When its ring is full it
// fires its upgrade event; when the stay ends (moving, leaving, or the area going away) it fires its exit
// event. The events are wired in the scene (an upgrade panel opens and closes); the area knows nothing of
// money or panels.
#include "engine/scene/SceneEvent.h"
#include "production/StandStillZone.h"

namespace ik {

/// A stand-still zone that fires its upgrade event when its ring is full.
class InteractionArea : public StandStillZone {
public:
    /// Records the world scale.
    void Start() override;
    /// A stay under way ends (its exit event fires) and the ring stops.
    void OnDestroy() override;

    /// Shows the area with a pop and switches its trigger on (nothing when it is already shown).
    void Open();
    /// Switches the trigger off and hides the area.
    void Close();
    /// The visible zone, or null.
    Transform* GetModel() const { return _model.Get(); }

    /// Scene-file fields and operations.
    static void Declare(Declaration<InteractionArea>& d);

private:
    void OnRingFull() override { _upgradeEvent.Invoke(); }
    void OnStayEnd() override { _exitEvent.Invoke(); }

    SceneEvent _upgradeEvent;
    SceneEvent _exitEvent;
};

}  // namespace ik
