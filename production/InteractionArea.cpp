#include "production/InteractionArea.h"

namespace ik {

void InteractionArea::Declare(Declaration<InteractionArea>& d) {
    d.Field("_duration", &InteractionArea::_duration)
        .Field("_upgradeEvent", &InteractionArea::_upgradeEvent)
        .Field("_exitEvent", &InteractionArea::_exitEvent);
}

}  // namespace ik
