// Mounted guns: firing from the tray's packs at the nearest living enemy within 20 units, one interval after a
// target comes in reach, the need-ammo sign, the barrel at rest, and the range trigger's list.
#include "combat/MountedGunShootRange.h"
#include "engine/scene/GameObject.h"
#include "foundation/TemplatePool.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

class MountedGunTest : public CombatTest {
protected:
    static constexpr float kDt = 0.05f;

    MountedGun& Gun() { return Get<MountedGun>("Level/T1/Gun"); }
    ProductCarrier& Tray() { return *Gun().GetProductCarrier(); }
    /// Bullets left on the tray: four per pack less the shots taken from the top one.
    int BulletsLeft() { return Tray().GetCurrentStock() - Tray().usedProductCount; }
    bool SignShown() { return Gun().GetNeedAmmoText()->gameObject().activeSelf(); }

    /// The combat level with T1's gun manned by the hero and `packs` packs on its tray; enemies have `health`.
    void LoadManned(int packs, float health = 100000.0f) {
        LoadCombat({.enemy = {{"_health", health}}, .gun = true});
        Tray().CreateProduct(packs);
        Gun().SetCanShoot(true, &Hero());
    }
    /// An enemy standing `distance` units in front of the gun, inside its range.
    Enemy& Target(float distance) {
        return EnemyAt(Gun().transform().position() + Vector3(0.0f, 0.0f, -distance), T1(), true);
    }
};

TEST_F(MountedGunTest, TheFirstShotLeavesOneIntervalAfterATargetComesInReach) {
    LoadManned(2);
    Step(2, kDt);
    EXPECT_FALSE(Gun().isFiring()) << "no enemy in range";
    EXPECT_EQ(BulletsLeft(), 8);
    Target(5.0f);
    Step(1, kDt);
    EXPECT_TRUE(Gun().isFiring());
    Step(3, kDt);
    EXPECT_EQ(BulletsLeft(), 8) << "0.2 s in: the 0.25 s interval has not passed";
    Step(2, kDt);
    EXPECT_EQ(BulletsLeft(), 7);
    Step(5, kDt);
    EXPECT_EQ(BulletsLeft(), 6) << "then one shot per interval";
}

TEST_F(MountedGunTest, AOnePackTrayFiresFourBulletsAndShowsTheSignOnTheNextFrame) {
    LoadManned(1);
    ASSERT_EQ(Tray().GetCurrentStock(), 4);
    Enemy& enemy = Target(5.0f);
    const float health = enemy.health();
    int frames = 0;
    while (Tray().GetCurrentStock() > 0 && frames < 100) {
        Step(1, kDt);
        ++frames;
    }
    ASSERT_EQ(Tray().GetCurrentStock(), 0);
    EXPECT_FALSE(SignShown()) << "the fourth shot took the pack after this frame's check";
    Step(1, kDt);
    EXPECT_TRUE(SignShown());
    EXPECT_FALSE(Gun().isFiring());
    Step(20, kDt);
    EXPECT_FLOAT_EQ(enemy.health(), health - 4 * 25.0f) << "four bullets hit, no fifth was fired";
    // Packs delivered later start it again by itself.
    Tray().CreateProduct(1);
    Step(2, kDt);
    EXPECT_FALSE(SignShown());
    EXPECT_TRUE(Gun().isFiring());
}

