// Towers: the nearest-enemy searches, the phase loop with its batches, entering and leaving, the tray level
// choosing the phase, and the door triggers.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "foundation/SecuredPrefs.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

class TowerTest : public CombatTest {};

// Each row puts one enemy near the hero and asks the search that fits where it stands. The pairs
// 5.99/6 and 9.99/10 pin the limits: a distance equal to the limit is already out. Dead enemies
// stand at 1, so only their death can hide them.
TEST_F(TowerTest, NearestEnemySearchesCountOnlyLivingEnemiesStrictlyInsideTheirRange) {
    struct Case {
        bool onTop;
        float distance;
        bool dead;
        bool found;
    };
    const Case cases[] = {
        {true, 5.99f, false, true},  {true, 6.0f, false, false},   {true, 1.0f, true, false},
        {false, 9.99f, false, true}, {false, 10.0f, false, false}, {false, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        // Combat is loaded anew for each row, or an enemy from an earlier row could be found
        // instead.
        LoadCombat();
        SCOPED_TRACE(testing::Message() << "on top " << c.onTop << ", distance " << c.distance << ", dead " << c.dead);
        Transform& from = Hero().transform();
        Enemy& enemy = EnemyAt(from.position() + Vector3(0.0f, 0.0f, c.distance), T0(), c.onTop, true);
        if (c.dead) enemy.Death();
        Enemy* found = c.onTop ? T0().GetClosestEnemy(from) : T0().GetClosestEnemyOnClimb(true, from);
        EXPECT_EQ(found, c.found ? &enemy : nullptr);
        // The climb search takes a side. This enemy is listed under `true`, so the other side must
        // give null even when the distance is in range.
        if (!c.onTop) {
            EXPECT_EQ(T0().GetClosestEnemyOnClimb(false, from), nullptr) << "the other side's list";
        }
    }
}

TEST_F(TowerTest, OfTwoEnemiesAtTheSameDistanceTheEarlierInTheListIsChosen) {
    LoadCombat();
    Transform& from = Hero().transform();
    // Both enemies stand 3 units away in opposite directions, so only their order in the list can
    // decide.
    Enemy& first = EnemyAt(from.position() + Vector3(3.0f, 0.0f, 0.0f), T0(), true);
    EnemyAt(from.position() + Vector3(-3.0f, 0.0f, 0.0f), T0(), true);
    EXPECT_EQ(T0().GetClosestEnemy(from), &first);
}

TEST_F(TowerTest, ACycleAsksForABatchOnlyBelowTheLimitAndOutsideOnlyWithAnEmptyTop) {
    // The limit is compared before a batch, not for each enemy in it: with 5 on top and a limit of
    // 6 the whole batch of two is still made, while 6 on top stops it. Outside, a single enemy on
    // top is enough to stop it.
    struct Case {
        bool heroInside;
        int onTop;
        int maxEnemy;
        int made;
    };
    // Active row 0 makes one left and one right enemy, inactive row 0 one left enemy.
    const Case cases[] = {
        {false, 1, 6, 0}, {false, 0, 6, 1}, {true, 5, 6, 2}, {true, 6, 6, 0}, {true, 0, 6, 2},
    };
    for (const Case& c : cases) {
        CombatOptions options;
        options.maxEnemy = c.maxEnemy;
        options.startTime = 0.5f;
        LoadCombat(options);
        SCOPED_TRACE(testing::Message() << "inside " << c.heroInside << ", on top " << c.onTop);
        // Enemies placed here are not part of ActiveEnemyCount, which is why the row with 5 on top
        // still expects 2.
        for (int i = 0; i < c.onTop; ++i) EnemyAt(Vector3(40.0f, 3.0f, static_cast<float>(i)), T1(), true);
        T1().EnteredTower();
        if (!c.heroInside) T1().ExitTower();
        StepFor(0.6f);
        EXPECT_EQ(Enemies().ActiveEnemyCount(), c.made);
    }
}

TEST_F(TowerTest, EnteringWaitsTheStartTimeAndLeavingAsksAtOnce) {
    CombatOptions options;
    options.startTime = 1.0f;
    LoadCombat(options);
    T1().EnteredTower();
    EXPECT_TRUE(T1().IsWaitingToStart());
    StepFor(0.9f);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 0) << "the entry delay is still running";
    StepFor(0.2f);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 2) << "the first active cycle asked for its batch";
    EXPECT_TRUE(T1().IsLooping());

    // Leaving with an empty top asks for the inactive batch in the next frame, with no delay.
    LoadCombat(options);
    T1().EnteredTower();
    // The tower is left before a single step, while the entry delay is pending. Leaving ends that
    // wait, so the one enemy counted below comes from the inactive row and the active batch of two
    // is not made.
    T1().ExitTower();
    EXPECT_FALSE(T1().IsWaitingToStart());
    Step();
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 1);
    EXPECT_EQ(T1().GetCurrentState(), &Phases().GetDeactiveState());
}

