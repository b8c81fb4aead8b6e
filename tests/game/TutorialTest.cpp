// The tutorial: its steps in order with the indicator, what stays closed until the end, saving per step and
// where a restarted game resumes.
#include <gmock/gmock.h>

#include "characters/Player.h"
#include "combat/Enemy.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/PhaseManager.h"
#include "game/TutorialManager.h"
#include "production/ProductCarrier.h"
#include "tests/characters/CharacterTestFixture.h"

namespace ik::test {
namespace {

// Plays the tutorial on a built level, from the first step to the end or from a saved point.
// StartLevel assembles the scene and runs two frames; a test then sets hero flags, kills, iron or
// carriers directly and calls Step, in which the manager looks at them and may move on. Progress
// lives in the saved preferences, so flags and counters must be written before StartLevel, and a
// second StartLevel in one test acts as a restart. The last two tests load the first level's scene
// file instead.
class TutorialTest : public CharacterTest {
protected:
    /// The level with the nine steps' targets, an indicator with its pointer, a helper station, an upgrade
    /// area, a staircase, the machine's tray, the gun's tray (room for 2 packs) and an ore cart with a paid
    /// second level.
    /// `lastStepEntry` adds a tenth entry, for the last step.
    TutorialManager& StartLevel(json gameManager = json::object(), bool lastStepEntry = false) {
        json steps = json::array();
        // The position in this list is the step's index: entry 2, the ore, belongs to digging and
        // entry 7, the gun, to the mounted gun. The first two steps share the spot. Reordering the
        // list would send the indicator to the wrong places.
        for (const char* target :
             {"#spot", "#spot", "#ore", "#cartTarget", "#machine", "#bullets", "#gunTray", "#gun", "#UpgradeArea"}) {
            steps.push_back({{"target", target}});
        }
        if (lastStepEntry) steps.push_back(json::object());
        // Besides the area, the upgrade step gets the cart, whose Upgrade() is what ends the step
        // in the tests below.
        steps[TutorialManager::kUpgrade]["target2"] = "#cart";
        LevelOptions o;
        o.tutorialSteps = steps;
        o.gameManager = gameManager;
        // A single free stack level with room for 4, enough for the hero to pick up all three
        // packs of the bullet step at once.
        o.player = {{"_stackUpgrades", {4}}, {"_stackUpgradePrices", {0}}};

        json spot = json::parse(R"({"name": "Spot", "id": "spot", "tag": "CanShoot", "position": [-8, 0, -8],
            "components": [{"type": "CanShootArea", "isLeft": true}]})");
        json indicator = json::parse(R"({"name": "Indicator", "id": "indicator",
            "children": [{"name": "Pointer", "id": "pointer", "position": [0, 1, 1.5]}]})");
        json objects = json::array({spot, indicator});
        // Bare objects without components: the tutorial needs only their position, or for the
        // stairs whether they are shown.
        for (auto [name, id, x, z] : {std::tuple{"Ore", "ore", 0, 8}, std::tuple{"CartTarget", "cartTarget", -4, 6},
                                      std::tuple{"Machine", "machine", 8, 0}, std::tuple{"Gun", "gun", 0, -10},
                                      std::tuple{"Stairs", "stairs", 20, 0}}) {
            objects.push_back({{"name", name}, {"id", id}, {"position", {x, 0, z}}});
        }
        // Each zone points to a child as its model and to itself for the collider. Showing the
        // model and switching the trigger are therefore separate effects, and ZoneOpen checks
        // both.
        for (auto [name, type, x] : {std::tuple{"Station", "AddHelper", 6}, std::tuple{"Area", "InteractionArea", 3},
                                     std::tuple{"UpgradeArea", "InteractionArea", -3}}) {
            const std::string id = std::string(name);
            objects.push_back({{"name", name},
                               {"id", id},
                               {"position", {x, 0, 0}},
                               {"components",
                                {{{"type", type}, {"_model", "#" + id + "Model"}, {"_collider", "#" + id}},
                                 {{"type", "BoxCollider"}, {"isTrigger", true}}}},
                               {"children", {{{"name", "Model"}, {"id", id + "Model"}}}}});
        }
        // The three carriers carry different _saveIndex values, 0 to 2, to keep their saved states
        // apart.
        json bullets = Carrier("Bullets", 6, 6, {8, 0, 2}, {{"_saveIndex", 1}});
        bullets["id"] = "bullets";
        json gunTray = Carrier("GunTray", 4, 2, {0, 0, -8}, {{"_saveIndex", 2}, {"_isDelivery", true}});
        gunTray["id"] = "gunTray";
        // Capacity 6 at first and 9 after paying 60. The second level has to exist, or the upgrade
        // step would have nothing left to buy.
        json cart =
            Carrier("Cart", 9, 6, {-4, 0, 6}, {{"_saveIndex", 0}, {"_upgrades", {6, 9}}, {"_upgradePrices", {0, 60}}});
        cart["id"] = "cart";
        cart["tag"] = "Cart";
        objects.push_back(bullets);
        objects.push_back(gunTray);
        objects.push_back(cart);