TEST_F(MountedGunTest, OnlyLivingEnemiesStrictlyWithinTwentyUnitsAreShot) {
    struct Case {
        float distance;
        bool dead;
        bool shot;
    };
    const Case cases[] = {{19.9f, false, true}, {20.0f, false, false}, {5.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        LoadManned(2);
        Enemy& enemy = Target(c.distance);
        Gun().SetCanShoot(false, nullptr);
        Step(1, kDt);
        EXPECT_EQ(Gun().GetShootRange()->GetCurrentEnemies().size(), 1u) << "inside the trigger";
        // A death inside the range leaves the enemy listed; the search skips it.
        if (c.dead) enemy.Death();
        Gun().SetCanShoot(true, &Hero());
        EXPECT_EQ(Gun().FindClosestEnemy(Gun().GetShootRange()->GetCurrentEnemies()), c.shot ? &enemy : nullptr);
        Step(10, kDt);
        EXPECT_EQ(BulletsLeft() < 8, c.shot);
    }
}

TEST_F(MountedGunTest, ATargetThatDiesStopsTheGunAndTheBarrelSwingsBackToRest) {
    LoadManned(3, 60.0f);
    Enemy& enemy = Target(6.0f);
    Step(10, kDt);
    ASSERT_TRUE(Gun().isFiring());
    const Quaternion aimed = Gun().GetGunModel()->rotation();
    Step(20, kDt);
    EXPECT_TRUE(enemy.IsDeath()) << "three hits of 25";
    EXPECT_FALSE(Gun().isFiring());
    const int left = BulletsLeft();
    Step(60, kDt);
    EXPECT_EQ(BulletsLeft(), left);
    EXPECT_LT(Angle(Gun().GetGunModel()->rotation(), Euler(MountedGun::kRestEuler)), 1.0f);
    EXPECT_GT(Angle(aimed, Euler(MountedGun::kRestEuler)), 1.0f) << "it had turned towards the enemy";
}

TEST_F(MountedGunTest, AHeroWhoDiesSeatedLeavesTheGunFreeAndItsHandleOnIt) {
    LoadCombat({.enemy = {{"_health", 100000.0f}}, .gun = true});
    Tray().CreateProduct(2);
    Player& hero = Hero();
    Transform* handle = Gun().GetJoystick();
    ASSERT_NE(handle, nullptr);
    Transform* handleParent = handle->parent();
    // Seated as the game seats him: the walk to the seat, then the grip on "MountedGunStarted".
    hero.OnMountedGunStart(&Gun().gameObject());
    StepFor(0.6f);
    hero.SetMountedGun();
    ASSERT_EQ(Gun().user.Get(), &hero);
    ASSERT_TRUE(Gun().canShoot());
    ASSERT_NE(handle->parent(), handleParent) << "the hero holds the handle";
    Target(5.0f);
    Step(10, kDt);
    ASSERT_TRUE(Gun().isFiring());

    hero.SetHealth(0);
    ASSERT_TRUE(hero.isDeath());
    EXPECT_EQ(Gun().user.Get(), nullptr);
    EXPECT_FALSE(Gun().canShoot());
    EXPECT_FALSE(hero.isUsingMountedGun);
    EXPECT_EQ(handle->parent(), handleParent) << "the handle went back to the gun";
    const int left = BulletsLeft();
    Step(20, kDt);
    EXPECT_FALSE(Gun().isFiring());
    EXPECT_EQ(BulletsLeft(), left);
    // Back on his feet he may take the gun again.
    hero.Respawn();
    hero.OnMountedGunStart(&Gun().gameObject());
    StepFor(0.6f);
    hero.SetMountedGun();
    EXPECT_EQ(Gun().user.Get(), &hero);
}

TEST_F(MountedGunTest, AnUnmannedGunNeverFires) {
    LoadManned(2);
    Target(5.0f);
    Gun().SetCanShoot(true, nullptr);
    Step(20, kDt);
    EXPECT_FALSE(Gun().isFiring());
    EXPECT_EQ(BulletsLeft(), 8);
}

TEST_F(MountedGunTest, AnEnemyEnteringTheRangeTwiceIsListedOnce) {
    LoadCombat({.gun = true});
    MountedGunShootRange& range = *Gun().GetShootRange();
    Enemy& enemy = Target(5.0f);
    Step(1, kDt);
    Collider* capsule = enemy.GetComponent<Collider>();
    range.OnTriggerEnter(*capsule);
    EXPECT_EQ(range.GetCurrentEnemies().size(), 1u);
    range.OnTriggerExit(*capsule);
    EXPECT_TRUE(range.GetCurrentEnemies().empty());
}

TEST_F(MountedGunTest, AGunsBulletThatMissesIsRemovedByItsLifeTimer) {
    LoadManned(1);
    Target(5.0f);
    Step(6, kDt);
    std::vector<Bullet*> bullets = _scene->FindObjectsOfType<Bullet>();
    ASSERT_EQ(bullets.size(), 1u);
    Ref<Bullet> shot(bullets[0]);
    // Turned away from the enemy, it flies on through nothing.
    shot->GetComponent<Rigidbody>()->velocity = Vector3(0.0f, 35.0f, 0.0f);
    StepFor(shot->lifeTime() - 0.1f, kDt);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->gameObject().activeInHierarchy());
    StepFor(0.2f, kDt);
    // Out of play: switched off and parked for the next shot.
    ASSERT_TRUE(shot);
    EXPECT_FALSE(shot->gameObject().activeInHierarchy());
    EXPECT_TRUE(TemplatePool::Current().IsParked(shot->gameObject()));
}

}  // namespace
}  // namespace ik::test
