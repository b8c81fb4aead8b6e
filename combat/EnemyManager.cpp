/*
 * Makes enemies for towers and keeps the list of those still active. Immediate requests and
 * delayed ones meet in one path: choose a spawner on a tower side, take a random template from the
 * pool at its position, record the enemy, then hand it to InitEnemy. The delayed requests run as
 * routines that wait for random times between or before spawns. An entry stays in the list until
 * RemoveOnActiveEnemies is called for it.
 */
#include "combat/EnemyManager.h"

#include <algorithm>

#include "characters/LevelInPlay.h"
#include "combat/Enemy.h"
#include "combat/Spawner.h"
#include "combat/Tower.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "foundation/SceneSingleton.h"
#include "foundation/TemplatePool.h"

namespace ik {
namespace {

// Upper bounds in seconds for the random waits: the pauses of a wave of 10 add up to 5 s at most.
constexpr float kWaveGap = 0.5f;
constexpr float kSingleDelay = 1.0f;

// Holds Refs instead of raw pointers because the manager or tower can be destroyed during a wait;
// both are looked up again on each pass, and the wave ends early if either is gone.
Routine Wave(Ref<EnemyManager> manager, Ref<Tower> tower, int32_t count, bool isLeft) {
    for (int32_t i = 0; i < count; ++i) {
        EnemyManager* m = manager.Get();
        Tower* t = tower.Get();
        if (!m || !t) co_return;
        if (isLeft) {
            m->CreateEnemyOnLeft(t);
        } else {
            m->CreateEnemyOnRight(t);
        }
        co_await WaitForSeconds(Random::Range(0.0f, kWaveGap));
    }
}

Routine Single(Ref<EnemyManager> manager, Ref<Tower> tower, int32_t index, bool isLeft) {
    // The wait comes before the lookups, so the pointers used below are fresh.
    co_await WaitForSeconds(Random::Range(0.0f, kSingleDelay));
    EnemyManager* m = manager.Get();
    Tower* t = tower.Get();
    if (!m || !t) co_return;
    if (isLeft) {
        m->CreateEnemyOnLeft(t, index);
    } else {
        m->CreateEnemyOnRight(t, index);
    }
}

}  // namespace

void EnemyManager::Awake() { Singleton(); }

void EnemyManager::Singleton() { ClaimInstance(instance, *this); }

void EnemyManager::OnDestroy() { ReleaseInstance(instance, *this); }

// Returns an enemy that is neither listed nor on a tower yet; CreateAt does both.
Enemy* EnemyManager::GetRandomEnemy(Spawner* spawner) {
    if (!spawner) return nullptr;
    if (_enemyTypes.empty()) {
        Log::Error("#EnemyManager: there are no enemy templates to make an enemy from");
        return nullptr;
    }
    // The size is passed as the upper bound, so the integer Range must exclude it: 3 templates
    // need an index of 0, 1 or 2.
    Template* kind =
        _enemyTypes[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_enemyTypes.size())))].Get();
    // An empty entry is not drawn again, so a batch can come out smaller than its count.
    if (!kind) return nullptr;
    LevelInPlay* level = LevelInPlay::Current();
    GameObject& made = TemplatePool::Take(*kind, spawner->transform().position(), QuaternionIdentity(),
                                          level ? level->EnemyParent() : nullptr);
    Enemy* enemy = made.GetComponent<Enemy>();
    if (!enemy) {
        Log::Error("#EnemyManager: the enemy template '{}' has no Enemy component", made.name);
        Destroy(&made);
    }
    return enemy;
}

Enemy* EnemyManager::CreateAt(Tower* tower, Spawner* spawner) {
    if (!tower || !spawner) return nullptr;
    Enemy* enemy = GetRandomEnemy(spawner);
    if (!enemy) return nullptr;
    // Listed before InitEnemy, so the enemy is already counted while its start runs.
    _activeEnemies.emplace_back(enemy);
    enemy->InitEnemy(tower, spawner);
    return enemy;
}

Enemy* EnemyManager::CreateEnemyOnLeft(Tower* tower) {
    return tower ? CreateAt(tower, tower->GetRandomSpawnerOnLeft()) : nullptr;
}

Enemy* EnemyManager::CreateEnemyOnRight(Tower* tower) {
    return tower ? CreateAt(tower, tower->GetRandomSpawnerOnRight()) : nullptr;
}

Enemy* EnemyManager::CreateEnemyOnLeft(Tower* tower, int32_t index) {
    Spawner* spawner = tower ? tower->GetSpawnerOnLeft(index) : nullptr;
    // An inactive spawner yields no enemy, and no other one is tried in its place.
    if (!spawner || !spawner->gameObject().activeInHierarchy()) return nullptr;
    return CreateAt(tower, spawner);
}

Enemy* EnemyManager::CreateEnemyOnRight(Tower* tower, int32_t index) {
    Spawner* spawner = tower ? tower->GetSpawnerOnRight(index) : nullptr;
    if (!spawner || !spawner->gameObject().activeInHierarchy()) return nullptr;
    return CreateAt(tower, spawner);
}

void EnemyManager::CreateEnemies(Tower* tower) {
    LevelInPlay* level = LevelInPlay::Current();
    if (!tower || (level && level->isCreative())) return;
    // Both counts are read before the first spawn, so spawning cannot change the size of this
    // batch.
    const int32_t left = tower->GetLeftEnemyCount();
    const int32_t right = tower->GetRightEnemyCount();
    for (int32_t i = 0; i < left; ++i) CreateEnemyOnLeft(tower);
    for (int32_t i = 0; i < right; ++i) CreateEnemyOnRight(tower);
}

// Unlike the phase batch, this one also spawns when the level is in creative mode.
void EnemyManager::CreateEnemies(Tower* tower, int32_t count, bool isLeft) {
    for (int32_t i = 0; i < count; ++i) {
        if (isLeft) {
            CreateEnemyOnLeft(tower);
        } else {
            CreateEnemyOnRight(tower);
        }
    }
}

void EnemyManager::CreateEnemiesWave(Tower* tower, int32_t count, bool isLeft) {
    StartRoutine(Wave(Ref<EnemyManager>(this), Ref<Tower>(tower), count, isLeft));
}

void EnemyManager::CreateEnemy(Tower* tower, int32_t index, bool isLeft) {
    StartRoutine(Single(Ref<EnemyManager>(this), Ref<Tower>(tower), index, isLeft));
}

void EnemyManager::RemoveOnActiveEnemies(Enemy* enemy) {
    // Erasing keeps the remaining order but shifts later entries, so don't call this while
    // iterating over ActiveEnemies.
    auto it = std::find_if(_activeEnemies.begin(), _activeEnemies.end(),
                           [enemy](const Ref<Enemy>& e) { return e.Get() == enemy; });
    if (it != _activeEnemies.end()) _activeEnemies.erase(it);
}

void EnemyManager::Declare(Declaration<EnemyManager>& d) { d.Field("_enemyTypes", &EnemyManager::_enemyTypes); }

}  // namespace ik
