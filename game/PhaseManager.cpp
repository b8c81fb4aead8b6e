/*
 * Keeps the enemy phase tables and the saved kill total, and runs the tutorial's scripted spawn.
 * One instance claims the shared slot, either in its own awake step or earlier, when another
 * object asks for it through Registered. The total is read from the preferences once, then counted
 * in memory and written back after every kill.
 */
#include "game/PhaseManager.h"

#include "combat/EnemyManager.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "foundation/SceneSingleton.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/GameServices.h"
#include "game/Level.h"

namespace ik {

PhaseManager* PhaseManager::Registered(Scene* scene) {
    if (PhaseManager* registered = instance.Get()) return registered;
    if (!scene) return nullptr;
    // The search can return inactive objects, which are skipped. The slot is read again after
    // Register, since setting the flag alone does not prove the claim succeeded.
    for (PhaseManager* candidate : scene->FindObjectsOfType<PhaseManager>(true)) {
        if (!candidate->gameObject().activeInHierarchy()) continue;
        candidate->Register();
        if (PhaseManager* registered = instance.Get()) return registered;
    }
    return nullptr;
}

void PhaseManager::Awake() { Register(); }

void PhaseManager::Register() {
    if (_registered) return;
    // Set before the claim, so the later Awake of an instance registered early does nothing.
    _registered = true;
    if (!ClaimInstance(instance, *this)) return;
    ProvideGameServices();
    _enemyManager = GetComponent<EnemyManager>();
    _gameManager = GetComponent<GameManager>();
}

void PhaseManager::Start() {
    // With a game manager in the scene, its start step decides when the kill count is loaded.
    if (!GameManager::instance) LoadProgress();
}

void PhaseManager::OnDestroy() { ReleaseInstance(instance, *this); }

void PhaseManager::LoadProgress() {
    if (_progressLoaded || instance.Get() != this) return;
    _progressLoaded = true;
    _totalKilledEnemyCount = SecuredPrefs::GetInt(kKilledKey, 0);
}

void PhaseManager::IncreaseTotalKilledEnemy() {
    // Needs LoadProgress to have run: counting from an unloaded 0 would save 1 over the stored
    // total.
    _totalKilledEnemyCount += 1;
    SecuredPrefs::SetInt(kKilledKey, _totalKilledEnemyCount);
}

void PhaseManager::StartShootDownTutorialEnemies(int32_t enemyCount, bool isLeft) {
    GameManager* game = _gameManager ? _gameManager.Get() : GameManager::instance.Get();
    Level* level = game ? game->CurrentLevel() : nullptr;
    Tower* tower = level ? level->currentTower.Get() : nullptr;
    if (!tower) return;
    Transform* parent = isLeft ? tower->GetLeftSpawnersParent() : tower->GetRightSpawnersParent();
    const Vector3 raise(0.0f, _tutorialRaise, 0.0f);
    auto shift = [parent](const Vector3& by) {
        if (!parent) return;
        for (Transform* spawner : parent->children()) {
            // With a raise of 17, a spawner at height 2 goes to 19 and its first child's local
            // height drops from 0 to -17, so the child stays at 2.
            spawner->SetLocalPosition(spawner->localPosition() + by);
            if (spawner->childCount() > 0) {
                Transform* first = spawner->GetChild(0);
                first->SetLocalPosition(first->localPosition() - by);
            }
        }
    };
    shift(raise);
    EnemyManager* enemies = _enemyManager ? _enemyManager.Get() : EnemyManager::instance.Get();
    // Must run between the two shifts, while the spawners are raised.
    if (enemies) enemies->CreateEnemies(tower, enemyCount, isLeft);
    shift(-raise);
}

void PhaseManager::Declare(Declaration<PhaseManager>& d) {
    d.Field("_activeState", &PhaseManager::_activeState)
        .Field("_deactiveState", &PhaseManager::_deactiveState)
        .Field("_phaseIntervalTime", &PhaseManager::_phaseIntervalTime)
        .Field("_tutorialRaise", &PhaseManager::_tutorialRaise)
        .Range(-100, 100);
}

}  // namespace ik
