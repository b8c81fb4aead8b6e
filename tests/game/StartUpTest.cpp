// The start-up of a level: what every manager has done once the first frame has run, with and without the
// hero, with managers missing, and whatever order the scene file lists its objects in.
#include <gmock/gmock.h>

#include "characters/Player.h"
#include "combat/Tower.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "foundation/SecuredPrefs.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/PhaseManager.h"
#include "game/TutorialManager.h"
#include "production/InteractionArea.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

// Checks what a loaded level has set up before any frame has run and what follows with the first
// Step. A test writes its saved values first, builds a level from LevelOptions, loads it and
// steps; saving later would miss the moment at which the managers read. Managers are reached
// through their static instance, scene objects by path. The tests then vary one thing each: no
// hero, fewer managers, another object order, a second set of managers or another saved stack
// level.
class StartUpTest : public GameTest {
protected:
    // Has to be called before Load. The four numbers differ, so a counter filled from another
    // counter's key fails the expectations.
    void SaveProgress() {
        SecuredPrefs::SetInt(GameManager::kMoneyKey, 75);
        SecuredPrefs::SetInt(GameManager::kIronKey, 12);
        SecuredPrefs::SetInt(LevelManager::kLevelIndexKey, 2);
        SecuredPrefs::SetInt(PhaseManager::kKilledKey, 7);
    }
};

TEST_F(StartUpTest, TheFirstFrameRunsEveryStepInOrderWithTheHeroAtTheStartPoint) {
    SaveProgress();
    LevelOptions o;
    o.start = {3.0f, 8.0f, -2.0f};
    o.startYaw = 90.0f;
    Load(LevelJson(o));

    // At creation: counters loaded, the level made its start tower current on the active table.
    GameManager& game = *GameManager::instance.Get();
    Level& level = Get<Level>("Level");
    Tower& tower = Get<Tower>("Level/T0");
    EXPECT_EQ(game.GetCurrentMoney(), 75);
    EXPECT_EQ(game.GetCurrentIron(), 12);
    EXPECT_EQ(LevelManager::instance->currentLevel(), &level);
    EXPECT_EQ(level.currentTower.Get(), &tower);
    EXPECT_EQ(tower.GetCurrentState(), &PhaseManager::instance->GetActiveState());
    EXPECT_EQ(game.player(), nullptr) << "the hero comes with the start step";

    // Everything above held without a single frame; the hero, and whatever depends on it, is
    // checked only after this one.
    Step();
    Player* hero = game.player();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(Approximately(hero->transform().position(), Vector3(3.0f, 8.0f, -2.0f)));
    EXPECT_TRUE(Approximately(hero->transform().rotation(), Euler(0.0f, 90.0f, 0.0f)));
    // ElementsAre wants exactly one entry, so this also fails if the hero is registered with the
    // tower twice.
    EXPECT_THAT(tower.GetCharacters(), testing::ElementsAre(Ref<Character>(hero)));
    EXPECT_EQ(LevelManager::instance->GetLevelIndex(), 2);
    EXPECT_EQ(InputManager::instance->currentPlayer(), hero);
    EXPECT_TRUE(InputManager::instance->canHandleInput);
    CameraManager& camera = Get<CameraManager>("Managers");
    EXPECT_TRUE(camera.canFollow());
    EXPECT_TRUE(Approximately(camera.startOffset(), Vector3(0.0f, 12.0f, -10.0f)));
    TutorialManager& tutorial = *TutorialManager::instance.Get();
    EXPECT_EQ(tutorial.player(), hero);
    EXPECT_TRUE(tutorial.started());
    EXPECT_EQ(PhaseManager::instance->GetTotalKilledEnemy(), 7);
    EXPECT_EQ(tutorial.startTotalKilledEnemy, 7) << "the kill count is loaded before the tutorial reads it";
}

TEST_F(StartUpTest, WithoutTheHeroInputCameraAndTutorialDoNothing) {
    SaveProgress();
    LevelOptions o;
    o.canStartPlayer = false;
    Load(LevelJson(o));
    // Taken before the first step, so a jump of the camera during the start frame would be noticed
    // as well as a slow drift later.
    const Vector3 cameraAt = Camera::main()->transform().position();
    Step();
    GameManager& game = *GameManager::instance.Get();
    EXPECT_EQ(game.player(), nullptr);
    EXPECT_TRUE(Get<Tower>("Level/T0").GetCharacters().empty());
    EXPECT_TRUE(InputManager::instance->canHandleInput) << "input is switched on all the same";
    EXPECT_FALSE(Get<CameraManager>("Managers").canFollow());
    EXPECT_EQ(TutorialManager::instance->player(), nullptr);
    EXPECT_EQ(TutorialManager::instance->startTotalKilledEnemy, 7);

    // Holding W for ten frames would move a hero. With none, isMoving has to stay false, the
    // camera has to stay put and the tutorial has to stay on step 0.
    for (int i = 0; i < 10; ++i) {
        Input::NewFrame();
        Input::SetKey(KeyCode::W, true);
        Step();
    }
    EXPECT_FALSE(InputManager::instance->isMoving);
    EXPECT_TRUE(Approximately(Camera::main()->transform().position(), cameraAt));
    EXPECT_EQ(TutorialManager::instance->tutorialIndex(), 0);
}

