/*
 * Ties the names that scene files use for combat components to their C++ types, in a registry
 * shared by the whole program.
 */
#include "combat/CombatComponents.h"

#include "combat/Bullet.h"
#include "combat/CanShootArea.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/EnemyPose.h"
#include "combat/Fence.h"
#include "combat/MountedGun.h"
#include "combat/MountedGunShootRange.h"
#include "combat/Spawner.h"
#include "combat/Tower.h"
#include "combat/TowerEntrance.h"
#include "combat/TowerExit.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

// The static flag makes later calls return at once. It is a plain bool, set before the
// registrations, so calls are expected from one thread at a time. A new combat component needs its
// line here.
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
    registry.Register<Spawner>("Spawner");
    registry.Register<TowerEntrance>("TowerEntrance");
    registry.Register<TowerExit>("TowerExit");
    registry.Register<MountedGunShootRange>("MountedGunShootRange");
    registry.Register<EnemyPose>("EnemyPose");
    registry.Register<Fence>("Fence");
}

}  // namespace ik