        // The manager's designer fields that the fixture's level leaves out.
        json level = LevelJson(o);
        // Taken by reference, so the added fields land in the level's JSON itself. The manager is
        // found by type, which keeps this working if the fixture reorders the components.
        for (auto& c : level["objects"][0]["components"]) {
            if (c["type"] != "TutorialManager") continue;
            c["_indicator"] = "#indicator";
            c["_addHelpers"] = {"#Station"};
            c["_upgradeAreas"] = {"#Area", "#UpgradeArea"};
            c["_stair"] = "#stairs";
            c["_mountedGunTray"] = "#gunTray";
        }
        for (auto& object : objects) level["objects"].push_back(object);
        Load(level);
        // After two frames the start step and the first look at the saved progress are over, so
        // the index a test reads is where the game really resumes.
        Step(2);
        return *TutorialManager::instance.Get();
    }

    Player& Hero() { return *GameManager::instance->player(); }
    GameObject& Object(const char* path) { return *_scene->Find(path); }
    bool IndicatorShown() { return Object("Indicator").activeSelf(); }
    /// The saved flags of the nine steps.
    std::vector<bool> SavedSteps() {
        std::vector<bool> saved;
        // A key that was never written reads as false, so an untouched step counts as not done.
        for (int i = 0; i < 9; ++i) saved.push_back(SecuredPrefs::GetBool(TutorialManager::StepKey(i), false));
        return saved;
    }
    /// Saves steps 0 to `count` − 1 as done.
    static void SaveDone(int count) {
        for (int i = 0; i < count; ++i) SecuredPrefs::SetBool(TutorialManager::StepKey(i), true);
    }
    // Raises the total without any enemy in the scene. The tutorial sees only the sum at the next
    // Step, so Kill(2) followed by Step skips the value in between.
    void Kill(int count) {
        for (int i = 0; i < count; ++i) PhaseManager::instance->IncreaseTotalKilledEnemy();
    }
    // Calls the hero's callback directly; the hero neither walks to the spot nor has to stand on
    // it.
    void EnterSpot() { Hero().OnShootDownStart(&Object("Spot")); }
    void LeaveSpot() { Hero().OnShootDownEnd(&Object("Spot")); }
    /// Whether a pay zone is shown with its trigger on.
    bool ZoneOpen(const char* name) {
        return Object((std::string(name) + "/Model").c_str()).activeSelf() &&
               Object(name).GetComponent<Collider>()->enabled();
    }
    /// Whether each of station, area, upgrade area and staircase is shown.
    std::vector<bool> Opened() {
        return {ZoneOpen("Station"), ZoneOpen("Area"), ZoneOpen("UpgradeArea"), Object("Stairs").activeSelf()};
    }
};

TEST_F(TutorialTest, AFreshGameStartsAtTheFirstStepWithEverythingElseClosed) {
    TutorialManager& tutorial = StartLevel();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDownSpot);
    EXPECT_FALSE(tutorial.AllTutorialsDone());
    EXPECT_THAT(Opened(), testing::Each(false));
    EXPECT_TRUE(IndicatorShown());
    EXPECT_FALSE(tutorial.isEnemiesStarted);
}

