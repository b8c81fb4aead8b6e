// Enemies: the climb and the stand-up onto the top list, the hunt's distances and tower rule, punches on the
// hero and on helpers, damage and death with its money.
#include "characters/Character.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Instantiate.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/TemplatePool.h"
#include "production/Money.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

using States = Enemy::EnemyAnimationStates;

/// A helper stand-in that counts the stuns it gets.
class StunProbe : public Character {
public:
    // Only a call to Stun raises this, so a punch that spares the helper leaves it unchanged.
    int stuns = 0;
    void Stun() override { ++stuns; }
};

class EnemyTest : public CombatTest {
protected:
    int Notes() { return static_cast<int>(_scene->FindObjectsOfType<Money>().size()); }
};

// The climb takes 3 / 1.5 = 2 s. The steps stop at 1.9 s, when about 2.85 units are climbed, and
// at 2.1 s, just after the change from the side list to the top list.
TEST_F(EnemyTest, AnEnemyClimbsToItsFinishPointThenStandsUpOnTheTop) {
    LoadCombat();
    Enemy* enemy = Enemies().CreateEnemyOnRight(&T1());
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->enemyState(), States::Climb);
    ASSERT_EQ(T1().EnemiesOnRight().size(), 1u);
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 1);
    // 3 units at 1.5 units per second.
    StepFor(1.9f);
    EXPECT_GT(enemy->transform().position().y, 0.5f);
    EXPECT_FALSE(enemy->isOnTop());
    StepFor(0.2f);
    EXPECT_TRUE(enemy->isOnTop());
    EXPECT_TRUE(T1().EnemiesOnRight().empty());
    ASSERT_EQ(T1().EnemiesOnTopList().size(), 1u);
    EXPECT_EQ(enemy->enemyState(), States::StandUp);
    // The stand-up lifts it a unit; its animation's event then steps it in and the hunt begins.
    StepFor(1.2f);
    // 3 units of climb and 1 of stand-up.
    EXPECT_NEAR(enemy->transform().position().y, 4.0f, 1e-3f);
    EXPECT_TRUE(enemy->canAttack());
}

TEST_F(EnemyTest, ATargetNearerThanOneAndAHalfUnitsIsPunchedAndOneAtThatDistanceIsRunTo) {
    struct Case {
        float distance;
        States state;
    };
    // The pairs sit on both sides of the two limits: at 1.5 units the enemy already runs instead
    // of punching, and at 50 it has no target at all. Both limits belong to the farther outcome.
    const Case cases[] = {
        {1.49f, States::FistAttack}, {1.5f, States::Run}, {49.9f, States::Run}, {50.0f, States::Idle}};
    for (const Case& c : cases) {
        LoadCombat();
        SCOPED_TRACE(c.distance);
        // The enemy goes on T0, the current tower, because the hero is not hunted on another one
        // and every case would then end in Idle.
        Enemy& enemy = EnemyAt(Hero().transform().position() + Vector3(c.distance, 0.0f, 0.0f), T0(), true);
        enemy.AttackToPlayers();
        EXPECT_EQ(enemy.enemyState(), c.state);
        EXPECT_EQ(enemy.closest.Get(), c.state == States::Idle ? nullptr : &Hero());
    }
}

// The nearest character is chosen first and the tower rule is applied to that choice afterwards.
// An enemy whose nearest character is a hero it may not hunt therefore stands idle, even with a
// helper in reach.
TEST_F(EnemyTest, TheHeroIsHuntedOnlyOnTheCurrentTowerAndAFartherHelperIsNotTakenInstead) {
    LoadCombat();
    Enemy& enemy = EnemyAt(Vector3(1.0f, 0.0f, 0.0f), T1(), true);
    T1().AddCharacter(&Hero());
    GameObject& helper = _scene->CreateObject("Helper");
    // The helper is 4 units from the enemy at x = 1: farther than the hero at first, but well
    // inside hunting range, so distance is not why it is passed over.
    helper.transform().SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    StunProbe& probe = helper.AddComponent<StunProbe>();
    T1().AddCharacter(&probe);
    enemy.AttackToPlayers();
    EXPECT_EQ(enemy.closest.Get(), &Hero());
    EXPECT_EQ(enemy.enemyState(), States::Idle) << "T0 is the current tower";
    TheLevel().currentTower = &T1();
    enemy.AttackToPlayers();
    EXPECT_EQ(enemy.enemyState(), States::FistAttack);
    // A helper nearest is hunted on any tower.
    Hero().transform().SetPosition(Vector3(30.0f, 0.0f, 0.0f));
    // T0 is made current again, so the rule that held the enemy back from the hero is in force.
    // The hero is now 29 units away and the helper 4, which is also too far for a punch, hence
    // Run.
    TheLevel().currentTower = &T0();
    enemy.AttackToPlayers();
    EXPECT_EQ(enemy.closest.Get(), &probe);
    EXPECT_EQ(enemy.enemyState(), States::Run);
}

