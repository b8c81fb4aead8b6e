#include "gamecore/PhaseTable.h"

#include <fmt/format.h>

namespace ik {

void Phase::Declare(Declaration<Phase>& d) {
    d.Field("leftEnemyCount", &Phase::leftEnemyCount)
        .Field("rightEnemyCount", &Phase::rightEnemyCount)
        .Field("delay", &Phase::delay);
}

void PhaseState::Declare(Declaration<PhaseState>& d) { d.Field("phases", &PhaseState::phases); }

void FieldCodec<Phase>::Read(const Json& j, Phase& v, LoadContext& ctx) {
    RecordInfo<Phase>().ReadFields(&v, j, ctx);
    // A cycle of no length would ask for a batch every frame; a count past the limit floods the tower.
    if (!(v.delay > 0.0f)) ctx.Fail(fmt::format("a phase's 'delay' must be above 0 seconds, got {}", v.delay));
    if (v.leftEnemyCount < 0 || v.leftEnemyCount > Phase::kMaxEnemiesPerSide) {
        ctx.Fail(fmt::format("a phase's 'leftEnemyCount' must be 0 to {}, got {}", Phase::kMaxEnemiesPerSide,
                             v.leftEnemyCount));
    }
    if (v.rightEnemyCount < 0 || v.rightEnemyCount > Phase::kMaxEnemiesPerSide) {
        ctx.Fail(fmt::format("a phase's 'rightEnemyCount' must be 0 to {}, got {}", Phase::kMaxEnemiesPerSide,
                             v.rightEnemyCount));
    }
}

}  // namespace ik
