#include "game/TutorialManager.h"

#include "characters/Player.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/PhaseManager.h"
#include "production/AddHelper.h"
#include "production/InteractionArea.h"
#include "production/ProductCarrier.h"

namespace ik {

void TutorialManager::Tutorial::Declare(Declaration<Tutorial>& d) {
    d.Field("target", &Tutorial::target).Field("target2", &Tutorial::target2).Field("isDone", &Tutorial::isDone);
}

void TutorialManager::Awake() {
    if (TutorialManager* other = instance.Get(); other && other != this) {
        Destroy(this);
        return;
    }
    instance = this;
}

void TutorialManager::Start() {
    // With a game manager in the scene, its start step starts the tutorial once the hero exists.
    if (!GameManager::instance) StartTutorial();
}

void TutorialManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

std::string TutorialManager::StepKey(int index) { return "Tutorial" + std::to_string(index); }

void TutorialManager::InitTutorialManager(Player* player) { _player = player; }

Player* TutorialManager::player() const { return _player.Get(); }

void TutorialManager::StartTutorial() {
    if (_started || instance.Get() != this) return;
    _started = true;
    PhaseManager* phases = PhaseManager::instance.Get();
    if (phases) phases->LoadProgress();
    startTotalKilledEnemy = phases ? phases->GetTotalKilledEnemy() : 0;
    Load();
    GameObject* indicator = _indicator.Get();
    if (indicator && indicator->transform().childCount() > 0) {
        Transform* pointer = indicator->transform().GetChild(0);
        _indicatorChildStartPosition = pointer->localPosition();
        _indicatorChildStartRotation = pointer->localRotation();
    }
    if (_allDone) {
        CloseIndicator();
    } else if (GameObject* stair = _stair.Get()) {
        stair->SetActive(false);
    }
}

void TutorialManager::NextTutorial() {
    if (_tutorialIndex >= 0 && _tutorialIndex < static_cast<int32_t>(_tutorials.size())) {
        _tutorials[static_cast<std::size_t>(_tutorialIndex)].isDone = true;
    }
    Save();
    _tutorialIndex += 1;
}

void TutorialManager::OpenIndicator() {
    if (GameObject* indicator = _indicator.Get()) indicator->SetActive(true);
}

void TutorialManager::CloseIndicator() {
    if (GameObject* indicator = _indicator.Get()) indicator->SetActive(false);
}

void TutorialManager::Save() {
    if (_tutorialIndex < 0 || _tutorialIndex >= static_cast<int32_t>(_tutorials.size())) return;
    SecuredPrefs::SetBool(StepKey(_tutorialIndex), _tutorials[static_cast<std::size_t>(_tutorialIndex)].isDone);
}

void TutorialManager::Load() {
    for (int32_t index = 0;; ++index) {
        if (index >= static_cast<int32_t>(_tutorials.size())) {
            _allDone = true;
            _tutorialIndex = index;
            return;
        }
        Tutorial& step = _tutorials[static_cast<std::size_t>(index)];
        step.isDone = SecuredPrefs::GetBool(StepKey(index), false);
        if (!step.isDone) {
            _tutorialIndex = index;
            return;
        }
    }
}

void TutorialManager::Declare(Declaration<TutorialManager>& d) {
    d.Field("_indicator", &TutorialManager::_indicator)
        .Field("_tutorials", &TutorialManager::_tutorials)
        .Field("_addHelpers", &TutorialManager::_addHelpers)
        .Field("_upgradeAreas", &TutorialManager::_upgradeAreas)
        .Field("_stair", &TutorialManager::_stair)
        .Field("_mountedGunTray", &TutorialManager::_mountedGunTray)
        .Field("shootDownEnemyCount", &TutorialManager::shootDownEnemyCount)
        .Field("mountedGunEnemyCount", &TutorialManager::mountedGunEnemyCount)
        .Operation("NextTutorial", &TutorialManager::NextTutorial)
        .Operation("BeforeTutorial", &TutorialManager::BeforeTutorial)
        .Operation("OpenIndicator", &TutorialManager::OpenIndicator)
        .Operation("CloseIndicator", &TutorialManager::CloseIndicator);
}

}  // namespace ik
