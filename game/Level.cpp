#include "game/Level.h"

#include "characters/Player.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/GameManager.h"
#include "game/PhaseManager.h"
#include "production/InteractionArea.h"
#include "production/ProductCarrier.h"

namespace ik {

void Level::Awake() {
    currentTower = startTower;
    // The start tower runs on the active table. The phase manager registers at its own creation; asking for
    // it here makes sure of that whichever object the scene creates first.
    Tower* tower = startTower.Get();
    PhaseManager* phases = PhaseManager::Registered(scene());
    if (tower && phases) tower->SetState(&phases->GetActiveState());
}

void Level::Start() {
    // With a game manager in the scene, its start step runs this once the hero exists.
    if (!GameManager::instance) OnPlayerReady();
}

void Level::OnPlayerReady() {
    if (_playerReadyDone) return;
    _playerReadyDone = true;
    GameManager* game = GameManager::instance.Get();
    Player* hero = game ? game->player() : nullptr;
    if (hero && !hero->CanUpgradeStack()) DisablePlayerUpgrades();
}

void Level::DisablePlayerUpgrades() {
    for (std::size_t i = _playerUpgrades.size(); i-- > 0;) {
        if (InteractionArea* area = _playerUpgrades[i].Get()) Destroy(&area->gameObject());
    }
}

void Level::Declare(Declaration<Level>& d) {
    d.Field("_carts", &Level::_carts)
        .Field("_playerUpgrades", &Level::_playerUpgrades)
        .Field("_enemyParent", &Level::_enemyParent)
        .Field("startTower", &Level::startTower)
        .Operation("DisablePlayerUpgrades", &Level::DisablePlayerUpgrades);
}

}  // namespace ik
