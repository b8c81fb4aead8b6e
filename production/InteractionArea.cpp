/*
 * Supplies the start, end and visibility of a zone whose ring, pop and hiding come from
 * StandStillZone, and lists its two events for wiring in the scene.
 */
#include "production/InteractionArea.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

void InteractionArea::Start() { _startScale = transform().lossyScale(); }

void InteractionArea::OnDestroy() { StopRing(); }

void InteractionArea::Open() {
    Transform* model = _model.Get();
    // Opening a shown area again must not replay the pop. A model under a hidden parent counts as
    // not shown, so it pops.
    if (model && model->gameObject().activeInHierarchy()) return;
    PopIn();
}

void InteractionArea::Close() { Hide(); }

void InteractionArea::Declare(Declaration<InteractionArea>& d) {
    d.Inherit<StandStillZone>()
        .Field("_upgradeEvent", &InteractionArea::_upgradeEvent)
        .Field("_exitEvent", &InteractionArea::_exitEvent)
        .Operation("OnInteractionStart", &InteractionArea::OnInteractionStart)
        .Operation("OnInteractionEnd", &InteractionArea::OnInteractionEnd)
        .Operation("Open", &InteractionArea::Open)
        .Operation("Close", &InteractionArea::Close);
}

}  // namespace ik