TEST_F(EnemyTest, APunchLowersTheHerosHealthStunsAHelperAndSparesADecoy) {
    LoadCombat({.enemy = {{"_fistDamage", 30}}});
    // Attack is called directly and works on whatever closest holds, so this test sets closest by
    // hand and needs no hunt, animation or frame step.
    Enemy& enemy = EnemyAt(Vector3(1.0f, 0.0f, 0.0f), T0(), true);
    enemy.Attack();
    EXPECT_EQ(Hero().health(), Player::kMaxHealth) << "no target yet";
    enemy.closest = &Hero();
    enemy.Attack();
    EXPECT_EQ(Hero().health(), Player::kMaxHealth - 30);
    // With the one above this makes six punches, worth 180 health. The punch that kills is not cut
    // off at zero, which leaves -20, and those after it take nothing.
    for (int i = 0; i < 5; ++i) enemy.Attack();
    EXPECT_TRUE(Hero().isDeath());
    EXPECT_EQ(Hero().health(), -20) << "a hero already down takes no more punches";

    GameObject& helper = _scene->CreateObject("Helper");
    StunProbe& probe = helper.AddComponent<StunProbe>();
    enemy.closest = &probe;
    enemy.Attack();
    EXPECT_EQ(probe.stuns, 1);
    // This flag is what marks a decoy. The count stays at the one stun from before.
    probe.isFake = true;
    enemy.Attack();
    EXPECT_EQ(probe.stuns, 1) << "decoys are never stunned";
}

TEST_F(EnemyTest, ThePunchAnimationsEventLandsThePunch) {
    // The hero shoots back; this one outlasts the test.
    LoadCombat({.enemy = {{"_fistDamage", 10}, {"_health", 100000}}});
    Enemy& enemy = EnemyAt(Hero().transform().position() + Vector3(1.0f, 0.0f, 0.0f), T0(), true);
    // The stand-up clip's event would do this: a step in, then the hunt.
    enemy.StartToFindCharacter();
    StepFor(0.3f);
    ASSERT_TRUE(enemy.canAttack());
    EXPECT_EQ(enemy.enemyState(), States::FistAttack);
    // After 0.3 s the punch clip is playing but its event has not come yet. Starting the punch
    // must not hurt the hero; only the event does.
    EXPECT_EQ(Hero().health(), Player::kMaxHealth);
    StepFor(1.0f);
    EXPECT_EQ(Hero().health(), Player::kMaxHealth - 10) << "one punch per pass of the punch clip";
}

TEST_F(EnemyTest, TwoBulletsInOneFrameOnAOneHealthEnemyCountOneKill) {
    // With one health either bullet alone is enough to kill, so the second one meets an enemy that
    // is already dead.
    LoadCombat({.enemy = {{"_health", 1}}});
    Enemy& enemy = EnemyAt(Vector3(0.0f, 0.0f, 3.0f), T0(), true);
    LoadContext ctx;
    Template* shotTemplate = Assets::Load<Template>("templates/hero_bullet.template.json", ctx);
    ASSERT_NE(shotTemplate, nullptr);
    const Template& shot = *shotTemplate;
    for (int i = 0; i < 2; ++i) {
        // Both bullets start on the enemy's aim point, so both touch it in the single step below.
        GameObject& bullet = Instantiate(shot, enemy.GetTarget()->position(), QuaternionIdentity());
        bullet.GetComponent<Bullet>()->InitBullet(&Hero(), 25.0f, 0.0f);
    }
    // The total may not start at zero, so the test compares against it instead of a fixed number.
    const int before = Phases().GetTotalKilledEnemy();
    Step();
    EXPECT_TRUE(enemy.IsDeath());
    EXPECT_EQ(Phases().GetTotalKilledEnemy(), before + 1);
    // The saved count must match the running one straight after the kill, with no separate save
    // call.
    EXPECT_EQ(SecuredPrefs::GetInt(PhaseManager::kKilledKey, 0), before + 1);
}

