/*
 * Drives the guided first session as a state machine over _tutorialIndex. StartTutorial loads the
 * saved flags, closes what must wait and corrects the step to resume at; after that Update turns
 * the indicator and lets CheckStep test the current step's condition each frame. Steps advance
 * through NextTutorial, which saves before it moves on, and a few go back through BeforeTutorial.
 * The two kill-counting steps compare the phase manager's total with startTotalKilledEnemy, so
 * that base has to be taken after the total is loaded. Once FinishTutorial has run, Update does
 * nothing more.
 */
#include "game/TutorialManager.h"

#include "characters/Player.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "foundation/SceneSingleton.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/PhaseManager.h"
#include "production/AddHelper.h"
#include "production/InteractionArea.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {
// How fast the indicator turns towards its target, and the pointer changes pose, per second.
constexpr float kIndicatorTurnRate = 5.0f;
constexpr float kPointerPoseRate = 3.0f;
// The pointer's pose above the gun: a little behind and high, looking down at it.
const Vector3 kGunPointerPosition{-0.5f, 5.0f, 4.0f};
constexpr float kGunPointerPitch = -45.0f;
constexpr float kGunPointerYaw = 180.0f;
}  // namespace

void TutorialManager::Tutorial::Declare(Declaration<Tutorial>& d) {
    d.Field("target", &Tutorial::target).Field("target2", &Tutorial::target2).Field("isDone", &Tutorial::isDone);
}

void TutorialManager::Awake() { ClaimInstance(instance, *this); }

void TutorialManager::Start() {
    // With a game manager in the scene, its start step starts the tutorial once the hero exists.
    if (!GameManager::instance) StartTutorial();
}

void TutorialManager::OnDestroy() { ReleaseInstance(instance, *this); }

// The key depends on the position in the list, so step 3 is stored as "Tutorial3". Reordering or
// inserting steps makes existing saves refer to different steps.
std::string TutorialManager::StepKey(int index) { return "Tutorial" + std::to_string(index); }

void TutorialManager::InitTutorialManager(Player* player) { _player = player; }

Player* TutorialManager::player() const { return _player.Get(); }

// The index may legitimately lie outside the list, for instance one past its end when all steps
// are done, so the range is checked before the entry is read.
GameObject* TutorialManager::CurrentTarget() const {
    if (_tutorialIndex < 0 || _tutorialIndex >= static_cast<int32_t>(_tutorials.size())) return nullptr;
    return _tutorials[static_cast<std::size_t>(_tutorialIndex)].target.Get();
}

int32_t TutorialManager::KilledEnemies() const {
    PhaseManager* phases = PhaseManager::instance.Get();
    return phases ? phases->GetTotalKilledEnemy() : 0;
}

// ---- start and resume ---------------------------------------------------------------------------------------

void TutorialManager::StartTutorial() {
    // A duplicate that did not get the instance slot never starts, and a second call changes
    // nothing.
    if (_started || instance.Get() != this) return;
    _started = true;
    // Has to come before the kill count is taken. If the saved total arrived later, the count
    // would jump by all earlier kills and the equality tests in CheckStep would miss their goal.
    if (PhaseManager* phases = PhaseManager::instance.Get()) phases->LoadProgress();
    startTotalKilledEnemy = KilledEnemies();
    Load();
    GameObject* indicator = _indicator.Get();
    if (indicator && indicator->transform().childCount() > 0) {
        // The pointer's resting pose is recorded before anything moves it. UpdateIndicator blends
        // back to it and PrepareUpgradeStep restores it.
        Transform* pointer = indicator->transform().GetChild(0);
        _indicatorChildStartPosition = pointer->localPosition();
        _indicatorChildStartRotation = pointer->localRotation();
    }
    if (_allDone) {
        CloseIndicator();
    } else {
        // The argument means open, so false closes. When all steps are already done nothing is
        // closed here, and the stations, areas and stairs are left as they are.
        SetClosedDuringTutorial(false);
    }
    // Runs after the closing above, because resuming at the upgrade step opens one of the areas
    // that were just closed.
    ApplyResumeRules();
    // Noted after the resume rules, so the step recorded is the one the player really continues
    // from.
    NoteStepReached();
}

