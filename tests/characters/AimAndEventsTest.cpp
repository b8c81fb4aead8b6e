// The hero's aim rig in the animator's IK pass and the animation-event forwarder.
#include "characters/EventHelper.h"
#include "characters/IKController.h"
#include "combat/CanShootArea.h"
#include "engine/anim/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

class AimAndEventsTest : public CombatTest {
protected:
    /// The combat level whose hero has a spine and an upper chest under his model, and the aim rig.
    void LoadWithRig() {
        json hero = HeroTemplate();
        hero["components"].push_back({{"type", "IKController"}, {"player", "#hero"}});
        // The spine also carries an event forwarder, apart from the events the animator raises on the root.
        hero["children"][0]["children"].push_back(json::parse(R"({"name": "Spine", "id": "spine",
            "position": [0, 1, 0], "components": [{"type": "EventHelper", "_character": "#hero"}],
            "children": [{"name": "UpperChest", "position": [0, 0.4, 0]}]})"));
        LevelOptions level;
        level.gameManager["_playerPrefab"] = WriteFile("rigged_hero.template.json", hero);
        LoadCombat(CombatOptions(), level);
    }
    Transform& Bone(HumanBone bone) { return *Hero().GetAnimator()->GetBoneTransform(bone); }
    /// A shoot-down zone on the left side under the hero.
    GameObject& LeftZone() {
        GameObject& zone = _scene->CreateObject("Zone");
        zone.tag = "CanShoot";
        zone.AddComponent<CanShootArea>().isLeft = true;
        return zone;
    }
};

TEST_F(AimAndEventsTest, InAShootDownZoneTheSpineLeansThirtyDegreesAndSeventyWithAClimbingTarget) {
    LoadWithRig();
    ASSERT_NE(Hero().GetAnimator()->GetBoneTransform(HumanBone::Spine), nullptr);
    Hero().OnShootDownStart(&LeftZone());
    Step();
    EXPECT_LT(Angle(Bone(HumanBone::Spine).localRotation(), Euler(30.0f, 0.0f, 0.0f)), 0.01f);
    EXPECT_LT(Angle(Bone(HumanBone::UpperChest).localRotation(), QuaternionIdentity()), 0.01f) << "no target";

    // A climber below the edge and off to one side: the chest turns towards it about the vertical only.
    EnemyAt(Hero().transform().position() + Vector3(-3.0f, -4.0f, -3.0f), T0(), false, true);
    Step();
    ASSERT_NE(Hero().GetClimbEnemy(), nullptr);
    EXPECT_LT(Angle(Bone(HumanBone::Spine).localRotation(), Euler(70.0f, 0.0f, 0.0f)), 0.01f);
    const Vector3 chest = EulerAngles(Bone(HumanBone::UpperChest).localRotation());
    EXPECT_NEAR(chest.x, 0.0f, 0.01f);
    EXPECT_NEAR(chest.z, 0.0f, 0.01f);
    EXPECT_GT(std::abs(DeltaAngle(chest.y, 0.0f)), 1.0f);
}

TEST_F(AimAndEventsTest, TheShippedHeroCarriesTheRigAndItsChestTurnsTowardsAClimber) {
    // The game's own hero template and model: the rig is on it and finds the model's spine and chest.
    LevelOptions level;
    level.gameManager["_playerPrefab"] = "templates/hero.template.json";
    LoadCombat(CombatOptions(), level);
    ASSERT_NE(Hero().GetComponent<IKController>(), nullptr);
    Animator& animator = *Hero().GetAnimator();
    Transform* spine = animator.GetBoneTransform(HumanBone::Spine);
    Transform* chest = animator.GetBoneTransform(HumanBone::Chest);
    ASSERT_NE(spine, nullptr);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->parent(), spine);
    Hero().OnShootDownStart(&LeftZone());
    EnemyAt(Hero().transform().position() + Vector3(-3.0f, -4.0f, -3.0f), T0(), false, true);
    Step();
    ASSERT_NE(Hero().GetClimbEnemy(), nullptr);
    EXPECT_LT(Angle(spine->localRotation(), Euler(70.0f, 0.0f, 0.0f)), 0.01f);
    const Vector3 turned = EulerAngles(chest->localRotation());
    EXPECT_NEAR(DeltaAngle(turned.x, 0.0f), 0.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(turned.z, 0.0f), 0.0f, 0.01f);
    EXPECT_GT(std::abs(DeltaAngle(turned.y, 0.0f)), 1.0f) << "the chest turned towards the climber";
}

TEST_F(AimAndEventsTest, AnEnemyStraightAheadLeavesTheSpineUnturnedAndOneToTheSideTurnsIt) {
    LoadWithRig();
    Transform& spine = *Hero().GetAnimator()->GetBoneTransform(HumanBone::Spine);
    EnemyAt(Hero().transform().position() + Vector3(0.0f, spine.position().y, 4.0f), T0(), true);
    Step();
    ASSERT_TRUE(Hero().isNormalShoot);
    EXPECT_LT(Angle(spine.localRotation(), QuaternionIdentity()), 0.01f);
    EXPECT_NEAR(IKController::YawTowards(spine, spine.position() + Vector3(1.0f, 0.0f, 1.0f)), 45.0f, 0.5f);
    EXPECT_NEAR(IKController::YawTowards(spine, spine.position() + Vector3(-1.0f, 0.0f, 1.0f)), 315.0f, 0.5f);
}

TEST_F(AimAndEventsTest, TheHerosShootingEventsFireThroughTheForwarderOnlyWithATarget) {
    LoadWithRig();
    GameObject& forwarder = Bone(HumanBone::Spine).gameObject();
    auto bullets = [&] { return _scene->FindObjectsOfType<Bullet>().size(); };
    EXPECT_EQ(InvokeOperation(forwarder, "GunShootNormal"), 1);
    EXPECT_EQ(bullets(), 0u) << "no target";
    EnemyAt(Hero().transform().position() + Vector3(0.0f, 0.0f, 4.0f), T0(), true);
    Step();
    ASSERT_TRUE(Hero().canShoot);
    const std::size_t before = bullets();
    InvokeOperation(forwarder, "GunShootNormal");
    EXPECT_EQ(bullets(), before + 1);
    InvokeOperation(forwarder, "GunShootDown");
    EXPECT_EQ(bullets(), before + 2) << "from the downward muzzle";
}

}  // namespace
}  // namespace ik::test
