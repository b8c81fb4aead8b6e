/*
 * Keeps the level in play and the level index, which is stored in the preferences. Awake takes the
 * level from the scene file, InitLevelManager restores the index, and NextLevel removes the level
 * and saves the index raised by one.
 */
#include "game/LevelManager.h"

#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "foundation/SceneSingleton.h"
#include "foundation/SecuredPrefs.h"
#include "game/Level.h"
#include "game/LevelList.h"
#include "game/PhaseManager.h"

namespace ik {

void LevelManager::Awake() {
    if (!ClaimInstance(instance, *this)) return;
    _currentLevel = startLevel;
}

void LevelManager::OnDestroy() { ReleaseInstance(instance, *this); }

void LevelManager::InitLevelManager(LevelList* levelList) {
    _levelIndex = SecuredPrefs::GetInt(kLevelIndexKey, 0);
    _levelList = levelList;
    navMeshSurface = GetComponent<NavMeshSurface>();
    // Comes last, so that the index, the list and the surface are set before the phase manager
    // starts.
    if (PhaseManager* phases = PhaseManager::instance.Get()) phases->InitPhaseManager();
}

void LevelManager::NextLevel() {
    if (Level* level = _currentLevel.Get()) Destroy(&level->gameObject());
    _levelIndex += 1;
    SecuredPrefs::SetInt(kLevelIndexKey, _levelIndex);
}

LevelList* LevelManager::levelList() const { return _levelList.Get(); }

void LevelManager::Declare(Declaration<LevelManager>& d) {
    d.Field("startLevel", &LevelManager::startLevel).Operation("NextLevel", &LevelManager::NextLevel);
}

}  // namespace ik