TEST_F(TowerTest, EnteringALockedTowerSavesItsKeyAndTheHeroJoinsItsCharacters) {
    LoadCombat();
    ASSERT_FALSE(T1().isUnlocked());
    EXPECT_FALSE(SecuredPrefs::HasKey("isUnlocked1"));
    T1().EnteredTower();
    EXPECT_TRUE(T1().isUnlocked());
    EXPECT_TRUE(SecuredPrefs::GetBool("isUnlocked1", false));
    EXPECT_EQ(T1().GetCurrentState(), &Phases().GetActiveState());
    ASSERT_EQ(T1().GetCharacters().size(), 1u);
    EXPECT_EQ(T1().GetCharacters()[0].Get(), &Hero());
    T1().ExitTower();
    EXPECT_TRUE(T1().GetCharacters().empty());
}

TEST_F(TowerTest, ATrayUpgradeChangesThePhaseFromTheNextCycleOn) {
    // Row 0 lasts 5 s with one enemy a side; row 1 lasts 3 s with two on the left.
    CombatOptions options;
    options.startTime = 0.0f;
    options.maxEnemy = 100;
    LoadCombat(options);
    T1().EnteredTower();
    StepFor(0.1f);
    ASSERT_EQ(Enemies().ActiveEnemyCount(), 2);
    T1().GetCarrier()->SetUpgradeLevel(1);
    // The counts follow the new level at once, although the running cycle has already made its
    // batch from row 0.
    EXPECT_EQ(T1().GetLeftEnemyCount(), 2);
    EXPECT_EQ(T1().GetRightEnemyCount(), 0);
    StepFor(4.7f);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 2) << "the running cycle keeps its 5 s";
    StepFor(0.4f);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 4) << "the next cycle takes row 1";
    // The checks fall at about 4.8, 5.2, 8.0 and 8.4 s. Batches at the start, after 5 s and after
    // a further 3 s bring the count to 2, 4 and 6.
    StepFor(2.8f);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 4);
    StepFor(0.4f);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 6) << "row 1 cycles every 3 s";
}

TEST_F(TowerTest, ATrayLevelWithoutAPhaseRowUsesTheLastRowInsteadOfReadingPastTheTable) {
    LoadCombat();
    T1().EnteredTower();
    T1().GetCarrier()->SetUpgradeLevel(3);
    ASSERT_NE(T1().CurrentPhase(), nullptr);
    // Addresses are compared, so CurrentPhase must return the last row of the table itself and not
    // a copy with equal values.
    EXPECT_EQ(T1().CurrentPhase(), &Phases().GetActiveState().phases.back());
}

TEST_F(TowerTest, TheEntranceMakesItsTowerCurrentOnceAndTheExitClearsIt) {
    LoadCombat();
    GiveHeroABody();
    // The doors of T1, the hero walking through them.
    GameObject& entrance = _scene->CreateObject("Entrance");
    entrance.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    entrance.AddComponent<TowerEntrance>().targetTower = &T1();
    entrance.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& exit = _scene->CreateObject("Exit");
    exit.transform().SetPosition(Vector3(20.0f, 0.0f, 0.0f));
    exit.AddComponent<TowerExit>();
    exit.AddComponent<BoxCollider>().isTrigger = true;
    auto walkTo = [&](float x) {
        // The hero is moved in one jump, and the two frames let the trigger contact take effect
        // before the test reads the result.
        Hero().transform().SetPosition(Vector3(x, 0.0f, 0.0f));
        Step(2);
    };
    // The exit comes first because the hero begins inside a start tower. The stops at 15 lie
    // between the doors at 10 and 20, so that each arrival at a door is a fresh contact.
    walkTo(20.0f);
    EXPECT_EQ(TheLevel().currentTower.Get(), nullptr) << "leaving the start tower";
    walkTo(15.0f);
    walkTo(10.0f);
    EXPECT_EQ(TheLevel().currentTower.Get(), &T1());
    EXPECT_EQ(T1().GetCharacters().size(), 1u);
    walkTo(15.0f);
    walkTo(10.0f);
    EXPECT_EQ(T1().GetCharacters().size(), 1u) << "a second pass through the entrance does nothing";
    EXPECT_TRUE(T1().IsWaitingToStart());
}

}  // namespace
}  // namespace ik::test
