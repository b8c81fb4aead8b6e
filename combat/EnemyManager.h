#pragma once
// The one place where enemies are made: a random template at a spawner of a tower side, registered in the
// list of living enemies and handed to its own start. Batches come from the towers' phase loops, the
// tutorial's scripted spawn and the staging scenarios (staggered waves and delayed single enemies).
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"

namespace ik {

class Enemy;
class Spawner;
class Tower;

/// The enemy factory; a single instance on the manager object.
class EnemyManager : public Component {
public:
    /// The single instance; none when it is destroyed.
    inline static Ref<EnemyManager> instance;

    void Awake() override;
    void OnDestroy() override;

    /// Registers this manager, or removes it when another one is registered.
    void Singleton();

    /// Enemies made and not yet dead.
    int ActiveEnemyCount() const { return static_cast<int>(_activeEnemies.size()); }
    /// The living enemies, in the order they were made.
    const std::vector<Ref<Enemy>>& ActiveEnemies() const { return _activeEnemies; }

    /// One phase batch of a tower: its phase's left count at random left spawners, then its right count
    /// (nothing in staging mode).
    void CreateEnemies(Tower* tower);
    /// `count` enemies at once at random spawners of one side.
    void CreateEnemies(Tower* tower, int32_t count, bool isLeft);
    /// `count` enemies at random spawners of one side, each followed by a random wait of 0 to 0.5 s.
    void CreateEnemiesWave(Tower* tower, int32_t count, bool isLeft);
    /// One enemy at spawner `index` of a side after a random wait of 0 to 1 s.
    void CreateEnemy(Tower* tower, int32_t index, bool isLeft);
    /// One enemy at a random spawner of a side; null when none was made.
    Enemy* CreateEnemyOnLeft(Tower* tower);
    Enemy* CreateEnemyOnRight(Tower* tower);
    /// One enemy at the spawner `index` of a side (a left spawner that is not active makes none).
    Enemy* CreateEnemyOnLeft(Tower* tower, int32_t index);
    Enemy* CreateEnemyOnRight(Tower* tower, int32_t index);
    /// Makes a random template at the spawner, under the level's enemy parent; null without templates.
    Enemy* GetRandomEnemy(Spawner* spawner);
    /// Forgets an enemy (at its death).
    void RemoveOnActiveEnemies(Enemy* enemy);

    /// Scene-file fields.
    static void Declare(Declaration<EnemyManager>& d);

private:
    Enemy* CreateAt(Tower* tower, Spawner* spawner);

    std::vector<Ref<Template>> _enemyTypes;
    // The level's enemy parent and staging switch come through LevelInPlay, not from sibling managers.
    std::vector<Ref<Enemy>> _activeEnemies;
};

}  // namespace ik
