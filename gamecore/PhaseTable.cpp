#include "gamecore/PhaseTable.h"

namespace ik {

void Phase::Declare(Declaration<Phase>& d) {
    d.Field("leftEnemyCount", &Phase::leftEnemyCount)
        .Field("rightEnemyCount", &Phase::rightEnemyCount)
        .Field("delay", &Phase::delay);
}

void PhaseState::Declare(Declaration<PhaseState>& d) { d.Field("phases", &PhaseState::phases); }

}  // namespace ik