// Looks at the step Load has chosen and, where its condition depends on something that is not
// saved, such as spawned enemies, steps back or prepares the scene again.
void TutorialManager::ApplyResumeRules() {
    switch (_tutorialIndex) {
        case kShootDown:
            // The first enemies of an earlier run are gone: walk to the spot again and meet a new group.
            _tutorials[kShootDown].isDone = false;
            // The index goes from 1 to 0, so Save writes the flag of step 0, which Load has just
            // read as done. The stored progress therefore stays the same, and another restart at
            // this point comes back to this rule.
            BeforeTutorial();
            Save();
            break;
        case kDig:
            if (startTotalKilledEnemy + shootDownEnemyCount == KilledEnemies()) OpenIndicator();
            break;
        case kBulletMachine:
            // Unloading at the machine is what this step watches for: ride the cart to it again.
            _tutorials[kBulletMachine].isDone = false;
            // Goes from step 4 to step 3. As above, the flag saved is that of the earlier step,
            // which is still done.
            BeforeTutorial();
            Save();
            break;
        case kMountedGun:
            startTotalKilledEnemy = KilledEnemies();
            break;
        case kUpgrade:
            PrepareUpgradeStep();
            break;
        default:
            break;
    }
}

// Stations and areas are told their state every time, while staircases are switched only when
// their state differs, so that the walkable surface is rebuilt only when a staircase really
// appeared or vanished.
void TutorialManager::SetClosedDuringTutorial(bool open) {
    for (const Ref<AddHelper>& station : _addHelpers) {
        if (AddHelper* s = station.Get()) open ? s->Open() : s->Close();
    }
    for (const Ref<InteractionArea>& area : _upgradeAreas) {
        if (InteractionArea* a = area.Get()) open ? a->Open() : a->Close();
    }
    bool changed = false;
    auto show = [open, &changed](GameObject* stair) {
        if (!stair || stair->activeSelf() == open) return;
        stair->SetActive(open);
        changed = true;
    };
    show(_stair.Get());
    for (const Ref<GameObject>& later : _laterStairs) show(later.Get());
    if (!changed) return;
    // The staircase's treads are walkable ground: the surface is built again without (or with) them, so that a
    // hidden staircase is no free way up.
    LevelManager* levels = LevelManager::instance.Get();
    if (NavMeshSurface* surface = levels ? levels->navMeshSurface.Get() : nullptr) surface->BuildNavMesh();
}

// Used both when the gun step ends and when a saved game resumes at the upgrade step. The size
// test guards the direct index: entry 8 exists only in a list of at least nine.
void TutorialManager::PrepareUpgradeStep() {
    if (static_cast<int32_t>(_tutorials.size()) > kUpgrade) {
        GameObject* target = _tutorials[kUpgrade].target.Get();
        if (InteractionArea* area = target ? target->GetComponent<InteractionArea>() : nullptr) area->Open();
    }
    GameObject* indicator = _indicator.Get();
    if (indicator && indicator->transform().childCount() > 0) {
        Transform* pointer = indicator->transform().GetChild(0);
        // The gun step may have left the pointer in its pose above the gun. UpdateIndicator moves
        // the pointer in that step only, so without this it would keep that pose from here on.
        pointer->SetLocalPosition(_indicatorChildStartPosition);
        pointer->SetLocalRotation(_indicatorChildStartRotation);
    }
}

// ---- steps --------------------------------------------------------------------------------------------------

void TutorialManager::NextTutorial() {
    if (_tutorialIndex >= 0 && _tutorialIndex < static_cast<int32_t>(_tutorials.size())) {
        _tutorials[static_cast<std::size_t>(_tutorialIndex)].isDone = true;
    }
    Save();
    _tutorialIndex += 1;
    NoteStepReached();
}

// Changes the index alone. The done flags stay as they are, in memory and in the preferences, so a
// restart does not lose the earlier step.
void TutorialManager::BeforeTutorial() { _tutorialIndex -= 1; }

void TutorialManager::NoteStepReached() {
    if (_tutorialIndex < 0 || _tutorialIndex >= static_cast<int32_t>(_stepReachedAt.size())) return;
    std::optional<double>& at = _stepReachedAt[static_cast<std::size_t>(_tutorialIndex)];
    // Only the first arrival is kept; going back and reaching the step again does not overwrite
    // its time.
    if (!at) at = Time::timeAsDouble();
}

void TutorialManager::OpenIndicator() {
    if (GameObject* indicator = _indicator.Get()) indicator->SetActive(true);
}

void TutorialManager::CloseIndicator() {
    if (GameObject* indicator = _indicator.Get()) indicator->SetActive(false);
}

