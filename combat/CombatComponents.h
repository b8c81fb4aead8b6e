#pragma once
// Registration of the combat component types for scene files.

namespace ik {

/// Registers "Tower", "Enemy", "EnemyManager", "Bullet", "MountedGun" and "CanShootArea" (safe to call again).
void RegisterCombatComponents();

}  // namespace ik
