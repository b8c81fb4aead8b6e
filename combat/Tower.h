#pragma once
// A defended tower: the enemies on its top and climbing its two front walls, the characters standing on it,
// its saved unlocked flag and the phase table in force.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"
#include "gamecore/PhaseTable.h"

namespace ik {

class Character;
class Enemy;
class ProductCarrier;
class Spawner;

/// A tower with its enemy lists and its characters.
class Tower : public Component {
public:
    /// Enemies at or beyond these distances are never chosen as targets.
    static constexpr float kTopRange = 6.0f;
    static constexpr float kClimbRange = 10.0f;

    /// The tower's heavy-metal objects, hidden while it is locked.
    std::vector<Ref<GameObject>> heavyMetal;
    /// Enemies on top at which the tower stops asking for more.
    int32_t maxEnemy = 6;

    /// Set once the staging check has opened the tower.
    bool canCheck = false;

    /// Reads the unlocked flag; a locked tower hides its heavy-metal objects by the end of its first frame, an
    /// unlocked one other than the start tower starts its loop in the inactive table.
    void Start() override;
    /// Starts the start tower's loop once the tutorial is done.
    void Update() override;
    /// Stops the phase cycle, the entry delay and the pop-in.
    void OnDestroy() override;

    /// The nearest living enemy on top strictly within 6 units of `player`, or null.
    Enemy* GetClosestEnemy(const Transform& player) const;
    /// The nearest living enemy climbing the given side strictly within 10 units of `player`, or null.
    Enemy* GetClosestEnemyOnClimb(bool isLeft, const Transform& player) const;

    /// Appends an enemy to the top list (no duplicate check).
    void AddEnemyToTopList(Enemy* enemy);
    /// Appends an enemy to the climbing list of a side.
    void AddEnemyToClimbList(Enemy* enemy, bool isLeft);
    /// Remove the first occurrence of an enemy from one list.
    void RemoveEnemyOnTopList(Enemy* enemy);
    void RemoveEnemyOnLeftList(Enemy* enemy);
    void RemoveEnemyOnRightList(Enemy* enemy);
    /// The lists themselves.
    const std::vector<Ref<Enemy>>& EnemiesOnTopList() const { return _enemiesOnTop; }
    const std::vector<Ref<Enemy>>& EnemiesOnLeft() const { return _enemiesOnLeft; }
    const std::vector<Ref<Enemy>>& EnemiesOnRight() const { return _enemiesOnRight; }

    /// The characters standing in the tower.
    const std::vector<Ref<Character>>& GetCharacters() const { return _characters; }
    /// Appends a character (no duplicate check).
    void AddCharacter(Character* character);
    /// Removes the first occurrence of a character.
    void RemoveCharacter(Character* character);

    /// The spawners of each side and their parents.
    int GetLeftSpawnerCount() const { return static_cast<int>(_leftSpawners.size()); }
    int GetRightSpawnerCount() const { return static_cast<int>(_rightSpawners.size()); }
    /// The spawner at `index` of a side, or null when there is none there.
    Spawner* GetSpawnerOnLeft(int32_t index) const;
    Spawner* GetSpawnerOnRight(int32_t index) const;
    /// A uniformly random spawner of a side, or null when the side has none.
    Spawner* GetRandomSpawnerOnLeft() const;
    Spawner* GetRandomSpawnerOnRight() const;
    Transform* GetLeftSpawnersParent() const { return _leftSpawnersParent.Get(); }
    Transform* GetRightSpawnersParent() const { return _rightSpawnersParent.Get(); }

    /// The row of the table in force for the tray's level, or null when there is no table (or no row).
    const Phase* CurrentPhase() const;
    /// The left and right counts of the phase in force (0 without one).
    int32_t GetLeftEnemyCount() const;
    int32_t GetRightEnemyCount() const;
    /// The upgrade index of the mounted-gun tray (0 without a tray).
    int32_t GetCarrierCurrentLevel() const;

    /// Where the hero is placed when play starts in this tower.
    Transform* GetPlayerStart() const { return _playerStart.Get(); }
    /// The tray that feeds the tower's mounted gun.
    ProductCarrier* GetCarrier() const;
    /// Sets the phase table in force: one of the phase manager's two tables (compared by identity), or none.
    void SetState(const PhaseState* state);
    /// The phase table in force, or null.
    const PhaseState* GetCurrentState() const;

    /// The preference key of the unlocked flag: "isUnlocked" followed by the tower id.
    std::string UnlockedKey() const;
    /// Reads the unlocked flag.
    void Load();
    /// Writes the unlocked flag.
    void Save();
    /// Marks the tower unlocked and saves.
    void UnlockTower();
    /// True once unlocked.
    bool isUnlocked() const { return _isUnlocked; }
    /// Shows every hidden heavy-metal object with its pop-in; shown ones are left alone.
    void Open();
    /// Shows every heavy-metal object at once.
    void OpenInstant();
    /// Hides every heavy-metal object.
    void Close();
    /// Pops one object in: from nothing to a little over its scale in 0.5 s, then back to its scale in 0.1 s.
    void OpenHelper(GameObject* hM);
    /// The start of a locked tower: its heavy-metal objects pop in, and are hidden at the end of the frame.
    void StartHeavyMetal();

    /// The hero came in: the tower is unlocked, the hero joins its characters, the active table is in force
    /// and the first cycle starts `_startTime` seconds later.
    void EnteredTower();
    /// The hero went out: the inactive table is in force and its first cycle starts at once.
    void ExitTower();
    /// Starts one phase cycle: a batch is asked for as it starts, the next cycle follows when it ends.
    void PhaseLoop();
    /// True while a phase cycle or the entry delay runs.
    bool IsLooping() const { return _phaseTween.IsActive(); }
    bool IsWaitingToStart() const { return _startTween.IsActive(); }
    /// True once the start tower's loop was started after the tutorial.
    bool isSpawning() const { return _isSpawning; }
    /// The staging check: once no enemy is left, the other characters go to their stations and the tower opens.
    void CheckTowerForCreative();

    /// Scene-file fields.
    static void Declare(Declaration<Tower>& d);

private:
    enum class StateKind { None, Active, Deactive };

    std::vector<Ref<Enemy>> _enemiesOnTop;
    std::vector<Ref<Enemy>> _enemiesOnLeft;
    std::vector<Ref<Enemy>> _enemiesOnRight;
    bool _isUnlocked = false;
    int32_t _towerId = 0;
    Ref<Transform> _playerStart;
    std::vector<Ref<Character>> _characters;
    // The table in force, held as which of the phase manager's tables it is.
    Ref<Component> _stateOwner;
    StateKind _currentState = StateKind::None;
    Ref<ProductCarrier> _mountedGunTray;
    Ref<Transform> _leftSpawnersParent;
    Ref<Transform> _rightSpawnersParent;
    std::vector<Ref<Spawner>> _leftSpawners;
    std::vector<Ref<Spawner>> _rightSpawners;
    bool _isSpawning = false;
    float _startTime = 2.0f;
    Tween _startTween;
    float _startTimer = 0.0f;
    Tween _phaseTween;
    float _phaseTimer = 0.0f;
    Tween _openTween;
    // A missing row is reported once per tower, not every cycle.
    mutable bool _missingPhaseReported = false;
};

}  // namespace ik