TEST_F(TutorialTest, EachStepMovesOnWhenItsWorkIsDoneAndIsSavedAsItEnds) {
    TutorialManager& tutorial = StartLevel();
    Player& hero = Hero();
    // Compares all nine flags, not just the latest: those below the index must be set and the rest
    // unset. At index 3 that is three times true and six times false, so a flag saved too early
    // fails as well.
    auto expectAt = [&](int index, bool indicatorShown) {
        EXPECT_EQ(tutorial.tutorialIndex(), index);
        EXPECT_EQ(IndicatorShown(), indicatorShown) << "at step " << index;
        std::vector<bool> saved(9, false);
        for (int i = 0; i < index && i < 9; ++i) saved[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(SavedSteps(), saved) << "at step " << index;
    };

    // The indicator stands on the hero and turns towards the spot.
    hero.transform().SetPosition({2.0f, 0.0f, 1.0f});
    // The turn takes time, hence the 90 frames. A dot product above 0.999 leaves less than about
    // 2.6 degrees between the indicator's forward direction and the direction to the spot.
    Step(90);
    Transform& indicator = Object("Indicator").transform();
    EXPECT_TRUE(Approximately(indicator.position(), hero.transform().position()));
    EXPECT_GT(Dot(indicator.forward(), Normalized(Vector3(-8.0f, 0.0f, -8.0f) - indicator.position())), 0.999f);

    EnterSpot();
    Step();
    expectAt(TutorialManager::kShootDown, false);
    EXPECT_TRUE(tutorial.isEnemiesStarted);
    // The goal is three kills: two leave the step where it is, and the third, in a frame of its
    // own, ends it.
    Kill(2);
    Step();
    expectAt(TutorialManager::kShootDown, false);
    Kill(1);
    Step();
    expectAt(TutorialManager::kDig, true);

    LeaveSpot();
    hero.isDigging = true;
    Step();
    EXPECT_FALSE(IndicatorShown()) << "hidden while digging";
    // Without a configured iron yield, one iron stands for one ore item here. The step ends at the
    // second item, so the first leaves the index unchanged.
    GameManager::instance->IncreaseIron(1);
    Step();
    expectAt(TutorialManager::kDig, false);
    hero.isDigging = false;
    Step();
    EXPECT_TRUE(IndicatorShown()) << "shown while not digging";
    GameManager::instance->IncreaseIron(1);
    Step();
    expectAt(TutorialManager::kRideCart, true);

    hero.isRidingCart = true;
    Step();
    expectAt(TutorialManager::kBulletMachine, true);
    // The ride ended its step as soon as it began; getting off must not send the tutorial back
    // once the machine is in use.
    hero.isRidingCart = false;
    hero.isUsingBulletMachine = true;
    Step();
    expectAt(TutorialManager::kPickUpBullets, true);

    ProductCarrier& bullets = Get<ProductCarrier>("Bullets");
    Fill(bullets, 3);
    hero.CollectProduct(&bullets);
    Step();
    expectAt(TutorialManager::kDeliverBullets, true);
    // Two of three packs fill the gun's tray: with no room left the step is done though one pack is carried.
    hero.DeliverProducts(&Get<ProductCarrier>("GunTray"));
    ASSERT_EQ(hero.GetCurrentStackCount(), 1);
    // The total becomes 3 + 5 = 8 before the gun step begins. That step takes 8 as its starting
    // count, so these five do not help it and its goal lies at 11.
    Kill(5);
    Step();
    expectAt(TutorialManager::kMountedGun, true);
    EXPECT_EQ(tutorial.startTotalKilledEnemy, PhaseManager::instance->GetTotalKilledEnemy());

    hero.isUsingMountedGun = true;
    Step();
    expectAt(TutorialManager::kMountedGun, false);
    EXPECT_TRUE(tutorial.isEnemiesStarted2);
    EXPECT_FALSE(ZoneOpen("UpgradeArea"));
    // Brings the total from 8 to 11, three past the count taken when the gun step began.
    Kill(3);
    Step();
    expectAt(TutorialManager::kUpgrade, true);
    EXPECT_TRUE(ZoneOpen("UpgradeArea")) << "the upgrade step opens its area";
    EXPECT_FALSE(ZoneOpen("Station"));

    hero.isUsingMountedGun = false;
    // The upgrade area stands at (-3, 0, 0). Half a unit away counts as being on it and hides the
    // indicator; two units away shows it again.
    hero.transform().SetPosition({-3.0f, 0.0f, 0.5f});
    Step();
    EXPECT_FALSE(IndicatorShown()) << "hidden on the upgrade area";
    hero.transform().SetPosition({-3.0f, 0.0f, 2.0f});
    Step();
    EXPECT_TRUE(IndicatorShown());
    // Raises the cart's level directly, without the panel or the price, since the step asks only
    // for the new level.
    Get<ProductCarrier>("Cart").Upgrade();
    Step();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kAllDone);
    EXPECT_THAT(SavedSteps(), testing::Each(true));

    // One more frame lets the manager act on having reached kAllDone: the indicator goes and all
    // zones and the staircase open.
    Step();
    EXPECT_TRUE(tutorial.AllTutorialsDone());
    EXPECT_FALSE(IndicatorShown());
    EXPECT_THAT(Opened(), testing::Each(true));
    const std::vector<std::optional<double>>& reached = tutorial.stepReachedAt();
    // Ten times: one for each of the nine steps and one for the end. Strictly rising values also
    // mean that no two steps were reached at the same moment.
    ASSERT_EQ(reached.size(), 10u);
    for (std::size_t i = 1; i < reached.size(); ++i) {
        ASSERT_TRUE(reached[i].has_value()) << "step " << i;
        EXPECT_GT(*reached[i], *reached[i - 1]) << "step " << i;
    }
}

