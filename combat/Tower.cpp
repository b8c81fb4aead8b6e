/*
 * Runs a tower's enemy waves and keeps the lists of who is climbing, on top or defending. The
 * chosen phase table and the level of the gun tray together select a row, and PhaseLoop replays
 * that row's delay, asking the enemy manager for enemies at the start of each round. Entering and
 * leaving switch between the active and the deactive table and restart the loop. Locked towers
 * stay quiet until they are unlocked, and that flag is kept in the saved preferences.
 */
#include "combat/Tower.h"

#include <algorithm>

#include "characters/Character.h"
#include "characters/LevelInPlay.h"
#include "characters/Player.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Spawner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "foundation/SecuredPrefs.h"
#include "gamecore/PhaseTable.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {

// The nearest living enemy strictly closer than `range`; the earlier one wins a tie.
Enemy* Nearest(const std::vector<Ref<Enemy>>& list, const Vector3& from, float range) {
    Enemy* best = nullptr;
    // Seeding with the range means a candidate has to beat it strictly, so an enemy exactly at the
    // range is not returned.
    float bestDistance = range;
    for (const Ref<Enemy>& ref : list) {
        Enemy* enemy = ref.Get();
        if (!enemy || enemy->IsDeath()) continue;
        float distance = Distance(enemy->transform().position(), from);
        if (distance < bestDistance) {
            best = enemy;
            bestDistance = distance;
        }
    }
    return best;
}

template <class T>
void RemoveFirst(std::vector<Ref<T>>& list, T* item) {
    // Takes out one entry at most and ignores an absent item, so callers need not check first.
    auto it = std::find_if(list.begin(), list.end(), [item](const Ref<T>& r) { return r.Get() == item; });
    if (it != list.end()) list.erase(it);
}

Spawner* At(const std::vector<Ref<Spawner>>& list, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].Get();
}

Spawner* AnyOf(const std::vector<Ref<Spawner>>& list) {
    if (list.empty()) return nullptr;
    // Relies on the upper bound being excluded: three spawners have to give an index from 0 to 2.
    return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))].Get();
}

Player* TheHero() {
    LevelInPlay* level = LevelInPlay::Current();
    return level ? level->hero() : nullptr;
}

bool IsStartTower(const Tower* tower) {
    LevelInPlay* level = LevelInPlay::Current();
    return level && level->StartTower() == tower;
}

}  // namespace

Enemy* Tower::GetClosestEnemy(const Transform& player) const {
    return Nearest(_enemiesOnTop, player.position(), kTopRange);
}

Enemy* Tower::GetClosestEnemyOnClimb(bool isLeft, const Transform& player) const {
    return Nearest(isLeft ? _enemiesOnLeft : _enemiesOnRight, player.position(), kClimbRange);
}

// Neither this nor the climb list checks for duplicates. An enemy added twice needs two removals
// and would count twice towards the limit in PhaseLoop.
void Tower::AddEnemyToTopList(Enemy* enemy) { _enemiesOnTop.emplace_back(enemy); }
void Tower::AddEnemyToClimbList(Enemy* enemy, bool isLeft) {
    (isLeft ? _enemiesOnLeft : _enemiesOnRight).emplace_back(enemy);
}
void Tower::RemoveEnemyOnTopList(Enemy* enemy) { RemoveFirst(_enemiesOnTop, enemy); }
void Tower::RemoveEnemyOnLeftList(Enemy* enemy) { RemoveFirst(_enemiesOnLeft, enemy); }
void Tower::RemoveEnemyOnRightList(Enemy* enemy) { RemoveFirst(_enemiesOnRight, enemy); }

void Tower::AddCharacter(Character* character) { _characters.emplace_back(character); }
void Tower::RemoveCharacter(Character* character) { RemoveFirst(_characters, character); }

ProductCarrier* Tower::GetCarrier() const { return _mountedGunTray.Get(); }

int32_t Tower::GetCarrierCurrentLevel() const {
    ProductCarrier* tray = _mountedGunTray.Get();
    // Without a gun tray the tower plays the first row of its table.
    return tray ? tray->GetCurrentLevelIndex() : 0;
}

