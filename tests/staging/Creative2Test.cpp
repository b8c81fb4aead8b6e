// The towers scenario: the camera move into the orthographic view, frozen climbers, waves, enemies dropped
// near the top, and towers that open once clear. On the combat tests' level with T1, its two left spawners and
// one right spawner.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "game/CameraManager.h"
#include "staging/Creative2.h"
#include "staging/StagingComponents.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

// Puts a Creative2 driver on the combat level through LoadScenario, then runs it either by calling
// its methods directly or by holding A through HoldA. What happened is read back from the tower's
// enemy lists, the spawner heights, the camera and the CameraManager. Every test loads its own
// level first, as SetUp only registers the staging components.
class Creative2Test : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        RegisterStagingComponents();
    }

    /// The combat level with a Creative2 on "Staging" for T1, the camera ending at "CameraEnd".
    Creative2& LoadScenario(const json& fields = json::object()) {
        json level = CombatLevelJson(LevelOptions(), CombatOptions());
        json driver = json::parse(R"({"type": "Creative2", "towers": ["Level/T1"], "mainCamera": "Main Camera",
            "start": "CameraEnd", "duration": 0.5, "cameraManager": "Managers", "delayBetweenWaves": 1,
            "waveCount": 2.5, "enemyCountForClimb": [{"left": 2, "right": 1}],
            "enemyCountForTop": [{"left": 2, "right": 1}]})");
        // Fields from the caller replace or extend the defaults key by key, so a test can change
        // one value and keep the rest.
        for (auto it = fields.begin(); it != fields.end(); ++it) driver[it.key()] = it.value();
        level["objects"].push_back({{"name", "CameraEnd"}, {"position", {5, 30, -20}}});
        level["objects"].push_back({{"name", "Staging"}, {"components", json::array({driver})}});
        // Cleared before the load, so iron stored by an earlier test cannot add to the 900 that
        // the last test expects.
        SecuredPrefs::DeleteAll();
        Load(level);
        Step();
        return Get<Creative2>("Staging");
    }

    int EnemiesOf(Tower& t) {
        int n = 0;
        // Expired references and dying enemies are skipped. An enemy standing in two of the lists
        // would count twice.
        for (const auto* list : {&t.EnemiesOnLeft(), &t.EnemiesOnRight(), &t.EnemiesOnTopList()}) {
            for (const Ref<Enemy>& e : *list) n += e && !e->IsDeath() ? 1 : 0;
        }
        return n;
    }

    void HoldA(int frames) {
        for (int i = 0; i < frames; ++i) {
            Input::NewFrame();
            Input::SetKey(KeyCode::A, true);
            Step();
        }
        // The key is released without a step, so the scenario first sees A up on the caller's next
        // Step.
        Input::NewFrame();
        Input::SetKey(KeyCode::A, false);
    }
};

TEST_F(Creative2Test, AWaveIsSentWhileItsNumberIsBelowTheWaveCount) {
    struct Case {
        float waveCount;
        int waves;
    };
    // Waves are numbered from 0 and sent while the number is below the count: 2.5 lets 0, 1 and 2
    // through, and 3.0 gives the same three because 3 is not below 3.
    for (const Case& c : {Case{2.5f, 3}, Case{3.0f, 3}, Case{0.1f, 1}, Case{0.0f, 0}, Case{-1.0f, 0}}) {
        SCOPED_TRACE(c.waveCount);
        EXPECT_EQ(Creative2::WavesFor(c.waveCount), c.waves);
    }
    Creative2& scenario = LoadScenario();
    scenario.CreateEnemies();
    Step(60 * 6);
    EXPECT_EQ(EnemiesOf(T1()), 3 * 3) << "three waves of two left and one right";
    Step(60 * 3);
    EXPECT_EQ(EnemiesOf(T1()), 3 * 3) << "no fourth wave";
}

TEST_F(Creative2Test, HoldingARestartsTheMoveAndTheCameraEndsAtStartInTheOrthographicView) {
    Creative2& scenario = LoadScenario();
    Camera& camera = *Camera::main();
    EXPECT_FALSE(Get<CameraManager>("Managers").enabled()) << "switched off at the start";
    HoldA(10);
    EXPECT_FALSE(scenario.canCheckTowers());
    // The move lasts 0.5 s, or 30 frames, so 60 frames cover it even when counted from the last
    // held frame.
    Step(60);
    EXPECT_LT(Distance(camera.transform().position(), Vector3(5.0f, 30.0f, -20.0f)), 0.3f);
    EXPECT_TRUE(camera.orthographic());
    EXPECT_FLOAT_EQ(camera.orthographicSize(), Creative2::kOrthoSize);
    EXPECT_TRUE(scenario.canCheckTowers());
    EXPECT_TRUE(Get<CameraManager>("Managers").enabled());
}

TEST_F(Creative2Test, ATowerStillListingAFrozenClimberOpensOnlyOnceItIsKilled) {
    LoadScenario();
    Enemy* climber = Enemies().CreateEnemyOnLeft(&T1(), 0);
    ASSERT_NE(climber, nullptr);
    Ref<Enemy> ref(climber);
    Step(10);
    HoldA(1);
    const float frozenAt = climber->transform().position().y;
    // Two seconds outlast the camera move, so the tower stays shut because of the listed climber
    // and not because towers are not yet looked at.
    Step(120);
    ASSERT_TRUE(ref);
    EXPECT_FLOAT_EQ(climber->transform().position().y, frozenAt) << "hangs on the wall";
    EXPECT_FALSE(T1().canCheck) << "a frozen climber is still listed";
    climber->TakeDamage(nullptr, nullptr, 1000.0f);
    Step(2);
    EXPECT_TRUE(T1().canCheck);
}

TEST_F(Creative2Test, EnemiesDroppedOnTopComeFromRaisedSpawnersThatGoBackDown) {
    Creative2& scenario = LoadScenario();
    Spawner& spawner = *T1().GetSpawnerOnLeft(0);
    const float height = spawner.transform().localPosition().y;
    // Taken in world space, so it would show the finish point being carried up with the raised
    // spawner.
    const float finish = spawner.GetFinsihPoint()->position().y;
    scenario.CreateEnemiesOnTop();
    // Checked before any step, while the spawner is still raised; the 12 frames further down bring
    // it back.
    EXPECT_FLOAT_EQ(spawner.transform().localPosition().y, height + Creative2::kTopLift);
    EXPECT_FLOAT_EQ(spawner.GetFinsihPoint()->position().y, finish) << "the climb still ends at the top";
    EXPECT_EQ(EnemiesOf(T1()), 3);
    for (const Ref<Enemy>& e : T1().EnemiesOnLeft()) EXPECT_GT(e->transform().position().y, finish);
    Step(12);
    EXPECT_FLOAT_EQ(spawner.transform().localPosition().y, height);
    EXPECT_FLOAT_EQ(spawner.GetFinsihPoint()->position().y, finish);
}

TEST_F(Creative2Test, TheStartAddsNineHundredIron) {
    LoadScenario();
    EXPECT_EQ(GameManager::instance->GetCurrentIron(), 900) << "a fresh store holds none";
}

}  // namespace
}  // namespace ik::test
