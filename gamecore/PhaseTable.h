#pragma once
// The enemy phase tables (the phase manager's `PhaseManager::Phase` and `PhaseManager::State`) and the holder
// of the tables as towers and enemies see it. Towers run their own phase loops and read the phase in force
// from the table they were given; the phase manager holds the tables and counts the kills.
#include <cstdint>
#include <vector>

#include "engine/scene/Declaration.h"
#include "gamecore/Provided.h"

namespace ik {

class Component;

/// One row of a phase table.
struct Phase {
    /// Enemies created on the tower's left side per wave.
    int32_t leftEnemyCount = 0;
    /// Enemies created on the tower's right side per wave.
    int32_t rightEnemyCount = 0;
    /// Length of one cycle of the tower's phase loop, in seconds.
    float delay = 0.0f;
    /// The most enemies a phase may ask for on one side, and the shortest cycle.
    static constexpr int32_t kMaxEnemiesPerSide = 50;
    static constexpr double kMinDelay = 0.1;
    /// Scene-file fields.
    static void Declare(Declaration<Phase>& d);
};

/// A phase table, one row per upgrade level of a tower's mounted-gun tray.
struct PhaseState {
    /// The rows, indexed by the tray's upgrade index.
    std::vector<Phase> phases;
    /// Scene-file fields.
    static void Declare(Declaration<PhaseState>& d);
};

/// The two phase tables and the kill count of the level in play.
class PhaseTables : public Provided<PhaseTables> {
public:
    /// The table for the tower the hero is in.
    virtual const PhaseState& GetActiveState() const = 0;
    /// The table for unlocked towers the hero is not in.
    virtual const PhaseState& GetDeactiveState() const = 0;
    /// Counts one kill (and saves it).
    virtual void IncreaseTotalKilledEnemy() = 0;
    /// The component that holds the tables: a tower keeps a handle to it, so a table it was given reads as
    /// none once its holder is gone.
    virtual Component* holder() const = 0;

protected:
    ~PhaseTables() = default;
};

}  // namespace ik
