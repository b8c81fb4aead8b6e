// Levels: the hero upgrade areas a level drops, the saved level index and the list of levels.
#include <gmock/gmock.h>

#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelList.h"
#include "game/LevelManager.h"
#include "production/InteractionArea.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

// Checks what a level and its managers keep and what they let go: the upgrade areas are destroyed
// while their list stays, the level index outlives a reload through the saved prefs, and the level
// list answers by position. Each test loads a generated level and steps it once, so that the
// managers have started before they are asked.
class LevelTest : public GameTest {};

TEST_F(LevelTest, DroppingTheHeroUpgradeAreasSkipsThoseAlreadyGoneAndCanBeRepeated) {
    LevelOptions o;
    o.playerUpgradeAreas = 3;
    Load(LevelJson(o));
    Step();
    Level& level = Get<Level>("Level");
    Destroy(_scene->Find("Level/Upgrade1"));
    Step();
    ASSERT_EQ(_scene->Find("Level/Upgrade1"), nullptr);

    // Called twice before a step and once more after it, so the list is walked both with areas
    // just dropped and with all of them gone.
    level.DisablePlayerUpgrades();
    level.DisablePlayerUpgrades();
    Step();
    for (const char* name : {"Level/Upgrade0", "Level/Upgrade1", "Level/Upgrade2"}) {
        EXPECT_EQ(_scene->Find(name), nullptr) << name;
    }
    EXPECT_EQ(level.GetPlayerUpgrades().size(), 3u) << "the list itself is kept";
    level.DisablePlayerUpgrades();
    Step();
}

TEST_F(LevelTest, TheLevelIndexStartsAtZeroAndNextLevelSavesTheFollowingOne) {
    Load(LevelJson({}));
    Step();
    LevelManager& levels = *LevelManager::instance.Get();
    EXPECT_EQ(levels.GetLevelIndex(), 0);
    levels.NextLevel();
    Step();
    EXPECT_EQ(levels.GetLevelIndex(), 1);
    // The default of -1 differs from any index used here, so reading 1 proves that the key was
    // written.
    EXPECT_EQ(SecuredPrefs::GetInt(LevelManager::kLevelIndexKey, -1), 1);
    EXPECT_EQ(_scene->Find("Level"), nullptr);
    EXPECT_EQ(levels.currentLevel(), nullptr);

    // A second load stands for a new session: the index has to come from the prefs.
    Load(LevelJson({}));
    Step();
    EXPECT_EQ(LevelManager::instance->GetLevelIndex(), 1);
}

TEST_F(LevelTest, TheLevelListNamesTheLevelsInOrder) {
    const std::string path = WriteFile("Levels.json", json::parse(R"({"type": "LevelList",
        "_levels": ["levels/level1.scene.json", "levels/level2.scene.json"]})"));
    LevelOptions o;
    o.gameManager = {{"_levelList", path}};
    Load(LevelJson(o));
    Step();
    LevelList* list = LevelManager::instance->levelList();
    ASSERT_NE(list, nullptr) << "the game manager hands its list over at start";
    EXPECT_EQ(list->GetLevelsCount(), 2);
    EXPECT_EQ(list->GetLevel(0), "levels/level1.scene.json");
    EXPECT_EQ(list->GetLevel(1), "levels/level2.scene.json");
    EXPECT_EQ(list->GetLevel(2), "");
    EXPECT_EQ(list->GetLevel(-1), "");
}

}  // namespace
}  // namespace ik::test
