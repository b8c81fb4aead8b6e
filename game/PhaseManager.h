#pragma once
// The enemy phase tables and the saved count of killed enemies. Towers run their own phase loops and read
// the phase in force from the table they were given; this manager only holds the tables.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "gamecore/PhaseTable.h"

namespace ik {

class EnemyManager;
class GameManager;

/// Phase tables and the kill count; a single instance on the manager object.
class PhaseManager : public Component {
public:
    /// One row of a phase table.
    using Phase = ik::Phase;
    /// A phase table, one row per upgrade level of a tower's mounted-gun tray.
    using State = ik::PhaseState;

    /// Preference key of the kill count.
    static constexpr std::string_view kKilledKey = "TotalKilledEnemyCount";

    /// The single instance; none when it is destroyed.
    inline static Ref<PhaseManager> instance;

    /// The registered instance, registering a created but not yet awoken one first. Creation steps of
    /// other objects use this so that they never depend on the order objects are awoken in.
    static PhaseManager* Registered(Scene* scene);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The table for the tower the hero is in.
    const State& GetActiveState() const { return _activeState; }
    /// The table for unlocked towers the hero is not in.
    const State& GetDeactiveState() const { return _deactiveState; }
    /// The designer's interval value.
    float GetPhaseIntervalTime() const { return _phaseIntervalTime; }
    /// Enemies killed since installation.
    int32_t GetTotalKilledEnemy() const { return _totalKilledEnemyCount; }
    /// Counts one kill and saves it at once.
    void IncreaseTotalKilledEnemy();
    /// Called by the level manager at start; there is nothing to prepare.
    void InitPhaseManager() {}
    /// The start step: loads the kill count (once). The tutorial's start step asks for it first.
    void LoadProgress();
    /// True once the kill count has been loaded.
    bool progressLoaded() const { return _progressLoaded; }
    /// The tutorial's scripted spawn: the current tower's spawners of one side are raised `_tutorialRaise` (their
    /// first children staying in place), `enemyCount` enemies are made there at once, and the spawners go back.
    void StartShootDownTutorialEnemies(int32_t enemyCount, bool isLeft);

    /// Scene-file fields.
    static void Declare(Declaration<PhaseManager>& d);

private:
    void Register();

    State _activeState;
    State _deactiveState;
    float _phaseIntervalTime = 0.0f;
    // How far the tutorial's spawn raises the spawners: high on the wall, below the finish points.
    float _tutorialRaise = 17.0f;
    int32_t _totalKilledEnemyCount = 0;
    Ref<GameManager> _gameManager;
    Ref<EnemyManager> _enemyManager;
    bool _registered = false;
    bool _progressLoaded = false;
};

}  // namespace ik
