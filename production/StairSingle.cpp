/*
 * Gives access to one step's mesh and obstacle and can switch the obstacle off, at once or on a
 * timer. The obstacle's enabled flag is the step's whole built state.
 */
#include "production/StairSingle.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/scene/GameObject.h"

namespace ik {

// A component named in the scene wins over one on the step's own object.
NavMeshObstacle* StairSingle::GetNavMeshObstacle() const {
    return _navMeshObstacle ? _navMeshObstacle.Get() : GetComponent<NavMeshObstacle>();
}

MeshRenderer* StairSingle::GetMeshRenderer() const { return _mesh ? _mesh.Get() : GetComponent<MeshRenderer>(); }

bool StairSingle::IsBlocking() const {
    NavMeshObstacle* obstacle = GetNavMeshObstacle();
    return obstacle && obstacle->enabled();
}

void StairSingle::DisableNavMeshObstacle() {
    if (NavMeshObstacle* obstacle = GetNavMeshObstacle()) obstacle->SetEnabled(false);
}

void StairSingle::DisableNavMeshObstacle(float delay) {
    Ref<StairSingle> self(this);
    // A new call replaces a pending timer, so the latest delay counts. A delay of 0.5 switches the
    // obstacle off after 0.75 s.
    _timerTween.Kill();
    _timerTween = Tween::To(*this, &StairSingle::_timer, 1.0f, 0.25f).SetDelay(delay).OnComplete([self] {
        if (StairSingle* step = self.Get()) step->DisableNavMeshObstacle();
    });
}

void StairSingle::OnDestroy() { _timerTween.Kill(); }

void StairSingle::Declare(Declaration<StairSingle>& d) {
    d.Field("_navMeshObstacle", &StairSingle::_navMeshObstacle)
        .Field("_mesh", &StairSingle::_mesh)
        .Field("_next", &StairSingle::_next)
        .Operation("DisableNavMeshObstacle",
                   static_cast<void (StairSingle::*)()>(&StairSingle::DisableNavMeshObstacle));
}

}  // namespace ik
