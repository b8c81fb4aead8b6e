// The enemy manager: phase batches, one-sided batches, staggered waves and delayed single enemies, and the
// list of living enemies.
#include "engine/core/Random.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

// Tests that give the manager an order for T1 and read the result twice, from the manager's own
// count and from the tower's left and right lists. Waits are passed by stepping frames, so a count
// read straight after an order shows only the enemies made at once.
class EnemyManagerTest : public CombatTest {};

TEST_F(EnemyManagerTest, APhaseBatchMakesTheRowsCountsAtRandomSpawnersOfEachSideInOneFrame) {
    CombatOptions options;
    options.active = json::parse(R"([{"leftEnemyCount": 2, "rightEnemyCount": 0, "delay": 5}])");
    LoadCombat(options);
    // CreateEnemies with just a tower is given no counts. They come from the tower's state, so the
    // state has to be set first.
    T1().SetState(&Phases().GetActiveState());
    Enemies().CreateEnemies(&T1());
    EXPECT_EQ(T1().EnemiesOnLeft().size(), 2u);
    EXPECT_TRUE(T1().EnemiesOnRight().empty());
    for (const Ref<Enemy>& e : T1().EnemiesOnLeft()) {
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->spawner()->IsLeft());
        EXPECT_EQ(e->transform().position(), e->spawner()->transform().position()) << "made at its spawner";
    }
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 2);
}

TEST_F(EnemyManagerTest, InStagingModeOnlyThePhaseBatchIsSkipped) {
    LevelOptions level;
    level.gameManager["isCreative"] = true;
    LoadCombat(CombatOptions(), level);
    T1().SetState(&Phases().GetActiveState());
    Enemies().CreateEnemies(&T1());
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 0);
    Enemies().CreateEnemies(&T1(), 2, false);
    EXPECT_EQ(T1().EnemiesOnRight().size(), 2u);
    Enemies().CreateEnemiesWave(&T1(), 2, true);
    Enemies().CreateEnemy(&T1(), 1, true);
    StepFor(1.1f);
    // The one-sided batch gives 2, the wave 2 and the single enemy 1. The 1.1 s step outlasts both
    // the single enemy's wait of up to a second and the wave's gap.
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 5);
}

TEST_F(EnemyManagerTest, AWaveOfThreeSpansAtMostOneAndAHalfSeconds) {
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding before each load makes the random waits repeatable, so a failing pass can be run
        // again from the seed in the trace.
        Random::InitState(static_cast<std::uint64_t>(seed));
        LoadCombat();
        Enemies().CreateEnemiesWave(&T1(), 3, true);
        EXPECT_EQ(Enemies().ActiveEnemyCount(), 1) << "the first enemy comes at once";
        float secondAt = -1.0f;
        float thirdAt = -1.0f;
        for (int frame = 1; frame <= 120; ++frame) {
            Step();
            const float t = static_cast<float>(frame) * kFrame;
            // Keeps the first frame at which the count reached two; -1 means not seen yet. Two
            // gaps can end in one frame, so the third time may equal the second.
            if (secondAt < 0.0f && Enemies().ActiveEnemyCount() >= 2) secondAt = t;
            if (thirdAt < 0.0f && Enemies().ActiveEnemyCount() >= 3) thirdAt = t;
        }
        ASSERT_GE(secondAt, 0.0f);
        ASSERT_GE(thirdAt, secondAt);
        // Each gap is a wait of 0 to 0.5 s, seen at the next frame.
        EXPECT_LE(secondAt, 0.5f + kFrame);
        EXPECT_LE(thirdAt - secondAt, 0.5f + kFrame);
        EXPECT_EQ(Enemies().ActiveEnemyCount(), 3);
    }
}

TEST_F(EnemyManagerTest, ADelayedEnemyAtAnInactiveLeftSpawnerIsNotMade) {
    LoadCombat();
    // Switched off before the orders are given. Only the enemy for index 0 turns up below, so
    // index 1 is the spawner that is off.
    Get<Transform>("Level/T1/LeftSpawners/L1").gameObject().SetActive(false);
    Enemies().CreateEnemy(&T1(), 1, true);
    Enemies().CreateEnemy(&T1(), 0, true);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 0) << "each waits up to a second first";
    StepFor(1.1f);
    ASSERT_EQ(Enemies().ActiveEnemyCount(), 1);
    EXPECT_EQ(T1().EnemiesOnLeft()[0]->spawner(), T1().GetSpawnerOnLeft(0));
    EXPECT_EQ(Enemies().CreateEnemyOnLeft(&T1(), 7), nullptr) << "no spawner at that index";
}

TEST_F(EnemyManagerTest, ADeadEnemyIsNoLongerCounted) {
    LoadCombat();
    Enemy* first = Enemies().CreateEnemyOnLeft(&T1());
    Enemies().CreateEnemyOnRight(&T1());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 2);
    first->TakeDamage(nullptr, &Hero(), 1000.0f);
    // No frame is stepped after the blow, so the death itself must take the enemy off the list.
    // The one left is the right-hand enemy.
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 1);
    EXPECT_EQ(Enemies().ActiveEnemies()[0]->isLeft(), false);
}

}  // namespace
}  // namespace ik::test
