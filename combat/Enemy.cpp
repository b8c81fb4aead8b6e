#include "combat/Enemy.h"

#include "characters/Player.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "gamecore/PhaseTable.h"

namespace ik {

Transform* Enemy::GetTarget() const { return _target ? _target.Get() : &transform(); }

Transform* Enemy::GetTargetUpper() const { return _targetUpper ? _targetUpper.Get() : &transform(); }

void Enemy::JoinTower(Tower* tower, bool isLeft, bool onTop) {
    _tower = tower;
    _isLeft = isLeft;
    _isOnTop = onTop;
    if (!tower) return;
    if (onTop) {
        tower->AddEnemyToTopList(this);
    } else {
        tower->AddEnemyToClimbList(this, isLeft);
    }
}

void Enemy::TakeDamage(MountedGun* mountedGun, Player* player, float damage) {
    if (_isDeath) return;
    lastHitMountedGun = mountedGun;
    lastHitPlayer = player;
    _health -= damage;
    if (_health <= 0.0f) Death();
}

void Enemy::Death() {
    if (PhaseTables* phases = PhaseTables::Current()) phases->IncreaseTotalKilledEnemy();
    _canAttack = false;
    _isDeath = true;
    if (Tower* tower = _tower.Get()) {
        tower->RemoveEnemyOnLeftList(this);
        tower->RemoveEnemyOnRightList(this);
        tower->RemoveEnemyOnTopList(this);
    }
}

void Enemy::Declare(Declaration<Enemy>& d) {
    d.Field("_health", &Enemy::_health)
        .Field("_moneyAmount", &Enemy::_moneyAmount)
        .Field("_fistDamage", &Enemy::_fistDamage)
        .Field("_target", &Enemy::_target)
        .Field("_targetUpper", &Enemy::_targetUpper);
}

}  // namespace ik