Spawner* Tower::GetSpawnerOnLeft(int32_t index) const { return At(_leftSpawners, index); }
Spawner* Tower::GetSpawnerOnRight(int32_t index) const { return At(_rightSpawners, index); }
Spawner* Tower::GetRandomSpawnerOnLeft() const { return AnyOf(_leftSpawners); }
Spawner* Tower::GetRandomSpawnerOnRight() const { return AnyOf(_rightSpawners); }

// Null means there is nothing to play: no state is set, its tables are gone, or the table has no
// rows. The enemy counts then read 0 and PhaseLoop ends.
const Phase* Tower::CurrentPhase() const {
    const PhaseState* state = GetCurrentState();
    if (!state) return nullptr;
    const int32_t level = GetCarrierCurrentLevel();
    if (state->phases.empty() || level < 0 || static_cast<std::size_t>(level) >= state->phases.size()) {
        // Each table needs a row for every level of the tray; a missing one is a level file fault. The tower
        // keeps fighting with the nearest row it has rather than going quiet.
        if (!_missingPhaseReported) {
            // PhaseLoop and the count getters all come through here, so the flag limits the
            // message to one per tower.
            _missingPhaseReported = true;
            Log::Error("#Tower: '{}' has no phase row for gun-tray level {} ({} rows in its table)", gameObject().name,
                       level, state->phases.size());
        }
        if (state->phases.empty()) return nullptr;
        // With three rows, tray level 5 plays the third row, and a negative level plays the first.
        return level < 0 ? &state->phases.front() : &state->phases.back();
    }
    return &state->phases[static_cast<std::size_t>(level)];
}

int32_t Tower::GetLeftEnemyCount() const {
    const Phase* phase = CurrentPhase();
    return phase ? phase->leftEnemyCount : 0;
}

int32_t Tower::GetRightEnemyCount() const {
    const Phase* phase = CurrentPhase();
    return phase ? phase->rightEnemyCount : 0;
}

// Stores which table was meant and who holds it, not the pointer itself. The comparison is by
// address, so pass the very object PhaseTables returns; a copy, or null, sets no state.
void Tower::SetState(const PhaseState* state) {
    PhaseTables* phases = PhaseTables::Current();
    _stateOwner = phases ? phases->holder() : nullptr;
    if (phases && state == &phases->GetActiveState()) {
        _currentState = StateKind::Active;
    } else if (phases && state == &phases->GetDeactiveState()) {
        _currentState = StateKind::Deactive;
    } else {
        _currentState = StateKind::None;
    }
}

const PhaseState* Tower::GetCurrentState() const {
    // The holder of the tables is the one phase manager in play for as long as it lives.
    PhaseTables* phases = _stateOwner ? PhaseTables::Current() : nullptr;
    // If another holder has taken over since SetState, the stored kind no longer applies and the
    // tower has no state until it is set again.
    if (!phases || phases->holder() != _stateOwner.Get()) return nullptr;
    switch (_currentState) {
        case StateKind::Active:
            return &phases->GetActiveState();
        case StateKind::Deactive:
            return &phases->GetDeactiveState();
        case StateKind::None:
            break;
    }
    return nullptr;
}

// Tower 3 is stored under "isUnlocked3", so two towers with the same id would share one flag.
std::string Tower::UnlockedKey() const { return "isUnlocked" + std::to_string(_towerId); }

void Tower::Load() { _isUnlocked = SecuredPrefs::GetBool(UnlockedKey(), false); }

void Tower::Save() { SecuredPrefs::SetBool(UnlockedKey(), _isUnlocked); }

void Tower::UnlockTower() {
    _isUnlocked = true;
    Save();
}

// Takes one of three paths. A locked tower only prepares its metal pieces. The level's start tower
// becomes active but leaves its loop to Update. Any other unlocked tower goes to the deactive
// table and starts looping at once.
void Tower::Start() {
    Load();
    if (!_isUnlocked) {
        StartHeavyMetal();
        return;
    }
    PhaseTables* phases = PhaseTables::Current();
    if (IsStartTower(this)) {
        if (phases) SetState(&phases->GetActiveState());
        return;
    }
    if (phases) SetState(&phases->GetDeactiveState());
    PhaseLoop();
}