// Has no guard of its own against repeated spawning. CheckStep keeps that rule with
// isEnemiesStarted and isEnemiesStarted2.
void TutorialManager::StartTutorialEnemies(int32_t count, bool isLeft) {
    if (PhaseManager* phases = PhaseManager::instance.Get()) phases->StartShootDownTutorialEnemies(count, isLeft);
}

void TutorialManager::Update() {
    // Until InitTutorialManager has supplied a hero, the steps neither move nor complete.
    if (!_player || _allDone) return;
    UpdateIndicator();
    CheckStep();
}

// Moves the indicator onto the hero each frame and turns it part of the way towards the target. At
// a frame time of 0.02 seconds the turn factor is 0.02 * 5 = 0.1, a tenth of the remaining turn,
// so it slows as it lines up.
void TutorialManager::UpdateIndicator() {
    Player* hero = _player.Get();
    GameObject* indicator = _indicator.Get();
    GameObject* target = CurrentTarget();
    if (!hero || !indicator || !target) return;
    Transform& root = indicator->transform();
    const Vector3 heroAt = hero->transform().position();
    root.SetPosition(heroAt);
    const Vector3 toTarget = target->transform().position() - root.position();
    root.SetRotation(Lerp(root.rotation(), LookRotation(toTarget), Time::deltaTime() * kIndicatorTurnRate));

    if (_tutorialIndex != kMountedGun || root.childCount() == 0) return;
    Transform* pointer = root.GetChild(0);
    const float t = Time::deltaTime() * kPointerPoseRate;
    // Within 2.75 units of the target the pointer blends to its pose above the gun, and farther
    // away back to its recorded resting pose, so walking in and out reverses smoothly from
    // wherever it is.
    if (Distance(heroAt, target->transform().position()) < kGunPointerDistance) {
        pointer->SetLocalPosition(Lerp(pointer->localPosition(), kGunPointerPosition, t));
        pointer->SetLocalRotation(Lerp(pointer->localRotation(), Euler(kGunPointerPitch, kGunPointerYaw, 0.0f), t));
    } else {
        pointer->SetLocalPosition(Lerp(pointer->localPosition(), _indicatorChildStartPosition, t));
        pointer->SetLocalRotation(Lerp(pointer->localRotation(), _indicatorChildStartRotation, t));
    }
}

// Tests the condition of the current step only, once per frame. A step that completes changes the
// index, and the next step is first tested in the following frame.
void TutorialManager::CheckStep() {
    Player* hero = _player.Get();
    if (!hero) return;
    // Past the list's last entry, or at the last step whether the list has an entry for it or not, the
    // tutorial is over (as Load finds it at the next start).
    if (_tutorialIndex >= kAllDone || _tutorialIndex >= static_cast<int32_t>(_tutorials.size())) {
        FinishTutorial();
        return;
    }
    switch (_tutorialIndex) {
        case kShootDownSpot:
            if (hero->IsDownShoot()) {
                NextTutorial();
                CloseIndicator();
                // The hero can leave the spot and return, which passes through this step again.
                // The flag keeps that from spawning a second group.
                if (!isEnemiesStarted) {
                    isEnemiesStarted = true;
                    StartTutorialEnemies(shootDownEnemyCount, false);
                    // Taken only together with a new group, so kills made before the hero stepped
                    // away still count. With a total of 40 and three enemies, the goal stays at
                    // 43.
                    startTotalKilledEnemy = KilledEnemies();
                }
            }
            break;
        case kShootDown:
            // Leaving the shooting stance goes back to the first step and shows the way to the
            // spot again.
            if (!hero->IsDownShoot()) {
                OpenIndicator();
                BeforeTutorial();
            }
            // Kills are compared for equality: a count that jumps past the goal waits for it.
            if (startTotalKilledEnemy + shootDownEnemyCount == KilledEnemies()) {
                NextTutorial();
                OpenIndicator();
            }
            break;
        case kDig: {
            if (hero->isDigging) {
                CloseIndicator();
            } else {
                OpenIndicator();
            }
            GameManager* game = GameManager::instance.Get();
            // The goal is ore for two products: if one product takes 5, the step ends at 10.
            // Without a game manager it does not end.
            if (game && game->GetCurrentIron() >= 2 * game->GetIronPerProduct()) {
                NextTutorial();
                OpenIndicator();
            }
            break;
        }
        case kRideCart:
            if (hero->isRidingCart) {
                NextTutorial();
                OpenIndicator();
            }
            break;
        case kBulletMachine:
            if (hero->isUsingBulletMachine) NextTutorial();
            break;
        case kPickUpBullets:
            if (hero->GetCurrentStackCount() > 0) NextTutorial();
            break;
        case kDeliverBullets: {
            ProductCarrier* tray = _mountedGunTray.Get();
            // Delivery is over when the hero has nothing left to carry or the tray has no room, so
            // a full tray cannot hold up a hero with bullets to spare. Without a tray only the
            // first test counts.
            if (hero->GetCurrentStackCount() == 0 || (tray && tray->AvailableStockCount() <= 0)) {
                NextTutorial();
                // The base for the gun step, which compares kills from this moment on.
                startTotalKilledEnemy = KilledEnemies();
            }
            break;
        }
        case kMountedGun:
            if (hero->isUsingMountedGun) {
                CloseIndicator();
                // Leaving the gun and taking it again does not spawn another group.
                if (!isEnemiesStarted2) {
                    isEnemiesStarted2 = true;
                    StartTutorialEnemies(mountedGunEnemyCount, true);
                }
            }
            if (startTotalKilledEnemy + mountedGunEnemyCount == KilledEnemies()) {
                NextTutorial();
                OpenIndicator();
                PrepareUpgradeStep();
            }
            break;
        case kUpgrade: {
            GameObject* target = CurrentTarget();
            if (target &&
                Distance(hero->transform().position(), target->transform().position()) < kUpgradeAreaDistance) {
                CloseIndicator();
            } else {
                OpenIndicator();
            }
            // The direct index is in range here, since an index past the list has already led to
            // FinishTutorial above.
            const Tutorial& step = _tutorials[kUpgrade];
            ProductCarrier* carrier = step.target2.Get();
            // Any level above the first counts, so a carrier that was upgraded earlier completes
            // the step at its first test.
            if (carrier && carrier->GetCurrentLevelIndex() > 0) NextTutorial();
            break;
        }
        default:
            break;
    }
}

