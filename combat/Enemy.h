#pragma once
// An enemy: climbs a tower wall, hunts the characters on its top, and dies to bullets.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class MountedGun;
class Player;
class Tower;

/// An attacking enemy.
class Enemy : public Component {
public:
    /// The source of the latest hit; each hit sets exactly one of them.
    Ref<MountedGun> lastHitMountedGun;
    Ref<Player> lastHitPlayer;

    /// True once dead; every reader of enemy lists skips it.
    bool IsDeath() const { return _isDeath; }
    /// Lower aim point (the hero's normal shot and the guns' muzzles point at it).
    Transform* GetTarget() const;
    /// Upper aim point (the hero's downward shot points at it).
    Transform* GetTargetUpper() const;
    /// Hit points left.
    float health() const { return _health; }
    /// Health taken from the hero per punch.
    int32_t fistDamage() const { return _fistDamage; }

    /// Places the enemy on a tower's list: climbing a side, or on top.
    void JoinTower(Tower* tower, bool isLeft, bool onTop);
    /// A bullet hit: ignored when dead; at 0 or below the enemy dies.
    void TakeDamage(MountedGun* mountedGun, Player* player, float damage);
    /// Death: counts the kill, leaves the tower's lists and is marked dead.
    void Death();

    /// Scene-file fields.
    static void Declare(Declaration<Enemy>& d);

private:
    float _health = 50.0f;
    float _moneyAmount = 10.0f;
    int32_t _fistDamage = 10;
    Ref<Transform> _target;
    Ref<Transform> _targetUpper;
    bool _isLeft = false;
    bool _isOnTop = false;
    Ref<Tower> _tower;
    bool _isDeath = false;
    bool _canAttack = false;
};

}  // namespace ik
