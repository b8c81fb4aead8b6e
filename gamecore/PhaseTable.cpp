#include "gamecore/PhaseTable.h"

namespace ik {

void Phase::Declare(Declaration<Phase>& d) {
    // A cycle of no length would ask for a batch every frame; a count past the limit floods the tower.
    d.Field("leftEnemyCount", &Phase::leftEnemyCount)
        .Range(0, kMaxEnemiesPerSide)
        .Field("rightEnemyCount", &Phase::rightEnemyCount)
        .Range(0, kMaxEnemiesPerSide)
        .Field("delay", &Phase::delay)
        .Min(kMinDelay);
}

void PhaseState::Declare(Declaration<PhaseState>& d) { d.Field("phases", &PhaseState::phases); }

}  // namespace ik