// Holds back the waves of the start tower until all tutorials are done. `_isSpawning` then stays
// set, so this starts the loop only once.
void Tower::Update() {
    if (_isSpawning) return;
    LevelInPlay* level = LevelInPlay::Current();
    if (!level || level->StartTower() != this || !level->AllTutorialsDone()) return;
    _isSpawning = true;
    PhaseLoop();
}

// These tweens write into the tower's timers or scale its pieces, so they end with it.
void Tower::OnDestroy() {
    _phaseTween.Kill();
    _startTween.Kill();
    _openTween.Kill();
}

// One round is a tween as long as the row's delay, and its completion calls PhaseLoop again. The
// row is looked up anew each round, so a higher tray level or another table takes effect with the
// next one. Starting a loop does not stop a running one: kill `_phaseTween` first, as EnteredTower
// and ExitTower do.
void Tower::PhaseLoop() {
    const Phase* phase = CurrentPhase();
    if (!phase) return;
    Ref<Tower> self(this);
    _phaseTween = Tween::To(*this, &Tower::_phaseTimer, 1.0f, phase->delay)
                      .OnStart([self] {
                          Tower* tower = self.Get();
                          if (!tower) return;
                          const PhaseState* state = tower->GetCurrentState();
                          PhaseTables* phases = PhaseTables::Current();
                          const bool inactive = phases && state == &phases->GetDeactiveState();
                          const std::size_t onTop = tower->_enemiesOnTop.size();
                          // In the deactive state a single enemy on top is enough to hold back new
                          // ones. The round still runs its full delay and then checks again.
                          if (inactive && onTop > 0) return;
                          // With `maxEnemy` 4, three on top let a wave through and four do not.
                          // Climbers are not counted, so the top can still fill beyond the limit.
                          // The max with 0 keeps a negative setting from becoming a huge unsigned
                          // number.
                          if (onTop >= static_cast<std::size_t>(std::max(tower->maxEnemy, 0))) return;
                          if (EnemyManager* enemies = EnemyManager::instance.Get()) enemies->CreateEnemies(tower);
                      })
                      .OnComplete([self] {
                          Tower* tower = self.Get();
                          if (!tower) return;
                          // The tween runs from the current value to 1, so the timer goes back to
                          // 0 for the next round.
                          tower->_phaseTimer = 0.0f;
                          tower->PhaseLoop();
                      });
}

// Stops the deactive loop, switches to the active table and begins the new loop only after
// `_startTime`, which gives the arriving hero a pause before the first wave.
void Tower::EnteredTower() {
    if (!_isUnlocked) {
        // Entering also unlocks the tower; the flag is written to the preferences only when it
        // changes.
        _isUnlocked = true;
        Save();
    }
    _phaseTween.Kill();
    if (Player* hero = TheHero()) AddCharacter(hero);
    if (PhaseTables* phases = PhaseTables::Current()) SetState(&phases->GetActiveState());
    Ref<Tower> self(this);
    _startTween = Tween::To(*this, &Tower::_startTimer, 1.0f, _startTime).OnComplete([self] {
        Tower* tower = self.Get();
        if (!tower) return;
        tower->_startTimer = 0.0f;
        tower->PhaseLoop();
    });
}

// Unlike entering, this restarts the loop without a pause, now on the deactive table.
void Tower::ExitTower() {
    if (Player* hero = TheHero()) RemoveCharacter(hero);
    if (PhaseTables* phases = PhaseTables::Current()) SetState(&phases->GetDeactiveState());
    // If the hero leaves during the starting pause, this tween would otherwise complete later and
    // start a second loop beside the one begun below.
    _startTween.Kill();
    _phaseTween.Kill();
    PhaseLoop();
}