void TutorialManager::FinishTutorial() {
    // Stops Update from checking further steps.
    _allDone = true;
    // A list with an entry for the last step saves it as done, so the next start finds everything done.
    if (_tutorialIndex < static_cast<int32_t>(_tutorials.size())) {
        _tutorials[static_cast<std::size_t>(_tutorialIndex)].isDone = true;
    }
    CloseIndicator();
    SetClosedDuringTutorial(true);
    // Writes something only if the list has an entry at the index. With nine entries the index is
    // 9 and nothing is written, but all nine flags are already saved, so Load still finds
    // everything done.
    Save();
}

// ---- saving -------------------------------------------------------------------------------------------------

void TutorialManager::Save() {
    if (_tutorialIndex < 0 || _tutorialIndex >= static_cast<int32_t>(_tutorials.size())) return;
    SecuredPrefs::SetBool(StepKey(_tutorialIndex), _tutorials[static_cast<std::size_t>(_tutorialIndex)].isDone);
}

// If steps 0 to 2 are saved as done and step 3 is not, the index becomes 3 and the flags after it
// are not read. When every flag is set, or the list is empty, the index ends at the list's size
// and the tutorial counts as done.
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

// The hero, the current index and the start flag are not declared, since they are set at run time
// by InitTutorialManager, Load and StartTutorial.
void TutorialManager::Declare(Declaration<TutorialManager>& d) {
    d.Field("_indicator", &TutorialManager::_indicator)
        .Field("_tutorials", &TutorialManager::_tutorials)
        .Field("_addHelpers", &TutorialManager::_addHelpers)
        .Field("_upgradeAreas", &TutorialManager::_upgradeAreas)
        .Field("_stair", &TutorialManager::_stair)
        .Field("_laterStairs", &TutorialManager::_laterStairs)
        .Field("_mountedGunTray", &TutorialManager::_mountedGunTray)
        .Field("shootDownEnemyCount", &TutorialManager::shootDownEnemyCount)
        .Field("mountedGunEnemyCount", &TutorialManager::mountedGunEnemyCount)
        .Operation("NextTutorial", &TutorialManager::NextTutorial)
        .Operation("BeforeTutorial", &TutorialManager::BeforeTutorial)
        .Operation("OpenIndicator", &TutorialManager::OpenIndicator)
        .Operation("CloseIndicator", &TutorialManager::CloseIndicator);
}

}  // namespace ik
