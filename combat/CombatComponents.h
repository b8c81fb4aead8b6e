#pragma once
// Registration of the combat component types for scene files.

namespace ik {

/// Registers "Tower", "Spawner", "TowerEntrance", "TowerExit", "Enemy", "EnemyManager", "Bullet", "MountedGun",
/// "MountedGunShootRange", "CanShootArea", "EnemyPose" and "Fence" (safe to call again).
void RegisterCombatComponents();

}  // namespace ik
