// The first level as shipped: it loads, the hero starts on the start tower, walks under a scripted stick with
// the camera behind it, and a run with one script and one seed always ends the same.
#include <gmock/gmock.h>

#include "characters/Player.h"
#include "combat/Tower.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/scene/SceneDump.h"
#include "engine/ui/Text.h"
#include "foundation/SoundEffects.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "game/InputScript.h"
#include "game/Level.h"
#include "production/ProductCarrier.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

class LevelOneTest : public GameTest {
protected:
    /// Loads level 1 and plays a script for `seconds`; returns the scene's hash at the end.
    /// With `fresh` false the scene and the script go on where the last call left them.
    std::uint64_t Play(std::string_view scriptText, float seconds, bool fresh = true) {
        if (fresh) {
            Random::InitState(1);
            _scene.reset();
            _scene = std::make_unique<Scene>("level1");
            LoadResult loaded = SceneLoader::LoadScene("levels/level1.scene.json", *_scene);
            EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
            std::string error;
            script = InputScript::Parse(scriptText, error);
            EXPECT_TRUE(script.has_value()) << error;
        }
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            script->Feed(*_scene, kFrame);
            _scene->Step(kFrame);
        }
        return HashScene(*_scene);
    }
    std::optional<InputScript> script;
};

TEST_F(LevelOneTest, TheHeroStartsOnTheStartTowerWithTheCameraBehindAndAbove) {
    Play("", 0.5f);
    Player* hero = GameManager::instance->player();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->gameObject().tag, "Player");
    Tower* start = Get<Level>("Level").currentTower.Get();
    ASSERT_NE(start, nullptr);
    EXPECT_LT(Distance(hero->transform().position(), start->GetPlayerStart()->position()), 0.2f);
    const Vector3 offset = Get<CameraManager>("Managers").startOffset();
    EXPECT_LT(offset.z, 0.0f) << "behind";
    EXPECT_GT(offset.y, 0.0f) << "above";
}

TEST_F(LevelOneTest, TwoSecondsOfFullStickForwardCarryTheHeroAboutTopSpeedTimesTwo) {
    Play(R"({"t": 0, "axes": [0, 1]}
{"t": 2, "axes": [0, 0]})",
         3.0f);
    Player& hero = *GameManager::instance->player();
    const Vector3 start = Get<Level>("Level").currentTower->GetPlayerStart()->position();
    const Vector3 moved = hero.transform().position() - start;
    const float expected = hero.GetRunSpeed() * 2.0f;
    EXPECT_NEAR(moved.z, expected, 0.15f * expected);
    EXPECT_NEAR(moved.x, 0.0f, 0.05f);
    EXPECT_NEAR(moved.y, 0.0f, 0.2f) << "on the tower top";
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Idle) << "released for the last second";
    Transform& view = Camera::main()->transform();
    EXPECT_LT(Distance(view.position(), hero.transform().position() + Get<CameraManager>("Managers").startOffset()),
              0.1f)
        << "the camera has caught up";
}

TEST_F(LevelOneTest, TheHeroStopsAtSolidWorkPlacesInsteadOfWalkingThroughThem) {
    struct Case {
        const char* place;  // object with the obstacle
        Vector2 stick;      // from the start point straight at it
    };
    const Case cases[] = {
        {"Level/BulletMachine", {1.0f, 0.0f}},
        {"Level/GunTray", {0.0f, -1.0f}},
        {"Level/OreSite", {-0.3f, 0.95f}},
    };
    for (const Case& c : cases) {
        Play("{\"t\": 0, \"axes\": [" + std::to_string(c.stick.x) + ", " + std::to_string(c.stick.y) + "]}", 0.0f);
        const NavMeshObstacle& obstacle = Get<NavMeshObstacle>(c.place);
        const Vector3 half = obstacle.size() * 0.5f;
        float closest = 1e9f;
        for (int frame = 0; frame < 240; ++frame) {
            script->Feed(*_scene, kFrame);
            _scene->Step(kFrame);
            // The hero's centre in the obstacle's own space: never inside its footprint.
            const Vector3 p =
                obstacle.transform().InverseTransformPoint(GameManager::instance->player()->transform().position()) -
                obstacle.center();
            const float outside = std::max(std::abs(p.x) - half.x, std::abs(p.z) - half.z);
            ASSERT_GT(outside, 0.0f) << c.place << " walked into at frame " << frame;
            closest = std::min(closest, outside);
        }
        // He came up to it (the ore site's dig starts within its reach and holds him there).
        EXPECT_LT(closest, 2.5f) << c.place;
    }
}