// Acts once, when the top and both walls are empty. `canCheck` works as a done mark: true means
// that the check has already fired.
void Tower::CheckTowerForCreative() {
    if (canCheck || !_enemiesOnTop.empty() || !_enemiesOnLeft.empty() || !_enemiesOnRight.empty()) return;
    // Walks a copy, because the invoked operation may change `_characters` and so invalidate the
    // loop's iterators.
    const std::vector<Ref<Character>> characters = _characters;
    for (const Ref<Character>& ref : characters) {
        Character* character = ref.Get();
        // The staging helper that answers this lives with the staging scenes.
        if (character && !character->IsPlayer()) InvokeOperation(character->gameObject(), "MoveToStartPosition");
    }
    Open();
    canCheck = true;
}

// Animates only the pieces that are not showing yet, so a repeated call does not shrink and regrow
// visible ones.
void Tower::Open() {
    for (const Ref<GameObject>& ref : heavyMetal) {
        GameObject* piece = ref.Get();
        if (!piece || piece->activeInHierarchy()) continue;
        piece->SetActive(true);
        OpenHelper(piece);
    }
}

void Tower::OpenInstant() {
    for (const Ref<GameObject>& ref : heavyMetal) {
        if (GameObject* piece = ref.Get()) piece->SetActive(true);
    }
}

void Tower::Close() {
    for (const Ref<GameObject>& ref : heavyMetal) {
        if (GameObject* piece = ref.Get()) piece->SetActive(false);
    }
}

void Tower::OpenHelper(GameObject* hM) {
    if (!hM) return;
    Transform& piece = hM->transform();
    // Has to be read before the scale is zeroed, since it is the size the piece grows back to.
    const Vector3 finalScale = piece.localScale();
    piece.SetLocalScale(vec3::zero);
    Ref<Tower> self(this);
    Ref<Transform> pieceRef(&piece);
    // Overshoots and settles: a piece of scale 1 grows to 1.1 in 0.5 seconds, then returns to 1 in
    // 0.1. Tower and piece are both checked again in between, as either may be gone by then.
    _openTween = Tween::Scale(piece, finalScale + Vector3(0.1f), 0.5f).OnComplete([self, pieceRef, finalScale] {
        Tower* tower = self.Get();
        Transform* t = pieceRef.Get();
        if (!tower || !t) return;
        tower->_openTween = Tween::Scale(*t, finalScale, 0.1f);
    });
}

namespace {
// The reference is taken by value so that it lives in the coroutine itself; the caller's temporary
// is gone by the time the wait ends.
Routine HideHeavyMetalAtEndOfFrame(Ref<Tower> tower) {
    co_await WaitForEndOfFrame{};
    Tower* t = tower.Get();
    if (t && !t->heavyMetal.empty()) t->Close();
}
}  // namespace

// Leaves the pieces of a locked tower active for the rest of the current frame, then hides them
// until Open or OpenInstant shows them.
void Tower::StartHeavyMetal() {
    Open();
    StartRoutine(HideHeavyMetalAtEndOfFrame(Ref<Tower>(this)));
}

// Scene files address fields and operations by these strings, so a member can be renamed freely
// but its string cannot. The lower bounds rule out a negative enemy limit or starting pause from a
// scene.
void Tower::Declare(Declaration<Tower>& d) {
    d.Field("_towerId", &Tower::_towerId)
        .Field("_playerStart", &Tower::_playerStart)
        .Field("heavyMetal", &Tower::heavyMetal)
        .Field("maxEnemy", &Tower::maxEnemy)
        .Min(0)
        .Field("_mountedGunTray", &Tower::_mountedGunTray)
        .Field("_leftSpawnersParent", &Tower::_leftSpawnersParent)
        .Field("_rightSpawnersParent", &Tower::_rightSpawnersParent)
        .Field("_leftSpawners", &Tower::_leftSpawners)
        .Field("_rightSpawners", &Tower::_rightSpawners)
        .Field("_startTime", &Tower::_startTime)
        .Min(0)
        .Operation("UnlockTower", &Tower::UnlockTower)
        .Operation("EnteredTower", &Tower::EnteredTower)
        .Operation("ExitTower", &Tower::ExitTower)
        .Operation("PhaseLoop", &Tower::PhaseLoop)
        .Operation("Open", &Tower::Open)
        .Operation("OpenInstant", &Tower::OpenInstant)
        .Operation("Close", &Tower::Close);
}

}  // namespace ik