TEST_F(TutorialTest, ARestartResumesAtTheFirstStepWhoseProofStillStands) {
    struct Case {
        int savedDone;
        int resumesAt;
        const char* why;
    };
    // With one flag saved, the first open step is the shoot-down (1), yet the game goes back to
    // the spot (0). With four saved, it is the machine (4), and the game goes back to the ride
    // (3). With two or three saved, it resumes right at the open step.
    for (Case c : {Case{1, TutorialManager::kShootDownSpot, "the first enemies are gone: to the spot again"},
                   Case{2, TutorialManager::kDig, "digging resumes as it was"},
                   Case{4, TutorialManager::kRideCart, "the machine needs a ride to it again"},
                   Case{3, TutorialManager::kRideCart, "riding resumes as it was"}}) {
        SCOPED_TRACE(c.why);
        PlayerPrefs::Default().DeleteAll();
        SaveDone(c.savedDone);
        TutorialManager& tutorial = StartLevel();
        EXPECT_EQ(tutorial.tutorialIndex(), c.resumesAt);
        // Built from savedDone and not from the resumed index: with four flags saved the index is
        // 3, but flag 3 has to stay set.
        std::vector<bool> saved(9, false);
        for (int i = 0; i < c.savedDone; ++i) saved[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(SavedSteps(), saved) << "resuming rewrites no flag as done or undone";
        EXPECT_THAT(Opened(), testing::Each(false));
    }
}

TEST_F(TutorialTest, QuittingDuringTheShootDownMeetsANewGroupAtTheSpot) {
    SaveDone(1);
    SecuredPrefs::SetInt(PhaseManager::kKilledKey, 2);
    TutorialManager& tutorial = StartLevel();
    ASSERT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDownSpot);
    EXPECT_FALSE(tutorial.isEnemiesStarted) << "the spawn guard is not saved";
    // Makes the total 2 + 1 = 3 between the load and reaching the spot. A starting count taken at
    // the load would be 2, so the 3 expected below shows that it is taken on arrival.
    Kill(1);
    EnterSpot();
    Step();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDown);
    EXPECT_TRUE(tutorial.isEnemiesStarted);
    EXPECT_EQ(tutorial.startTotalKilledEnemy, 3) << "counting starts when the new group comes";
}

TEST_F(TutorialTest, LeavingTheSpotGoesBackAndComingBackGoesOnWithTheSameGroup) {
    TutorialManager& tutorial = StartLevel();
    EnterSpot();
    Step();
    ASSERT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDown);
    const int32_t countFrom = tutorial.startTotalKilledEnemy;
    Kill(1);
    LeaveSpot();
    Step();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDownSpot);
    EXPECT_TRUE(IndicatorShown());
    EXPECT_TRUE(SecuredPrefs::GetBool(TutorialManager::StepKey(0), false)) << "the spot stays reached";

    // This kill falls while the index is back at the spot step, and it still counts: one before
    // leaving, one while away and one after returning make the three needed.
    Kill(1);
    EnterSpot();
    Step();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDown);
    EXPECT_EQ(tutorial.startTotalKilledEnemy, countFrom) << "no new group, the count goes on";
    Kill(1);
    Step();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kDig);
}

