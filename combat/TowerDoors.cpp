// The two door triggers of a tower.
#include "characters/LevelInPlay.h"
#include "combat/Tower.h"
#include "combat/TowerEntrance.h"
#include "combat/TowerExit.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace ik {
// The level's current tower is set before EnteredTower runs, so touching the door again while
// inside stops at the equality check.
void TowerEntrance::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    LevelInPlay* level = LevelInPlay::Current();
    Tower* tower = targetTower.Get();
    if (!level || !tower || level->CurrentTower() == tower) return;
    level->SetCurrentTower(tower);
    tower->EnteredTower();
}

// ExitTower is told while the level still names the tower. Clearing the pointer afterwards makes a
// repeated exit find nothing to do.
void TowerExit::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    LevelInPlay* level = LevelInPlay::Current();
    Tower* tower = level ? level->CurrentTower() : nullptr;
    if (!tower) return;
    tower->ExitTower();
    level->SetCurrentTower(nullptr);
}

}  // namespace ik
