#include "combat/CombatComponents.h"

#include "combat/Bullet.h"
#include "combat/CanShootArea.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterCombatComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Tower>("Tower");
    registry.Register<Enemy>("Enemy");
    registry.Register<EnemyManager>("EnemyManager");
    registry.Register<Bullet>("Bullet");
    registry.Register<MountedGun>("MountedGun");
    registry.Register<CanShootArea>("CanShootArea");
}

}  // namespace ik