TEST_F(TutorialTest, DiggingIsDoneAtTwoOreItemsWorthOfIron) {
    // Five iron per ore item: 10 iron is enough, 9 is not.
    for (auto [iron, next] : {std::pair{9, TutorialManager::kDig}, std::pair{10, TutorialManager::kRideCart}}) {
        SCOPED_TRACE(testing::Message() << iron << " iron");
        PlayerPrefs::Default().DeleteAll();
        // Two saved flags put the restart at the dig step. The iron comes from the save alone, so
        // StartLevel's own frames decide: 9 stays there, 10 moves on to the ride.
        SaveDone(2);
        SecuredPrefs::SetInt(GameManager::kIronKey, iron);
        TutorialManager& tutorial = StartLevel({{"_ironPerProduct", 5}});
        EXPECT_EQ(tutorial.tutorialIndex(), next);
    }
}

TEST_F(TutorialTest, AKillCountThatJumpsPastTheGoalWaitsForAnExactMatch) {
    TutorialManager& tutorial = StartLevel();
    EnterSpot();
    Step();
    Kill(2);
    Step();
    Kill(2);  // two at once: 4 of 3
    // The manager looks once a frame, so it sees totals of 2 and then 4, but not 3. The extra
    // frames show that the step is not merely a frame late.
    Step(3);
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kShootDown);
}

TEST_F(TutorialTest, TheGunStepCountsFromItsStartAfterARestart) {
    SaveDone(7);
    // The saved total of 11 becomes the step's starting count, so the three kills below complete
    // it at 14 and the earlier ones do not count.
    SecuredPrefs::SetInt(PhaseManager::kKilledKey, 11);
    TutorialManager& tutorial = StartLevel();
    ASSERT_EQ(tutorial.tutorialIndex(), TutorialManager::kMountedGun);
    EXPECT_EQ(tutorial.startTotalKilledEnemy, 11);
    EXPECT_FALSE(ZoneOpen("UpgradeArea"));
    Hero().isUsingMountedGun = true;
    Step();
    EXPECT_TRUE(tutorial.isEnemiesStarted2) << "the gun's group comes anew";
    Kill(3);
    Step();
    EXPECT_EQ(tutorial.tutorialIndex(), TutorialManager::kUpgrade);
}

TEST_F(TutorialTest, TheIndicatorPointsDownAtTheGunFromAboveNearItsSeat) {
    SaveDone(7);
    TutorialManager& tutorial = StartLevel();
    ASSERT_EQ(tutorial.tutorialIndex(), TutorialManager::kMountedGun);
    Transform& pointer = Object("Indicator/Pointer").transform();
    // The gun stands at (0, 0, -10), so the hero is 2 units away here and 6 units away in the
    // second half. The pointer glides between its two poses, which is why each half waits 240
    // frames before measuring.
    Hero().transform().SetPosition({0.0f, 0.0f, -8.0f});
    Step(240);
    EXPECT_LT(Distance(pointer.localPosition(), Vector3(-0.5f, 5.0f, 4.0f)), 1e-3f);
    EXPECT_TRUE(Approximately(pointer.localRotation(), Euler(-45.0f, 180.0f, 0.0f)));
    Hero().transform().SetPosition({0.0f, 0.0f, -4.0f});
    Step(240);
    EXPECT_LT(Distance(pointer.localPosition(), Vector3(0.0f, 1.0f, 1.5f)), 1e-3f) << "back to its rest pose";

    // The upgrade step starts from the rest pose.
    Hero().transform().SetPosition({0.0f, 0.0f, -8.0f});
    // Only 30 frames, to catch the pointer away from rest. The assertion makes sure it is off by
    // more than 0.5; otherwise the check at the end would pass without any reset.
    Step(30);
    ASSERT_GT(Distance(pointer.localPosition(), Vector3(0.0f, 1.0f, 1.5f)), 0.5f);
    // The kills alone end the gun step; the hero does not use the gun in this test.
    Kill(3);
    // A single frame is too short for the glide, so finding the rest pose after it means that the
    // pointer was set back at once.
    Step();
    ASSERT_EQ(tutorial.tutorialIndex(), TutorialManager::kUpgrade);
    EXPECT_TRUE(Approximately(pointer.localPosition(), Vector3(0.0f, 1.0f, 1.5f)));
}

