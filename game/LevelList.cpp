/*
 * Looks up a level's scene file by index, answering out-of-range indexes with an empty string.
 */
#include "game/LevelList.h"

namespace ik {

std::string LevelList::GetLevel(int index) const {
    if (index < 0 || index >= GetLevelsCount()) return {};
    return _levels[static_cast<std::size_t>(index)];
}

void LevelList::Declare(Declaration<LevelList>& d) { d.Field("_levels", &LevelList::_levels); }

}  // namespace ik
