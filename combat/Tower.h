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

    /// Reads the unlocked flag; a locked tower hides its heavy-metal objects by the end of its first frame.
    void Start() override;
    /// Stops the pop-in of a heavy-metal object.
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
    Tween _openTween;
};

}  // namespace ik
