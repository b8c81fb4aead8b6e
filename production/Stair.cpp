#include "production/Stair.h"

#include "combat/Tower.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

Transform* Stair::GetLastStair() const {
    Transform* last = nullptr;
    for (const Ref<Transform>& ref : stairs) {
        Transform* step = ref.Get();
        if (!step) continue;
        last = step;
        NavMeshObstacle* obstacle = step->gameObject().GetComponent<NavMeshObstacle>();
        if (obstacle && obstacle->isActiveAndEnabled()) return step;
    }
    return last;
}

void Stair::CheckForUnlock() {
    if (_price != _purchase.paid) return;
    _purchase.isUnlocked = true;
    if (Tower* opened = tower.Get()) opened->UnlockTower();
}

void Stair::Declare(Declaration<Stair>& d) {
    d.Field("_saveIndex", &Stair::_saveIndex)
        .Field("_price", &Stair::_price)
        .Field("_purchase", &Stair::_purchase)
        .Field("stairs", &Stair::stairs)
        .Field("tower", &Stair::tower);
}

}  // namespace ik
