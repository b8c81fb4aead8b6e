// The phase manager: the tutorial's raised spawn, the kill count, and phase rows checked as they are read.
#include <gmock/gmock.h>

#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

// Exercises the phase manager on the combat fixture's level: a tutorial spawn that raises the
// spawners for a moment, the count of kills, and the limits on phase rows. The first two tests
// call the manager or kill enemies directly and read the result from the tower, the manager and
// the prefs. The last loads broken levels and reads the loader's errors.
class PhaseManagerTest : public CombatTest {};

TEST_F(PhaseManagerTest, TheTutorialSpawnMakesItsEnemiesHighOnTheWallAndPutsTheSpawnersBack) {
    // A count of zero is run as well, because the spawners must be back in place even when no
    // enemy was made.
    for (const int count : {3, 0}) {
        SCOPED_TRACE(count);
        LoadCombat();
        TheLevel().currentTower = &T1();
        Transform& parent = *T1().GetLeftSpawnersParent();
        std::vector<std::pair<Vector3, Vector3>> before;
        for (Transform* spawner : parent.children()) {
            // Both the spawner and its first child are noted, in local space, since raising one
            // must not leave the other shifted.
            before.emplace_back(spawner->localPosition(), spawner->GetChild(0)->localPosition());
        }
        Phases().StartShootDownTutorialEnemies(count, true);
        ASSERT_EQ(T1().EnemiesOnLeft().size(), static_cast<std::size_t>(count));
        for (const Ref<Enemy>& enemy : T1().EnemiesOnLeft()) {
            // The fixture's level raises by the default 17 units, above its 3-unit finish points.
            EXPECT_NEAR(enemy->transform().position().y, 17.0f, 1e-4f);
            EXPECT_NEAR(enemy->spawner()->GetFinsihPoint()->position().y, 3.0f, 1e-4f);
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(parent.GetChild(static_cast<int>(i))->localPosition(), before[i].first);
            EXPECT_EQ(parent.GetChild(static_cast<int>(i))->GetChild(0)->localPosition(), before[i].second);
        }
        EXPECT_TRUE(T1().EnemiesOnRight().empty());
    }
}

TEST_F(PhaseManagerTest, EveryDeathCountsOneKillThatIsSaved) {
    LoadCombat();
    EXPECT_EQ(Phases().GetTotalKilledEnemy(), 0);
    for (int i = 0; i < 3; ++i) EnemyAt(Vector3(40.0f, 0.0f, static_cast<float>(i)), T1(), true).Death();
    EXPECT_EQ(Phases().GetTotalKilledEnemy(), 3);
    // Read from the prefs as well, as the manager's own count would look right even if nothing had
    // been saved.
    EXPECT_EQ(SecuredPrefs::GetInt(PhaseManager::kKilledKey, 0), 3);
}

TEST_F(PhaseManagerTest, APhaseRowWithNoDelayOrACountOutOfRangeIsRefusedAtLoad) {
    struct Case {
        const char* row;
        const char* says;
    };
    // Each row breaks a single limit, a delay below 0.1 or a count outside 0 to 50, so the error
    // can only name that field. The index is 0 because the row stands alone in its list.
    const Case cases[] = {
        {R"({"leftEnemyCount": 1, "rightEnemyCount": 1, "delay": 0})",
         "phases[0].delay': expected a number of at least 0.1,"},
        {R"({"leftEnemyCount": -1, "rightEnemyCount": 1, "delay": 2})",
         "phases[0].leftEnemyCount': expected a number from 0 to 50"},
        {R"({"leftEnemyCount": 1, "rightEnemyCount": 500, "delay": 2})",
         "phases[0].rightEnemyCount': expected a number from 0 to 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CombatOptions options;
        options.deactive = json::array({json::parse(c.row)});
        // A scene of its own, because this load is meant to fail and its result has to be looked
        // at.
        Scene scene("bad");
        LoadResult result = SceneLoader::LoadScene(CombatLevelJson(LevelOptions(), options), "bad.scene.json", scene);
        ASSERT_FALSE(result.ok());
        EXPECT_THAT(result.errors.front(), testing::HasSubstr("component 'PhaseManager', field '_deactiveState"));
        EXPECT_THAT(result.errors.front(), testing::HasSubstr(c.says));
    }
}

}  // namespace
}  // namespace ik::test
