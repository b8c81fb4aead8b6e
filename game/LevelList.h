#pragma once
// The ordered list of the game's levels, a settings asset.
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The levels in play order. A level lives in its own scene file, so the list names the scene files.
class LevelList : public SettingsAsset {
public:
    /// The scene file of the level at `index`; empty when there is none.
    std::string GetLevel(int index) const;
    /// The number of levels.
    int GetLevelsCount() const { return static_cast<int>(_levels.size()); }

    /// Settings-file fields.
    static void Declare(Declaration<LevelList>& d);

private:
    std::vector<std::string> _levels;
};

}  // namespace ik
