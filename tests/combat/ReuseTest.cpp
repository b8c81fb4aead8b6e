// Bullets and money notes come back from the template pool: a reused one must act exactly like a new one, with
// nothing left over from its earlier life (shooter, damage, life timer, homing, shrink, scale).
#include "combat/MountedGunShootRange.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"  // before the agent, whose header needs it
#include "engine/physics/Collider.h"
#include "engine/scene/Asset.h"
#include "foundation/TemplatePool.h"
#include "gamecore/Economy.h"
#include "production/Money.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

// Runs an object through one life, sends it back to the pool, takes it out again and checks the
// second life against the first. Every test first proves that the same object came back, where it
// matters, and then looks for leftovers. Objects go back either through normal play, such as a hit
// or a death, or by a direct Give.
class ReuseTest : public CombatTest {
protected:
    const Template& Load(const char* path) {
        LoadContext ctx;
        Template* t = Assets::Load<Template>(path, ctx);
        // An EXPECT because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    /// A hero's bullet taken from the pool where the enemy's aim point is, standing still.
    Bullet& ShotAt(const Template& shot, const Vector3& at) {
        // Take hands out a parked copy when there is one, which is the case these tests need. The
        // bullet has no shooter or damage until the caller runs InitBullet.
        GameObject& made = TemplatePool::Take(shot, at, QuaternionIdentity());
        return *made.GetComponent<Bullet>();
    }
    /// Steps until the object leaves play (at most `seconds`).
    bool ParkedWithin(GameObject& object, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (TemplatePool::Current().IsParked(object)) return true;
            Step();
        }
        // The loop looks before each step, so the outcome of its last step still has to be checked
        // here.
        return TemplatePool::Current().IsParked(object);
    }
};

TEST_F(ReuseTest, AReusedBulletHasNoShooterDamageOrTimerFromItsEarlierShot) {
    // Health is high enough to outlive both shots, so each one's damage can be read on its own:
    // 1000 - 30 = 970, then 970 - 5 = 965.
    LoadCombat({.enemy = {{"_health", 1000}}, .gun = true});
    MountedGun& gun = Get<MountedGun>("Level/T1/Gun");
    Enemy& enemy = EnemyAt(Vector3(0.0f, 0.0f, 4.0f), T0(), true);
    const Template& shot = Load("templates/hero_bullet.template.json");

    // The hero's shot hits and goes back to the pool.
    Bullet& first = ShotAt(shot, enemy.GetTarget()->position());
    first.InitBullet(&Hero(), 30.0f, 0.0f);
    ASSERT_TRUE(ParkedWithin(first.gameObject(), 0.2f));
    EXPECT_FLOAT_EQ(enemy.health(), 970.0f);
    EXPECT_EQ(enemy.lastHitPlayer.Get(), &Hero());

    // Handed out again far from the enemy: the same object, as the template made it.
    Bullet& again = ShotAt(shot, Vector3(0.0f, 30.0f, 0.0f));
    ASSERT_EQ(&again, &first) << "the parked copy is reused";
    EXPECT_TRUE(again.gameObject().activeInHierarchy());
    // These checks come before InitBullet. They show that the pool's reset clears the old shot,
    // and not that a new shot happens to overwrite it.
    EXPECT_EQ(again.player(), nullptr);
    EXPECT_EQ(again.mountedGun(), nullptr);
    EXPECT_EQ(again.damage(), 0.0f);
    EXPECT_EQ(again.GetComponent<Rigidbody>()->velocity, Vector3(0.0f));
    EXPECT_TRUE(again.GetComponent<Collider>()->enabled());

    // Now the gun's: the kill credit and the damage are the gun's alone.
    again.InitBullet(&gun, 5.0f, 0.0f);
    // The bullet was taken 30 units up to keep it clear of the enemy while its fields were
    // checked. Only now is it moved to where it can hit.
    again.transform().SetPosition(enemy.GetTarget()->position());
    ASSERT_TRUE(ParkedWithin(again.gameObject(), 0.2f));
    EXPECT_FLOAT_EQ(enemy.health(), 965.0f);
    EXPECT_EQ(enemy.lastHitMountedGun.Get(), &gun);
    // A hit by the gun also clears the hero's earlier one, so a later kill cannot be credited to
    // both.
    EXPECT_EQ(enemy.lastHitPlayer.Get(), nullptr);
}

