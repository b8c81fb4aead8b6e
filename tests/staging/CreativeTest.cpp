// The two shipped staging scenes played under input scripts: the fence scenario from its key, the towers
// scenario's helpers and stations.
#include <gtest/gtest.h>

#include "characters/Helper.h"
#include "characters/LevelInPlay.h"
#include "characters/Player.h"
#include "combat/Enemy.h"
#include "combat/Fence.h"
#include "combat/MountedGun.h"
#include "combat/Spawner.h"
#include "combat/Tower.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/physics/Collider.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "production/AddHelper.h"
#include "production/ProductCarrier.h"
#include "staging/Creative.h"
#include "staging/Creative2.h"
#include "staging/CreativeHelper.h"
#include "tests/staging/StagingFixture.h"

namespace ik::test {
namespace {

// Plays the two shipped staging scenes in frames of 1/60 s and checks them at chosen moments
// between key presses. LoadShipped seeds the generator, so a run repeats, and drops the script of
// the scene before, so UseScript has to come after it. From then on Play feeds the script ahead of
// each frame. Most checks therefore depend on the sum of the Play calls so far, and changing one
// duration moves all the later ones.
constexpr const char* kFences = "scenes/staging_fences.scene.json";
constexpr const char* kTowers = "scenes/staging_towers.scene.json";

class CreativeTest : public StagingTest {
protected:
    Player& Hero() { return *GameManager::instance->player(); }
    Tower& Current() { return *LevelInPlay::Current()->CurrentTower(); }
    // The x of the clipping centre tells how far a fence is revealed: 2.2 while it is hidden,
    // falling to about -2.42 once it is fully laid.
    float Clip(const char* fence) {
        return Get<Fence>(fence).meshRenderer()->material().GetVector(Fence::kClippingCentre).x;
    }
};

TEST_F(CreativeTest, TheFenceSceneStartsWithTheHeroAtTheFirstFenceAndTheGunLoaded) {
    LoadShipped(kFences);
    Play(0.1f);
    EXPECT_TRUE(GameManager::instance->isCreative);
    const Vector3 mark = _scene->Find("Level/StagingMarks/Start1")->transform().position();
    EXPECT_LT(Distance(Hero().transform().position(), mark), 0.1f);
    // 315 degrees is the same heading as -45.
    EXPECT_NEAR(Hero().transform().eulerAngles().y, 315.0f, 0.01f);
    ProductCarrier& tray = Get<ProductCarrier>("Level/GunTray");
    EXPECT_EQ(tray.GetCurrentLevelIndex(), 1) << "upgraded once";
    EXPECT_EQ(tray.GetCurrentStock(), 4 * 4) << "four packs of four bullets";
}

TEST_F(CreativeTest, TheLeftSpawnersEndSeventeenHigherWithTheirClimbEndingWhereItDid) {
    LoadShipped(kFences);
    Play(0.1f);
    Tower& tower = Current();
    // Both are read before the key is pressed, heights in local space and finishes in world space.
    // Entry i of each belongs to left spawner i.
    std::vector<float> heights, finishes;
    for (int i = 0; i < tower.GetLeftSpawnerCount(); ++i) {
        heights.push_back(tower.GetSpawnerOnLeft(i)->transform().localPosition().y);
        finishes.push_back(tower.GetSpawnerOnLeft(i)->GetFinsihPoint()->position().y);
    }
    // With no left spawners the loop below would check nothing and still pass.
    ASSERT_FALSE(heights.empty());
    const float right = tower.GetSpawnerOnRight(0)->transform().localPosition().y;
    // A second press changes nothing: the scenario plays once.
    UseScript(R"({"t": 0.2, "keys": ["Alpha1"]}
{"t": 6, "keys": ["Alpha1"]})");
    // The run takes in the second press at 6 s and leaves 14 s after it, so a repeated lift would
    // show as 34 instead of 17.
    Play(20.0f);
    for (int i = 0; i < tower.GetLeftSpawnerCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(tower.GetSpawnerOnLeft(i)->transform().localPosition().y, heights[i] + 17.0f);
        EXPECT_NEAR(tower.GetSpawnerOnLeft(i)->GetFinsihPoint()->position().y, finishes[i], 1e-4f);
    }
    EXPECT_FLOAT_EQ(tower.GetSpawnerOnRight(0)->transform().localPosition().y, right) << "the right side stays";
}

TEST_F(CreativeTest, TheScriptTakesTheHeroLaysBothFencesAndGivesControlBack) {
    LoadShipped(kFences);
    UseScript(R"({"t": 0.2, "keys": ["Alpha1"]})");
    Collider& seat = *Get<MountedGun>("Level/T0Gun").GetComponent<Collider>();
    EXPECT_FALSE(seat.enabled());
    // The key goes down at 0.2 s and control is taken four seconds later, near 4.2 s. The checks
    // at 3 s and 5 s stand on either side of that moment.
    Play(3.0f);
    EXPECT_TRUE(InputManager::instance->enabled()) << "the first four seconds are the player's";
    Play(2.0f);
    EXPECT_FALSE(InputManager::instance->enabled());
    EXPECT_FALSE(Hero().enabled());
    // Fetched once and used again at the end, so the same stick is seen put away and given back.
    const std::vector<OnScreenJoystick*> sticks = _scene->FindObjectsOfType<OnScreenJoystick>(true);
    ASSERT_FALSE(sticks.empty());
    EXPECT_FALSE(sticks.front()->enabled()) << "the stick is put away";
    // The value only has to have left 2.2 here, as the reveal is still running at 5 s.
    EXPECT_LT(Clip("Level/Fence1"), 2.2f) << "the first fence is being revealed";
    EXPECT_FLOAT_EQ(Clip("Level/Fence2"), 2.2f) << "the second not yet";
    // Brings the total to 19 s, by which time both fences are laid and the hero stands at the
    // second end mark.
    Play(14.0f);
    EXPECT_NEAR(Clip("Level/Fence1"), -2.42f, 0.02f);
    EXPECT_NEAR(Clip("Level/Fence2"), -2.42f, 0.02f);
    const Vector3 end = _scene->Find("Level/StagingMarks/End2")->transform().position();
    EXPECT_LT(Distance(Hero().transform().position(), end), 0.1f);
    EXPECT_TRUE(InputManager::instance->enabled());
    EXPECT_TRUE(Hero().enabled());
    EXPECT_TRUE(sticks.front()->enabled());
    EXPECT_TRUE(seat.enabled()) << "the hero can man the gun now";
    Fence& first = Get<Fence>("Level/Fence1");
    EXPECT_EQ(first.mainParent()->parent(), &first.transform()) << "the spent roll is the fence's again";
    EXPECT_NEAR(first.mainParent()->localScale().x, 0.0f, 1e-4f);
}

TEST_F(CreativeTest, TheFencesThrowOffClimbers) {
    LoadShipped(kFences);
    UseScript(R"({"t": 0.2, "keys": ["Alpha1"]})");
    int thrown = 0;
    // Remembers who was counted, since a fall timer stays above zero for many frames and each
    // enemy should count once.
    std::vector<Ref<Enemy>> seen;
    // Looks after every single frame for 16 s, so that an enemy which is thrown and then dies
    // between two longer plays is not missed.
    for (int i = 0; i < 16 * 60; ++i) {
        Play(kFrame);
        for (Enemy* e : _scene->FindObjectsOfType<Enemy>()) {
            // A fence throw runs the enemy's fall timer; nothing else in this scene does before a death.
            if (e->timer > 0.0f && !e->isOnTop() &&
                std::none_of(seen.begin(), seen.end(), [e](const Ref<Enemy>& r) { return r.Get() == e; })) {
                seen.emplace_back(e);
                ++thrown;
            }
        }
    }
    EXPECT_GE(thrown, 5);
}

TEST_F(CreativeTest, TheTowersSceneHelpersWaitTerrifiedAndTheStationsOpenOnTheirKey) {
    LoadShipped(kTowers);
    Play(0.1f);
    Helper& waiting = Get<Helper>("Level/T1Helper");
    EXPECT_EQ(waiting.movementState(), Character::PlayerStates::Terrified);
    const auto& listed = Get<Tower>("Level/T1").GetCharacters();
    EXPECT_TRUE(
        std::any_of(listed.begin(), listed.end(), [&](const Ref<Character>& c) { return c.Get() == &waiting; }));
    EXPECT_FALSE(_scene->Find("Level/T1HelperStation/Model")->activeSelf());
    // Counted before the key, because the helpers already waiting at the towers are Helper objects
    // too.
    const std::size_t before = _scene->FindObjectsOfType<Helper>().size();
    std::vector<Ref<AddHelper>> stations;
    for (const char* station :
         {"Level/DiggerStation", "Level/CartRiderStation", "Level/BulletCarrierStation", "Level/GunnerStation"}) {
        // Held as a Ref because the station may be gone by the time it is looked at again.
        stations.emplace_back(&Get<AddHelper>(station));
        EXPECT_FALSE(stations.back()->isDone());
    }
    UseScript(R"({"t": 0.3, "keys": ["Alpha3"]})");
    Play(0.5f);
    EXPECT_EQ(_scene->FindObjectsOfType<Helper>().size(), before + 4) << "one helper per station, unpaid";
    // An empty reference counts as done, so a station that has removed itself after giving its
    // helper passes as well.
    for (const Ref<AddHelper>& station : stations) EXPECT_TRUE(!station || station->isDone());
}

TEST_F(CreativeTest, AClearedTowerSendsItsHelperToItsStationAfterTheCameraMove) {
    LoadShipped(kTowers);
    UseScript(R"({"t": 0.2, "keys": ["A"]})");
    Play(0.5f);
    CreativeHelper& helper = Get<CreativeHelper>("Level/T1Helper");
    // Only 0.3 s have passed since A went down, so the camera is still on its way.
    EXPECT_FALSE(helper.isMoving()) << "towers are looked at once the camera is done";
    Play(4.5f);
    EXPECT_TRUE(Get<Creative2>("Staging").canCheckTowers());
    EXPECT_TRUE(Get<Tower>("Level/T1").canCheck) << "no enemy there: it opened";
    EXPECT_TRUE(_scene->Find("Level/T1/Flag0")->activeSelf()) << "its heavy metal pops in";
    const Vector3 home = _scene->Find("Level/T1HelperStation/Home")->transform().position();
    Play(10.0f);
    // The helper was not moving before it set off either, so this alone would not prove an
    // arrival. The state and the distance checked next tell the two apart.
    EXPECT_FALSE(helper.isMoving());
    EXPECT_NE(helper.helper()->movementState(), Character::PlayerStates::Terrified);
    // The margin is wide because the helper is at work around its station and need not stand on
    // the home mark.
    EXPECT_LT(Distance(helper.transform().position(), home), 3.0f) << "at its station, at work";
}

}  // namespace
}  // namespace ik::test