TEST_F(StartUpTest, MissingManagersLeaveTheirStepsUndone) {
    LevelOptions o;
    o.inputManager = false;
    o.cameraManager = false;
    o.phaseManager = false;
    o.tutorialManager = false;
    o.uiManager = false;
    Load(LevelJson(o));
    // Three frames instead of one, so that the ordinary updates after the start also run with the
    // managers absent.
    Step(3);
    ASSERT_NE(GameManager::instance->player(), nullptr);
    EXPECT_FALSE(InputManager::instance);
    EXPECT_FALSE(PhaseManager::instance);
    EXPECT_EQ(Get<Tower>("Level/T0").GetCurrentState(), nullptr) << "no phase manager, no table";
    // Two notes of 5 on an empty account make the 10 below, with no text element to write it to.
    GameManager::instance->IncreaseMoney(2);
    EXPECT_EQ(GameManager::instance->GetCurrentMoney(), 10) << "the economy needs no HUD";
}

TEST_F(StartUpTest, TheLevelFindsThePhaseManagerEvenWhenItIsCreatedFirst) {
    json level = LevelJson({});
    // Puts the level in front of the object with the managers. The assertion that follows stops
    // the test if the helper's order changes, since the swap would then prove nothing.
    std::swap(level["objects"][0], level["objects"][1]);
    ASSERT_EQ(level["objects"][0]["name"], "Level");
    Load(level);
    // Checked before the first Step: the tower already has its table from the load, though the
    // level was listed first.
    EXPECT_EQ(Get<Tower>("Level/T0").GetCurrentState(), &PhaseManager::instance->GetActiveState());
    Step();
    EXPECT_NE(GameManager::instance->player(), nullptr);
}

TEST_F(StartUpTest, AManagerAloneRunsItsOwnStartStep) {
    SecuredPrefs::SetInt(PhaseManager::kKilledKey, 4);
    // With no game manager in the scene, nothing but the two components themselves can bring on
    // their start. The tutorial still has to see the loaded 4, so the phase manager's load must
    // come first here too.
    Load(json::parse(R"({"objects": [{"name": "Managers",
        "components": [{"type": "PhaseManager"}, {"type": "TutorialManager"}]}]})"));
    Step();
    EXPECT_EQ(PhaseManager::instance->GetTotalKilledEnemy(), 4);
    EXPECT_TRUE(TutorialManager::instance->started());
    EXPECT_EQ(TutorialManager::instance->startTotalKilledEnemy, 4);
}

TEST_F(StartUpTest, AHeroAtItsLastStackLevelStartsWithoutUpgradeAreas) {
    struct Case {
        int savedLevel;
        bool areasKept;
    };
    // Three stack levels are numbered 0 to 2. From 0 and 1 there is still something to buy; at 2
    // there is not, and both areas have to go.
    for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << "saved stack level " << c.savedLevel << " of 3");
        // Clears what the previous case's level may have saved, so each case starts from its own
        // stack level alone.
        PlayerPrefs::Default().DeleteAll();
        SecuredPrefs::SetInt(Character::kStackKey, c.savedLevel);
        LevelOptions o;
        o.playerUpgradeAreas = 2;
        Load(LevelJson(o));
        Step(2);
        EXPECT_EQ(GameManager::instance->player()->stackUpgradeIndex(), c.savedLevel);
        EXPECT_EQ(_scene->Find("Level/Upgrade0") != nullptr, c.areasKept);
        EXPECT_EQ(_scene->Find("Level/Upgrade1") != nullptr, c.areasKept);
    }
}

TEST_F(StartUpTest, EveryManagerIsASingleInstance) {
    json level = LevelJson({});
    // Appended at the end, so the components on "Managers" are created first and keep the role;
    // the later ones have to remove themselves.
    level["objects"].push_back(json::parse(R"({"name": "Extra", "components": [{"type": "LevelManager"},
        {"type": "PhaseManager"}, {"type": "InputManager"}, {"type": "TutorialManager"}, {"type": "UIManager"}]})"));
    Load(level);
    Step();
    GameObject* managers = _scene->Find("Managers");
    EXPECT_EQ(&LevelManager::instance->gameObject(), managers);
    EXPECT_EQ(&PhaseManager::instance->gameObject(), managers);
    EXPECT_EQ(&InputManager::instance->gameObject(), managers);
    EXPECT_EQ(&TutorialManager::instance->gameObject(), managers);
    EXPECT_EQ(_scene->Find("Extra")->components().size(), 1u) << "only the transform is left";
}

}  // namespace
}  // namespace ik::test