TEST_F(ReuseTest, AReusedBulletLivesItsWholeLifeFromItsNewShot) {
    LoadCombat();
    const Template& shot = Load("templates/hero_bullet.template.json");
    Bullet& first = ShotAt(shot, Vector3(0.0f, 30.0f, 0.0f));
    first.InitBullet(&Hero(), 25.0f, 0.0f);
    const float life = first.lifeTime();
    // Each wait is 0.6 of a life. After the second, 1.2 lives have passed since the first shot but
    // only 0.6 since the new one, so a timer left running would have ended the bullet by then.
    StepFor(life * 0.6f);
    // Given back early, as a hit does, and shot again at once.
    TemplatePool::Give(first.gameObject());
    Bullet& again = ShotAt(shot, Vector3(0.0f, 30.0f, 0.0f));
    ASSERT_EQ(&again, &first);
    again.InitBullet(&Hero(), 25.0f, 0.0f);
    StepFor(life * 0.6f);
    EXPECT_TRUE(again.gameObject().activeInHierarchy()) << "the first shot's timer is gone with it";
    EXPECT_FALSE(TemplatePool::Current().IsParked(again.gameObject()));
    // 0.6 + 0.5 = 1.1 lives after the second shot, just enough for its own timer to run out.
    EXPECT_TRUE(ParkedWithin(again.gameObject(), life * 0.5f)) << "its own timer ends it";
}

TEST_F(ReuseTest, AReusedNoteStartsUnscaledAndHomesAndShrinksAgain) {
    LoadCombat();
    const Template& note = Load("templates/money_note.template.json");
    // Read from the template and not from a note, so both passes are compared with the same
    // untouched scale.
    const Vector3 scale = note.root().transform().localScale();
    Money* first = nullptr;
    int32_t credited[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Read afresh in each pass, because the first note's worth is already in the total when
        // the second pass starts.
        const int32_t before = Economy::Current()->GetCurrentMoney();
        const Vector3 near = Hero().transform().position() + Vector3(3.0f, 0.5f, 0.0f);
        GameObject& made = TemplatePool::Take(note, near, QuaternionIdentity());
        Money* item = made.GetComponent<Money>();
        ASSERT_NE(item, nullptr);
        if (pass == 0) first = item;
        EXPECT_EQ(item, first) << "the second note is the first one reused";
        EXPECT_EQ(made.transform().localScale(), scale);
        EXPECT_FALSE(item->movingToPlayer());
        Step(5);
        // The position must match exactly, as a note still homing from its earlier life would have
        // moved in these five frames.
        EXPECT_EQ(made.transform().position(), near) << "it waits until it is told to home";
        item->MoveToPlayer(&Hero());
        Step(3);
        EXPECT_LT(made.transform().localScale().x, scale.x) << "it shrinks near the hero";
        ASSERT_TRUE(ParkedWithin(made, 2.0f));
        // The note is parked once the hero has collected it, so by now its worth has been added.
        credited[pass] = Economy::Current()->GetCurrentMoney() - before;
    }
    // Without this, two notes worth nothing would pass the comparison below.
    EXPECT_GT(credited[0], 0);
    EXPECT_EQ(credited[1], credited[0]) << "the reused note is worth what the new one was";
}

