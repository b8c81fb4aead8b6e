// Bullets and money notes come back from the template pool: a reused one must act exactly like a new one, with
// nothing left over from its earlier life (shooter, damage, life timer, homing, shrink, scale).
#include "engine/physics/Collider.h"
#include "engine/scene/Asset.h"
#include "foundation/TemplatePool.h"
#include "gamecore/Economy.h"
#include "production/Money.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

class ReuseTest : public CombatTest {
protected:
    const Template& Load(const char* path) {
        LoadContext ctx;
        Template* t = Assets::Load<Template>(path, ctx);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    /// A hero's bullet taken from the pool where the enemy's aim point is, standing still.
    Bullet& ShotAt(const Template& shot, const Vector3& at) {
        GameObject& made = TemplatePool::Take(shot, at, QuaternionIdentity());
        return *made.GetComponent<Bullet>();
    }
    /// Steps until the object leaves play (at most `seconds`).
    bool ParkedWithin(GameObject& object, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (TemplatePool::Current().IsParked(object)) return true;
            Step();
        }
        return TemplatePool::Current().IsParked(object);
    }
};

TEST_F(ReuseTest, AReusedBulletHasNoShooterDamageOrTimerFromItsEarlierShot) {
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
    EXPECT_EQ(again.player(), nullptr);
    EXPECT_EQ(again.mountedGun(), nullptr);
    EXPECT_EQ(again.damage(), 0.0f);
    EXPECT_EQ(again.GetComponent<Rigidbody>()->velocity, Vector3(0.0f));
    EXPECT_TRUE(again.GetComponent<Collider>()->enabled());

    // Now the gun's: the kill credit and the damage are the gun's alone.
    again.InitBullet(&gun, 5.0f, 0.0f);
    again.transform().SetPosition(enemy.GetTarget()->position());
    ASSERT_TRUE(ParkedWithin(again.gameObject(), 0.2f));
    EXPECT_FLOAT_EQ(enemy.health(), 965.0f);
    EXPECT_EQ(enemy.lastHitMountedGun.Get(), &gun);
    EXPECT_EQ(enemy.lastHitPlayer.Get(), nullptr);
}

TEST_F(ReuseTest, AReusedBulletLivesItsWholeLifeFromItsNewShot) {
    LoadCombat();
    const Template& shot = Load("templates/hero_bullet.template.json");
    Bullet& first = ShotAt(shot, Vector3(0.0f, 30.0f, 0.0f));
    first.InitBullet(&Hero(), 25.0f, 0.0f);
    const float life = first.lifeTime();
    StepFor(life * 0.6f);
    // Given back early, as a hit does, and shot again at once.
    TemplatePool::Give(first.gameObject());
    Bullet& again = ShotAt(shot, Vector3(0.0f, 30.0f, 0.0f));
    ASSERT_EQ(&again, &first);
    again.InitBullet(&Hero(), 25.0f, 0.0f);
    StepFor(life * 0.6f);
    EXPECT_TRUE(again.gameObject().activeInHierarchy()) << "the first shot's timer is gone with it";
    EXPECT_FALSE(TemplatePool::Current().IsParked(again.gameObject()));
    EXPECT_TRUE(ParkedWithin(again.gameObject(), life * 0.5f)) << "its own timer ends it";
}

TEST_F(ReuseTest, AReusedNoteStartsUnscaledAndHomesAndShrinksAgain) {
    LoadCombat();
    const Template& note = Load("templates/money_note.template.json");
    const Vector3 scale = note.root().transform().localScale();
    Money* first = nullptr;
    int32_t credited[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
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
        EXPECT_EQ(made.transform().position(), near) << "it waits until it is told to home";
        item->MoveToPlayer(&Hero());
        Step(3);
        EXPECT_LT(made.transform().localScale().x, scale.x) << "it shrinks near the hero";
        ASSERT_TRUE(ParkedWithin(made, 2.0f));
        credited[pass] = Economy::Current()->GetCurrentMoney() - before;
    }
    EXPECT_GT(credited[0], 0);
    EXPECT_EQ(credited[1], credited[0]) << "the reused note is worth what the new one was";
}

}  // namespace
}  // namespace ik::test
