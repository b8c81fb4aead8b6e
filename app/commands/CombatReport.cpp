// The combat fields in the JSON line of `ironkeep run`: the saved kill count, the enemies of every tower (on
// each wall, on top) with the living total, and every mounted gun with its user, bullets left and firing.
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "characters/Character.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/PhaseManager.h"
#include "production/ProductCarrier.h"

namespace {

int Living(const std::vector<ik::Ref<ik::Enemy>>& list) {
    int count = 0;
    for (const auto& ref : list) {
        if (ik::Enemy* enemy = ref.Get(); enemy && !enemy->IsDeath()) ++count;
    }
    return count;
}

const ik::app::ReportRegistration kCombatReport{[](ik::Scene& scene, nlohmann::json& report) {
    ik::PhaseManager* phases = ik::PhaseManager::instance.Get();
    if (phases && phases->scene() == &scene) report["kills"] = phases->GetTotalKilledEnemy();
    ik::EnemyManager* manager = ik::EnemyManager::instance.Get();
    const bool hasManager = manager && manager->scene() == &scene;
    std::vector<ik::Tower*> towers = scene.FindObjectsOfType<ik::Tower>(true);
    if (towers.empty() && !hasManager) return;
    nlohmann::json perTower = nlohmann::json::array();
    for (ik::Tower* tower : towers) {
        perTower.push_back({{"name", tower->gameObject().name},
                            {"left", Living(tower->EnemiesOnLeft())},
                            {"right", Living(tower->EnemiesOnRight())},
                            {"top", Living(tower->EnemiesOnTopList())}});
    }
    report["enemies"] = {{"towers", perTower}, {"active", hasManager ? manager->ActiveEnemyCount() : 0}};
    nlohmann::json guns = nlohmann::json::array();
    for (ik::MountedGun* gun : scene.FindObjectsOfType<ik::MountedGun>(true)) {
        ik::Character* user = gun->user.Get();
        ik::ProductCarrier* tray = gun->GetProductCarrier();
        // Bullets left: four per pack on the tray less the shots already taken from the top pack.
        const int bullets = tray ? tray->GetCurrentStock() - tray->usedProductCount : 0;
        guns.push_back({{"name", gun->gameObject().name},
                        {"user", user ? nlohmann::json(user->gameObject().name) : nlohmann::json()},
                        {"bullets", bullets},
                        {"firing", gun->isFiring()}});
    }
    report["guns"] = guns;
}};

}  // namespace