TEST_F(ReuseTest, AReusedEnemyClimbsAndDiesAgainAsANewOne) {
    LoadCombat({.enemy = {{"_health", 50}, {"_moneyAmount", 10}}, .moneyPerProduct = 5});
    Enemy* first = Enemies().CreateEnemyOnLeft(&T1());
    ASSERT_NE(first, nullptr);
    // The colour has to be read while the enemy is alive, since the death turns the body grey.
    const Color colour = first->GetModel()->Find("Body")->gameObject().GetComponent<MeshRenderer>()->color();
    Animator* animator = first->GetAnimator();
    ASSERT_NE(animator, nullptr);
    // A quarter of the 2 s climb, so this death happens on the wall and the body has to fall.
    StepFor(0.5f);
    // Killed on the wall: grey, collider off, tipped back, falling; then back in the pool.
    first->TakeDamage(nullptr, &Hero(), 100.0f);
    ASSERT_TRUE(first->IsDeath());
    ASSERT_TRUE(ParkedWithin(first->gameObject(), 3.0f));
    // Read after the first death, so that only the second one can raise it.
    const int kills = Phases().GetTotalKilledEnemy();

    // The first life was on the left, so this one is sent to the right: a side kept from before
    // would show in isLeft and in the tower's lists.
    Enemy* again = Enemies().CreateEnemyOnRight(&T1());
    ASSERT_EQ(again, first) << "the parked enemy is reused";
    EXPECT_FLOAT_EQ(again->health(), 50.0f);
    EXPECT_FALSE(again->IsDeath());
    EXPECT_FALSE(again->isOnTop());
    EXPECT_FALSE(again->isLeft()) << "on the side it was sent to now";
    EXPECT_FALSE(again->canAttack());
    EXPECT_EQ(again->lastHitPlayer.Get(), nullptr);
    EXPECT_EQ(again->enemyState(), Enemy::EnemyAnimationStates::Climb);
    EXPECT_TRUE(again->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(again->navMeshAgent()->enabled());
    const Color now = again->GetModel()->Find("Body")->gameObject().GetComponent<MeshRenderer>()->color();
    EXPECT_EQ(now.r, colour.r) << "not grey";
    EXPECT_EQ(again->GetModel()->localRotation(), QuaternionIdentity()) << "not tipped back";
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 1);
    EXPECT_EQ(T1().EnemiesOnRight().size(), 1u);
    EXPECT_TRUE(T1().EnemiesOnLeft().empty());
    // Read before any step. The animator must be back in its first state here, and it reaches
    // Climb only on the next frame.
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle") << "the animator starts over, as a new one does";
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(0), "Climb");

    // It climbs all the way and stands up, and its second death counts and pays like the first.
    StepFor(2.2f);
    EXPECT_TRUE(again->isOnTop());
    EXPECT_EQ(animator->GetCurrentStateName(0), "StandUp");
    // The enemy dies on the top this time, so the two lives cover both places where a death can
    // happen.
    again->TakeDamage(nullptr, &Hero(), 100.0f);
    EXPECT_TRUE(again->IsDeath());
    EXPECT_EQ(Phases().GetTotalKilledEnemy(), kills + 1);
    // 10 money at 5 a note makes two notes. Notes from the first death that were still in play
    // would raise the count to four.
    EXPECT_EQ(static_cast<int>(_scene->FindObjectsOfType<Money>().size()), 2);
}

TEST_F(ReuseTest, AnEnemyThrownOffByAFenceLeavesEveryListWhenItsBodyIsGone) {
    LoadCombat();
    Enemy* enemy = Enemies().CreateEnemyOnLeft(&T1());
    ASSERT_NE(enemy, nullptr);
    StepFor(0.3f);
    // Called directly, so no fence is needed in the level. After 0.3 s the enemy is still climbing
    // and in the left list.
    enemy->OnFenceStart();
    // No blow is struck here, so the lists must be emptied by the fall and the return to the pool,
    // without TakeDamage.
    ASSERT_TRUE(ParkedWithin(enemy->gameObject(), 4.0f));
    EXPECT_EQ(Enemies().ActiveEnemyCount(), 0);
    EXPECT_TRUE(T1().EnemiesOnLeft().empty());
    EXPECT_TRUE(T1().EnemiesOnTopList().empty());
}

TEST_F(ReuseTest, AGunsRangeForgetsAnEnemyThatDiedInsideIt) {
    LoadCombat({.enemy = {{"_health", 50}}, .gun = true});
    MountedGun& gun = Get<MountedGun>("Level/T1/Gun");
    MountedGunShootRange& range = *gun.GetShootRange();
    Enemy& enemy = EnemyAt(gun.transform().position() + Vector3(0.0f, 0.0f, 3.0f), T1(), true);
    Step(2);
    // Reports the contact by hand so that the enemy is sure to be listed. A second report of the
    // same enemy adds no second entry, so the size is 1 either way.
    range.OnTriggerEnter(*enemy.GetComponent<Collider>());
    ASSERT_EQ(range.GetCurrentEnemies().size(), 1u);
    enemy.TakeDamage(&gun, nullptr, 100.0f);
    // The list is read after a step, so the enemy has one frame to drop out of it following the
    // death.
    Step();
    EXPECT_TRUE(range.GetCurrentEnemies().empty()) << "its body will come back alive elsewhere";
}

}  // namespace
}  // namespace ik::test