TEST_F(EnemyTest, ADeathLeavesEveryListTurnsTheBodyGreyAndRestsOnTheGroundBeforeItGoes) {
    LoadCombat();
    Enemy* enemy = Enemies().CreateEnemyOnLeft(&T1());
    ASSERT_NE(enemy, nullptr);
    // A floor under the top of the climb, on the layer the ground ray looks at.
    GameObject& floor = _scene->CreateObject("Floor");
    floor.tag = "Ground";
    floor.SetLayer(8);
    // Centred at y = 3, the height where the climb ends, and wide enough to lie under the place
    // where the enemy stands up.
    floor.transform().SetPosition(Vector3(34.0f, 3.0f, -6.0f));
    floor.transform().SetLocalScale(Vector3(10.0f, 0.2f, 10.0f));
    floor.AddComponent<BoxCollider>();
    // 2.2 s is just past the 2 s climb, so the enemy is on the top list and the death has to take
    // it off there.
    StepFor(2.2f);
    ASSERT_TRUE(enemy->isOnTop());
    // Taken before the death, so the later checks can tell an object that was destroyed from one
    // that is only switched off.
    Ref<Enemy> ref(enemy);
    // The first argument is a gun and the second a hero; the side that did not strike is passed as
    // null. The checks up to the grey colour run without a step, so the death does all of that at
    // once.
    enemy->TakeDamage(nullptr, &Hero(), 100.0f);
    EXPECT_TRUE(enemy->IsDeath());
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 0);
    EXPECT_EQ(OnTower(T1()), 0);
    EXPECT_TRUE(T1().EnemiesOnTopList().empty());
    EXPECT_EQ(enemy->enemyState(), States::Die);
    EXPECT_EQ(enemy->GetComponent<CapsuleCollider>()->enabled(), false);
    const Color grey = enemy->GetModel()->Find("Body")->gameObject().GetComponent<MeshRenderer>()->color();
    EXPECT_FLOAT_EQ(grey.r, 0.25f);
    // 1.9 s and then 2.1 s after the death: the body must still be there at the first and gone by
    // the second.
    StepFor(1.9f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->gameObject().activeInHierarchy()) << "resting on the ground";
    StepFor(0.2f);
    // Gone from play: switched off and parked for a later spawn.
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->gameObject().activeInHierarchy());
    EXPECT_TRUE(TemplatePool::Current().IsParked(ref->gameObject()));
}

TEST_F(EnemyTest, TheKillDropsOneNotePerValueRoundedUpAndTheyHomeOnTheHero) {
    struct Case {
        float amount;
        int notes;
    };
    // At 20 a note, 50 is 2.5 notes and rounds up to 3, 40 is exactly 2 and gains no extra one,
    // and 0 drops nothing.
    const Case cases[] = {{50.0f, 3}, {40.0f, 2}, {0.0f, 0}};
    for (const Case& c : cases) {
        LoadCombat({.enemy = {{"_moneyAmount", c.amount}}, .moneyPerProduct = 20});
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Enemy::MoneyItemCount(c.amount, 20), c.notes);
        Enemy& enemy = EnemyAt(Vector3(0.0f, 0.0f, 4.0f), T0(), true);
        enemy.TakeDamage(nullptr, &Hero(), 100.0f);
        EXPECT_EQ(Notes(), c.notes);
        StepFor(0.5f);
        for (Money* note : _scene->FindObjectsOfType<Money>()) EXPECT_TRUE(note->movingToPlayer());
    }
    EXPECT_EQ(Enemy::MoneyItemCount(10.0f, 0), 0) << "no value per note drops nothing instead of dividing by 0";
    // A negative amount must give zero and not a negative count.
    EXPECT_EQ(Enemy::MoneyItemCount(-5.0f, 20), 0);
}

TEST_F(EnemyTest, AGunKillSendsTheNotesToTheGunsMoneyTray) {
    LoadCombat({.enemy = {{"_moneyAmount", 15}}, .gun = true});
    MountedGun& gun = Get<MountedGun>("Level/T1/Gun");
    Enemy& enemy = EnemyAt(Vector3(40.0f, 0.0f, 4.0f), T1(), true);
    // The kill is credited to the gun and the hero is null. That credit is what sends the three
    // notes to the tray and not to a hero.
    enemy.TakeDamage(&gun, nullptr, 100.0f);
    StepFor(1.0f);
    EXPECT_EQ(gun.GetMoneyCarrier()->GetCurrentStock(), 3);
}

}  // namespace
}  // namespace ik::test
