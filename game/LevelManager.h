#pragma once
// Holds the level in play and the saved index of the level reached.
#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Level;
class LevelList;
class NavMeshSurface;

/// The level in play; a single instance on the manager object.
class LevelManager : public Component {
public:
    /// Preference key of the level index.
    static constexpr std::string_view kLevelIndexKey = "LevelIndex";

    /// The single instance; none when it is destroyed.
    inline static Ref<LevelManager> instance;

    /// The level placed in the scene.
    Ref<Level> startLevel;
    /// The walkable surface of the level, found at start on the same object.
    Ref<NavMeshSurface> navMeshSurface;

    void Awake() override;
    void OnDestroy() override;

    /// The level in play, or null.
    Level* currentLevel() const { return _currentLevel.Get(); }
    /// Loads the level index, keeps the list, finds the walkable surface and starts the phase manager.
    void InitLevelManager(LevelList* levelList);
    /// Destroys the current level's object and saves the next level index.
    void NextLevel();
    /// Levels are placed in their scenes; there is nothing to load.
    void LoadLevel() {}
    /// The index of the level reached.
    int32_t GetLevelIndex() const { return _levelIndex; }
    /// The list handed over at start, or null.
    LevelList* levelList() const;

    /// Scene-file fields and operations.
    static void Declare(Declaration<LevelManager>& d);

private:
    Ref<LevelList> _levelList;
    Ref<Level> _currentLevel;
    int32_t _levelIndex = 0;
};

}  // namespace ik