TEST_F(TutorialTest, AfterTheLastStepTheNextStartHidesTheIndicatorAtOnce) {
    SaveDone(8);
    TutorialManager& first = StartLevel();
    ASSERT_EQ(first.tutorialIndex(), TutorialManager::kUpgrade);
    EXPECT_TRUE(ZoneOpen("UpgradeArea")) << "a resumed upgrade step opens its area";
    EXPECT_FALSE(ZoneOpen("Station"));
    Get<ProductCarrier>("Cart").Upgrade();
    // The first frame ends the upgrade step, the second closes the tutorial.
    Step(2);
    ASSERT_TRUE(first.AllTutorialsDone());

    // Nothing is saved by hand between the two levels: the second start relies on the flag the
    // first one wrote when its upgrade step ended.
    TutorialManager& second = StartLevel();
    EXPECT_TRUE(second.AllTutorialsDone());
    EXPECT_EQ(second.tutorialIndex(), TutorialManager::kAllDone);
    EXPECT_FALSE(IndicatorShown());
    EXPECT_THAT(Opened(), testing::Each(true));
}

TEST_F(TutorialTest, AListWithAnEntryForTheLastStepSavesItDoneAsWell) {
    SaveDone(8);
    // The tenth entry is empty, without a target, and brings a tenth flag with index 9, which
    // SavedSteps does not read.
    StartLevel({}, true);
    Get<ProductCarrier>("Cart").Upgrade();
    Step(2);
    ASSERT_TRUE(TutorialManager::instance->AllTutorialsDone());
    EXPECT_TRUE(SecuredPrefs::GetBool(TutorialManager::StepKey(9), false));
    // Started with the same ten entries, so the restart has to find flag 9 as well to count as
    // done.
    TutorialManager& second = StartLevel({}, true);
    EXPECT_TRUE(second.AllTutorialsDone());
    EXPECT_THAT(Opened(), testing::Each(true));
}

TEST_F(TutorialTest, OnTheFirstLevelTheHiddenStaircaseIsNoWayUpAndTheShownOneIsBuiltAsPaid) {
    // The whole staircase paid for: hidden during the tutorial, it leads nowhere; once shown, up to T1's top.
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "after the tutorial" : "during the tutorial");
        PlayerPrefs::Default().DeleteAll();
        // The 60 is paid but the staircase is not marked as unlocked. The way up therefore has to
        // come from the level building a paid staircase once it is shown.
        SecuredPrefs::SetString("Stairs0", R"({"paid":60,"isUnlocked":false})");
        if (tutorialDone) SaveDone(9);
        _scene = std::make_unique<Scene>("level1");
        ASSERT_TRUE(SceneLoader::LoadScene("levels/level1.scene.json", *_scene).ok());
        Step(2);
        EXPECT_EQ(Object("Level/StairsT1").activeSelf(), tutorialDone);
        NavMeshPath path;
        // Asks for a way from the ground to a point at height 8. A partial path still has corners
        // but ends below, so the last corner's height is checked against 7.5 as well as the
        // status.
        Get<LevelManager>("Managers").navMeshSurface->CalculatePath({20.0f, 0.0f, -1.0f}, {40.0f, 8.0f, 0.0f}, path);
        ASSERT_FALSE(path.corners.empty());
        EXPECT_EQ(path.status, tutorialDone ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
        EXPECT_EQ(path.corners.back().y > 7.5f, tutorialDone);
    }
}

TEST_F(TutorialTest, OnTheFirstLevelTheStartTowerSendsNoEnemiesUntilTheTutorialIsDone) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "after the tutorial" : "during the tutorial");
        PlayerPrefs::Default().DeleteAll();
        if (tutorialDone) SaveDone(9);
        _scene = std::make_unique<Scene>("level1");
        ASSERT_TRUE(SceneLoader::LoadScene("levels/level1.scene.json", *_scene).ok());
        // Half a minute of game time in both cases. The second case shows that this is long enough
        // for enemies to appear, which gives the empty result of the first its meaning.
        Step(static_cast<int>(30.0f / kFrame));
        EXPECT_EQ(_scene->FindObjectsOfType<Enemy>().empty(), !tutorialDone);
    }
}

}  // namespace
}  // namespace ik::test