TEST_F(LevelOneTest, TheProductionChainIsHeardAndCountedWhereEachActionHappens) {
    // Dig, ride the cart to the machine, take the packs from its tray and deliver them to the gun tray.
    Play(R"({"t": 0, "axes": [-0.3, 0.954]}
{"t": 1.8, "axes": [0, 0]}
{"t": 5.0, "axes": [-0.97, -0.23]}
{"t": 6.0, "axes": [0, 0]}
{"t": 7.5, "axes": [0.92, -0.38]}
{"t": 12.9, "axes": [0, 0]}
{"t": 13.3, "axes": [0.58, -0.81]}
{"t": 14.25, "axes": [0, 0]}
{"t": 15.6, "axes": [-0.82, -0.57]}
{"t": 20.4, "axes": [0, 0]})",
         21.0f);
    const SoundEffects* sounds = SoundEffects::Instance();
    ASSERT_NE(sounds, nullptr) << "the managers carry the effects";
    const int lumps = sounds->requests(SoundEffect::DigHit);
    EXPECT_GT(lumps, 0);
    EXPECT_EQ(sounds->requests(SoundEffect::MachinePress), lumps) << "one press per lump turned into a pack";
    EXPECT_EQ(sounds->requests(SoundEffect::CartRoll), 1);
    EXPECT_GE(sounds->requests(SoundEffect::PickUp), 1);
    EXPECT_GE(sounds->requests(SoundEffect::Drop), 1);
    EXPECT_EQ(sounds->requests(SoundEffect::StairStep), 0);
    // The labels over the carriers say what each holds: packs of the capacity on the gun tray (whose stock
    // counts bullets), lumps on the cart.
    const ProductCarrier& gunTray = Get<ProductCarrier>("Level/GunTray");
    ASSERT_GT(gunTray.GetCurrentStock(), 0);
    EXPECT_EQ(
        Get<Text>("Level/GunTray/Count/Text").text(),
        "AMMO " + std::to_string((gunTray.GetCurrentStock() + 3) / 4) + "/" + std::to_string(gunTray.GetMaxStock()));
    const ProductCarrier& cart = Get<ProductCarrier>("Level/OreCartHome/Cart");
    EXPECT_EQ(Get<Text>("Level/OreCartHome/Cart/Count/Text").text(),
              "ORE " + std::to_string(cart.GetCurrentStock()) + "/" + std::to_string(cart.GetMaxStock()));
}

TEST_F(LevelOneTest, TheSameScriptAndSeedEndTheSameWay) {
    const char* script = R"({"t": 0, "axes": [0.7, 0.7]}
{"t": 1, "axes": [-1, 0]}
{"t": 1.8, "axes": [0, -0.4]}
{"t": 2.5, "axes": [0, 0]})";
    const std::uint64_t first = Play(script, 3.0f);
    const Vector3 firstAt = GameManager::instance->player()->transform().position();
    const std::uint64_t second = Play(script, 3.0f);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GameManager::instance->player()->transform().position(), firstAt);
}

TEST_F(LevelOneTest, AStickHeldThroughADeathMovesTheHeroAgainOnceHeIsBack) {
    Play(R"({"t": 0, "axes": [0, 0.3]})", 0.5f);
    Player& hero = *GameManager::instance->player();
    ASSERT_TRUE(InputManager::instance->isMoving);
    hero.SetHealth(0);
    Play(R"({"t": 0, "axes": [0, 0.3]})", 1.0f, false);
    EXPECT_FALSE(_scene->Find("HUD/Joystick")->activeSelf()) << "hidden during the countdown";
    Play(R"({"t": 0, "axes": [0, 0.3]})", 3.0f, false);
    ASSERT_FALSE(hero.isDeath()) << "respawned";
    EXPECT_TRUE(InputManager::instance->isMoving);
    const Vector3 start = Get<Level>("Level").currentTower->GetPlayerStart()->position();
    EXPECT_GT(hero.transform().position().z - start.z, 0.5f) << "walking on from the start point";
}

}  // namespace
}  // namespace ik::test
