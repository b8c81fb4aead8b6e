// The hero: health, death and respawn, movement under the stick, shooting targets and the trigger rules.
#include <gmock/gmock.h>

#include "combat/Bullet.h"
#include "combat/CanShootArea.h"
#include "combat/Enemy.h"
#include "combat/Tower.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/Level.h"
#include "production/Producer.h"
#include "tests/characters/CharacterTestFixture.h"

namespace ik::test {
namespace {

using States = Character::PlayerStates;

// Base of the hero's tests. The hero comes from StartWith, which builds a new level on each call,
// so a test with several cases starts each one with a fresh hero.
class PlayerTest : public CharacterTest {
protected:
    Tower& Tower0() { return Get<Tower>("Level/T0"); }
    // The count must be exactly 1, so a hero who was added to the tower twice, for instance by a
    // respawn, fails as well as one who is missing.
    bool InTower(Player& hero) {
        const auto& list = Tower0().GetCharacters();
        return std::count(list.begin(), list.end(), Ref<Character>(&hero)) == 1;
    }
    // Converts a time to whole steps. Rounding matters: 2.9 / 0.05 can come out just below 58 in
    // floating point, and a plain cast would then drop a step. Tests that depend on animation or
    // flight pass the shorter kFrame instead of the coarse default.
    void Seconds(float s, float dt = 0.05f) { Step(static_cast<int>(std::lround(s / dt)), dt); }
    /// Moves with a constant stick for a number of frames.
    void Hold(Player& hero, Vector2 stick, int frames, float dt = kFrame) {
        // The stick is given anew before each step, as input would be. Its y goes into the second
        // component of the vector and moves the hero along the world's Z axis, so {0, 1} is
        // straight ahead.
        for (int i = 0; i < frames; ++i) {
            hero.Move(Vector3(stick.x, stick.y, 0.0f));
            Step(1, dt);
        }
    }
};

TEST_F(PlayerTest, PunchesLowerHealthAndTheBarShowsItUntilDeathAtZeroOrBelow) {
    Player& hero = StartWith(json::array());
    Image& fill = *hero.healthBarFill();
    EXPECT_EQ(hero.health(), 100);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
    struct Hit {
        int32_t health;
        float fill;
        bool dead;
    };
    // Each row follows from the one before by a punch of 30: 100, 70, 40, 10, -20. Neither the
    // health nor the bar's fill is clamped at zero, so the last row expects -20 and -0.2.
    for (Hit h : {Hit{70, 0.7f, false}, Hit{40, 0.4f, false}, Hit{10, 0.1f, false}, Hit{-20, -0.2f, true}}) {
        SCOPED_TRACE(h.health);
        hero.SetHealth(hero.health() - 30);
        EXPECT_EQ(hero.health(), h.health);
        EXPECT_NEAR(fill.fillAmount(), h.fill, 1e-6f);
        EXPECT_EQ(hero.isDeath(), h.dead);
        EXPECT_EQ(hero.canMove, !h.dead);
        // A dead hero is taken off the tower's list and a living one stays on it; that list is
        // what the respawn test below relies on for enemies to find him.
        EXPECT_EQ(InTower(hero), !h.dead);
    }
    EXPECT_EQ(hero.movementState(), States::Idle);
    EXPECT_TRUE(_scene->Find("HUD/Fail")->activeSelf()) << "the HUD's countdown has begun";
}

TEST_F(PlayerTest, TheHealthBarHidesItsDurationAfterTheLastChange) {
    Player& hero = StartWith(json::array());
    GameObject& bar = *_scene->Find("Hero/Bar");
    Seconds(2.0f);
    EXPECT_FALSE(bar.activeSelf()) << "the bar of the start hides after 1.5 s";

    // The bar stays for 1.5 s after a change. With changes at 0 s and 1.0 s it has to be visible
    // at 2.0 s, when the first timer alone would have ended, and hidden at 2.6 s, just after the
    // second one ends at 2.5 s.
    hero.SetHealth(90);
    EXPECT_TRUE(bar.activeSelf());
    Seconds(1.0f);
    hero.SetHealth(80);
    Seconds(1.0f);
    EXPECT_TRUE(bar.activeSelf()) << "the second change restarted the timer";
    Seconds(0.6f);
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_TRUE(hero.canShowHealthBar());
}

TEST_F(PlayerTest, AfterTheCountdownTheHeroRespawnsAtTheStartPointWithFullHealth) {
    LevelOptions o;
    // The start point has its own position and yaw, so a hero who was merely put back at the
    // origin, or kept his old rotation, would fail.
    o.start = {2.0f, 0.0f, 1.0f};
    o.startYaw = 45.0f;
    Player& hero = StartWith(json::array(), o);
    hero.transform().SetPosition(Vector3(9.0f, 0.0f, 9.0f));
    hero.SetHealth(0);
    ASSERT_TRUE(hero.isDeath());
    // The two waits bracket a countdown of 3 s: still dead at 2.9 s, alive at 3.1 s.
    Seconds(2.9f);
    EXPECT_TRUE(hero.isDeath());
    Seconds(0.2f);
    EXPECT_FALSE(hero.isDeath());
    EXPECT_EQ(hero.health(), 100);
    EXPECT_TRUE(hero.canMove);
    EXPECT_TRUE(InTower(hero));
    EXPECT_TRUE(Approximately(hero.transform().position(), Vector3(2.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(Approximately(hero.transform().rotation(), Euler(0.0f, 45.0f, 0.0f)));
    EXPECT_FALSE(_scene->Find("HUD/Fail")->activeSelf());

    // The second death is checked with the same two waits, as a countdown that kept its old
    // progress would let the hero respawn too early.
    hero.SetHealth(-5);
    Seconds(2.9f);
    EXPECT_TRUE(hero.isDeath()) << "a second death runs a full countdown again";
    Seconds(0.2f);
    EXPECT_FALSE(hero.isDeath());
}

TEST_F(PlayerTest, AHeroWhoDiesOutsideEveryTowerRespawnsIntoTheStartTowerAndBelongsToIt) {
    Player& hero = StartWith(json::array());
    Level& level = Get<Level>("Level");
    // Walking out is staged by hand. Both records have to be cleared, the tower's list of
    // characters and the level's current tower, because the respawn must restore both.
    Tower0().RemoveCharacter(&hero);  // he walked out
    level.currentTower.Reset();
    hero.SetHealth(0);
    Seconds(3.1f);
    ASSERT_FALSE(hero.isDeath());
    EXPECT_EQ(level.currentTower.Get(), &Tower0()) << "the tower he was placed in is his tower again";
    EXPECT_TRUE(InTower(hero)) << "so enemies find him and he finds them";
}

TEST_F(PlayerTest, TheHeroRunsAboveWalkingSpeedPlusOneAndWalksAtOrBelowIt) {
    struct Case {
        float stick;
        States state;
    };
    // Top speed 6, walking speed 3.5: the speed settles at stick × 6.
    for (Case c : {Case{1.0f, States::Run}, Case{0.8f, States::Run}, Case{0.7f, States::Walk}, Case{0.5f, States::Walk},
                   Case{0.1f, States::Walk}}) {
        SCOPED_TRACE(c.stick);
        Player& hero = StartWith(json::array());
        // The hero needs time to reach his final speed, so it is read only after 240 frames. The
        // state is read then too, as on the way up he passes through the slower range.
        Hold(hero, {0.0f, c.stick}, 240);
        EXPECT_NEAR(hero.currentSpeed(), c.stick * hero.GetRunSpeed(), 1e-3f);
        EXPECT_EQ(hero.movementState(), c.state);
        EXPECT_FLOAT_EQ(hero.GetAnimator()->speed, c.stick);
    }
}

TEST_F(PlayerTest, ALoadedHeroWalksAndIsHeldBackToWalkingSpeed) {
    struct Case {
        float acceleration;
        float dt;
    };
    // The limit must hold however much speed a single frame adds, so a much higher acceleration
    // and both longer and shorter frames are tried. A limit applied by a fixed amount per frame
    // would settle at a different speed in some of these cases.
    for (Case c : {Case{8.0f, kFrame}, Case{60.0f, kFrame}, Case{8.0f, 1.0f / 30.0f}, Case{8.0f, 1.0f / 120.0f}}) {
        SCOPED_TRACE(testing::Message() << "acceleration " << c.acceleration << ", frame " << c.dt);
        LevelOptions o;
        o.player = {{"_acceleration", c.acceleration}};
        Player& hero = StartWith(json::array({Carrier("Bullets", 4, 4, {3, 0, 0}, {{"_saveIndex", 1}})}), o);
        ProductCarrier& bullets = Get<ProductCarrier>("Bullets");
        Fill(bullets, 2);
        hero.CollectProduct(&bullets);
        // Dividing by the frame time keeps the walk at 4 s in every case: 120 steps at 1/30 s, 480
        // at 1/120 s.
        Hold(hero, {0.0f, 1.0f}, static_cast<int>(std::lround(4.0f / c.dt)), c.dt);
        EXPECT_NEAR(hero.currentSpeed(), hero.GetWalkSpeed(), 1e-3f) << "walking speed, whatever the frame rate";
        EXPECT_EQ(hero.movementState(), States::Walk);
        EXPECT_EQ(hero.shootState(), Character::ShootStates::WalkWithProduct);
        EXPECT_EQ(hero.GetAnimator()->GetLayerWeight(Character::kCarryingLayer), 1.0f);
        // Stopping takes effect without another step: the speed is zero at once, and the carrying
        // pose changes to its idle form because he still holds the products.
        hero.Stop();
        EXPECT_EQ(hero.shootState(), Character::ShootStates::WalkWithProductIdle);
        EXPECT_EQ(hero.currentSpeed(), 0.0f);
    }
}

// The shipped hero on open ground: the distance he covers in a given time is the stick's deflection times
// his top speed (times walking speed while loaded), however short the deflection and whatever the frame rate.
class PlayerWalkTest : public PlayerTest {
protected:
    Player& OnGround() {
        LevelOptions o;
        o.inputManager = false;
        json level = LevelJson(o);
        // Puts the shipped hero in place of the fixture's own, so the distances are measured with
        // the values he really has. He is created by the level from this prefab, which is why he
        // is fetched from the GameManager at the end.
        level["objects"][0]["components"][0]["_playerPrefab"] = "templates/hero.template.json";
        level["objects"][0]["components"].push_back(
            json::parse(R"({"type": "NavMeshSurface", "_agentRadius": 0.35, "_agentHeight": 1.8,
                "_agentMaxClimb": 0.5, "_agentMaxSlope": 40, "_cellSize": 0.15, "_cellHeight": 0.1})"));
        // The slab is 1 unit thick and centred at -0.5, so its top lies at height 0, where the
        // hero stands. It reaches 40 units from the origin each way, which leaves room for the
        // whole walk.
        level["objects"].push_back(json::parse(R"({"name": "Ground", "position": [0, -0.5, 0],
            "components": [{"type": "NavMeshSource", "_size": [80, 1, 80]}]})"));
        // The tray stands at x = -3, beside the hero's path along Z, so it does not lie in his
        // way.
        level["objects"].push_back(Carrier("Bullets", 4, 4, {-3, 0, 0}, {{"_saveIndex", 1}}));
        Load(level);
        Step(2);
        return *GameManager::instance->player();
    }
};

TEST_F(PlayerWalkTest, DistanceOverTimeIsTheStickTimesTopSpeedOrWalkingSpeedWhenLoaded) {
    struct Case {
        float stick;
        bool loaded;
    };
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f}) {
        for (Case c : {Case{1.0f, false}, Case{0.5f, false}, Case{0.2f, false}, Case{1.0f, true}, Case{0.5f, true}}) {
            SCOPED_TRACE(testing::Message() << "frame " << dt << ", stick " << c.stick << (c.loaded ? ", loaded" : ""));
            Player& hero = OnGround();
            if (c.loaded) {
                ProductCarrier& bullets = Get<ProductCarrier>("Bullets");
                Fill(bullets, 2);
                hero.CollectProduct(&bullets);
                // Without this check a hero who failed to pick anything up would be measured
                // against walking speed, and the failure would look like a wrong speed.
                ASSERT_GT(hero.GetCurrentStackCount(), 0);
            }
            const float expected = c.stick * (c.loaded ? hero.GetWalkSpeed() : hero.GetRunSpeed());
            // The first 1.5 s are not measured, so the acceleration does not lower the average.
            // The position is taken only afterwards, and the next 2 s give the speed as distance /
            // 2.
            Hold(hero, {0.0f, c.stick}, static_cast<int>(std::lround(1.5f / dt)), dt);  // up to speed
            const Vector3 from = hero.transform().position();
            Hold(hero, {0.0f, c.stick}, static_cast<int>(std::lround(2.0f / dt)), dt);
            const Vector3 moved = hero.transform().position() - from;
            // The tolerance is 2 % of the expected speed, so a light stick is judged as strictly
            // as a full one. The check on x makes sure that he walks straight.
            EXPECT_NEAR(moved.z / 2.0f, expected, 0.02f * expected);
            EXPECT_NEAR(moved.x, 0.0f, 0.05f);
        }
    }
}

// The cases at 59 and 61 degrees put the limit at 60 degrees to the side of straight back.
// Anything further round, even a stick pushed fully forward, must leave the dig running.
TEST_F(PlayerTest, WhileDiggingOnlyAStickPulledBackWithinTheReleaseAngleEndsTheDig) {
    struct Case {
        float degreesFromBack;
        bool released;
    };
    // The hero faces +Z; the stick pulled straight back points to -Z.
    for (Case c : {Case{0.0f, true}, Case{45.0f, true}, Case{59.0f, true}, Case{61.0f, false}, Case{90.0f, false},
                   Case{180.0f, false}}) {
        SCOPED_TRACE(c.degreesFromBack);
        Player& hero = StartWith(json::array());
        // The dig is set by hand, both flag and state, so the test needs no ore or cart and
        // depends on the stick alone.
        hero.isDigging = true;
        hero.SetState(States::Dig);
        // The angle is measured from straight back: 0 degrees gives the stick (0, -1), 90 gives
        // (-1, 0) and 180 gives (0, 1).
        const float r = c.degreesFromBack * kDeg2Rad;
        Hold(hero, {-std::sin(r), -std::cos(r)}, 1);
        EXPECT_EQ(hero.isDigging, !c.released);
        EXPECT_EQ(hero.movementState(), c.released ? States::Idle : States::Dig);
        // A stick that does not end the dig must not move the hero either, or he would slide away
        // from the ore while digging.
        if (!c.released) {
            EXPECT_EQ(hero.currentSpeed(), 0.0f);
        }
    }
}

class PlayerCombatTest : public PlayerTest {
protected:
    // Builds an enemy from code instead of a template, places it and enters it in the tower by
    // side and by whether it is on top. The hero picks his targets from those who have joined, so
    // without JoinTower he would not find it.
    Enemy& EnemyAt(const std::string& name, const Vector3& at, bool onTop, bool isLeft = false) {
        GameObject& object = _scene->CreateObject(name);
        object.tag = "Enemy";
        object.transform().SetPosition(at);
        Enemy& enemy = object.AddComponent<Enemy>();
        enemy.JoinTower(&Tower0(), isLeft, onTop);
        return enemy;
    }
};

// The limit itself is out of range: 5.9 is a target and 6.0 is not. One step is enough for the
// hero to find the enemy, and the flags, the animation layer and the drawn gun must all agree with
// that choice.
TEST_F(PlayerCombatTest, TheHeroTargetsEnemiesOnTopStrictlyWithinSixUnits) {
    struct Case {
        float distance;
        bool targeted;
    };
    for (Case c : {Case{5.9f, true}, Case{6.0f, false}, Case{8.0f, false}}) {
        SCOPED_TRACE(c.distance);
        Player& hero = StartWith(json::array());
        Enemy& enemy = EnemyAt("Enemy", Vector3(0.0f, 0.0f, c.distance), true);
        Step();
        EXPECT_EQ(hero.GetTopEnemy(), c.targeted ? &enemy : nullptr);
        EXPECT_EQ(hero.canShoot, c.targeted);
        EXPECT_EQ(hero.isNormalShoot, c.targeted);
        EXPECT_EQ(hero.GetAnimator()->GetLayerWeight(Character::kShootingLayer), c.targeted ? 1.0f : 0.0f);
        EXPECT_EQ(hero.GetGun()->gameObject().activeSelf(), c.targeted) << "the gun is drawn to shoot";
    }
}

TEST_F(PlayerCombatTest, LosingTheLastTargetPutsTheGunAwayAndDeadEnemiesAreNeverTargets) {
    Player& hero = StartWith(json::array());
    Enemy& near = EnemyAt("Near", Vector3(0.0f, 0.0f, 2.0f), true);
    Enemy& far = EnemyAt("Far", Vector3(0.0f, 0.0f, 4.0f), true);
    Step();
    EXPECT_EQ(hero.GetTopEnemy(), &near);
    // The damage is far above what an enemy can take, so the kill does not depend on its health.
    // The far enemy must take over in the very next step.
    near.TakeDamage(nullptr, &hero, 1000.0f);
    Step();
    EXPECT_EQ(hero.GetTopEnemy(), &far);
    far.TakeDamage(nullptr, &hero, 1000.0f);
    Step();
    EXPECT_EQ(hero.GetTopEnemy(), nullptr);
    EXPECT_FALSE(hero.canShoot);
    EXPECT_FALSE(hero.isNormalShoot);
    // He is still allowed to shoot and just has no one to shoot at, so a new enemy would be
    // targeted again.
    EXPECT_TRUE(hero.CanNormalShoot());
    // The gun is not put away in the step that loses the target, so some frames pass before it is
    // checked.
    Step(20);
    EXPECT_FALSE(hero.GetGun()->gameObject().activeSelf());
}

TEST_F(PlayerCombatTest, FromAShootDownZoneTheHeroTargetsClimbersStrictlyWithinTenUnits) {
    struct Case {
        float distance;
        bool targeted;
    };
    for (Case c : {Case{9.9f, true}, Case{10.0f, false}}) {
        SCOPED_TRACE(c.distance);
        Player& hero = StartWith(json::array({json::parse(R"({"name": "LeftSpot", "tag": "CanShoot",
            "components": [{"type": "CanShootArea", "isLeft": true}]})")}));
        Enemy& climber = EnemyAt("Climber", Vector3(-c.distance, 0.0f, 0.0f), false, true);
        // This climber is much nearer but on the other side, so it would be chosen if the zone's
        // side were ignored. In the case at 10.0 it also shows that no target is better than one
        // on the wrong side.
        EnemyAt("RightClimber", Vector3(1.0f, 0.0f, 0.0f), false, false);
        hero.OnShootDownStart(_scene->Find("LeftSpot"));
        Step();
        EXPECT_TRUE(hero.IsDownShoot());
        EXPECT_EQ(hero.GetClimbEnemy(), c.targeted ? &climber : nullptr) << "only the zone's side counts";
        EXPECT_EQ(hero.canShoot, c.targeted);
        EXPECT_EQ(hero.shootState(), c.targeted ? Character::ShootStates::down : Character::ShootStates::downIdle);
        Step(60);
        // 225 degrees is halfway between straight back (180) and straight left (270). It is
        // expected in both cases, so the zone sets the direction and not the enemy. The turn takes
        // time, hence the 60 steps before it.
        EXPECT_NEAR(hero.transform().eulerAngles().y, 225.0f, 1.0f) << "facing down the left wall";
    }
}

TEST_F(PlayerCombatTest, TheShootingAnimationFiresBulletsFromTheMuzzleOnlyWithATarget) {
    Player& hero = StartWith(json::array());
    // Calls directly what the shooting animation's event calls, to show that the event alone does
    // not fire.
    hero.StartShoot(true);
    EXPECT_TRUE(_scene->FindObjectsOfType<Bullet>().empty()) << "no target, no bullet";

    EnemyAt("Enemy", Vector3(0.0f, 0.0f, 5.0f), true);
    Seconds(1.0f, kFrame);
    // One event per 0.3 s pass of the shooting clip at "Speed" 1.
    const auto bullets = _scene->FindObjectsOfType<Bullet>();
    // One second holds about three passes of 0.3 s. The range of 2 to 4 allows for where in its
    // pass the clip is when the second begins and ends.
    EXPECT_GE(bullets.size(), 2u);
    EXPECT_LE(bullets.size(), 4u);
    for (Bullet* bullet : bullets) {
        EXPECT_EQ(bullet->player(), &hero);
        EXPECT_FLOAT_EQ(bullet->damage(), 25.0f);
        Rigidbody* body = bullet->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(Magnitude(body->velocity), 30.0f, 1e-3f);
    }
    // The flag is read during the hero's update, so the animator still shows 1 right after it is
    // set and changes to 4 only with the next step.
    GameManager::instance->isCreative = true;
    EXPECT_FLOAT_EQ(hero.GetAnimator()->GetFloat("Speed"), 1.0f);
    Step();
    EXPECT_FLOAT_EQ(hero.GetAnimator()->GetFloat("Speed"), 4.0f) << "staging plays the shooting four times as fast";
}

TEST_F(PlayerCombatTest, AHeroBulletThatHitsNothingIsGoneAfterItsLifeTime) {
    Player& hero = StartWith(json::array());
    EnemyAt("Enemy", Vector3(0.0f, 0.0f, 5.0f), true);
    // The hero finds his target during this step; without it the call below would fire nothing and
    // there would be no bullet to take from the list.
    Step();
    hero.StartShoot(true);
    Ref<Bullet> shot = _scene->FindObjectsOfType<Bullet>().back();
    const Vector3 from = shot->transform().position();
    // At 30 units per second the bullet covers about 15 units in half a second, so 10 leaves a
    // margin.
    Seconds(0.5f, kFrame);
    ASSERT_TRUE(shot);
    EXPECT_GT(Distance(shot->transform().position(), from), 10.0f) << "it flies";
    EXPECT_TRUE(shot->gameObject().activeInHierarchy());
    // With the half second before, 1.6 s have passed, just more than the bullet's life. The
    // reference must still be valid, because a spent bullet is kept for reuse and not destroyed.
    Seconds(1.1f, kFrame);
    // A 1.5 s life: then out of play, switched off and parked for the next shot.
    ASSERT_TRUE(shot);
    EXPECT_FALSE(shot->gameObject().activeInHierarchy());
    EXPECT_TRUE(TemplatePool::Current().IsParked(shot->gameObject()));
}

TEST_F(PlayerCombatTest, ACartRideEndsAndTheCartGoesHomeWhenTheHeroHasToShoot) {
    for (const char* reason : {"an enemy on top in range", "a shoot-down zone"}) {
        SCOPED_TRACE(reason);
        json cart = Carrier(
            "Cart", 4, 4, {0, 0, 2},
            {{"_saveIndex", 6}, {"_producer", "#cartHome"}, {"_ridePosition", "#ride"}, {"_collider", "#cart"}});
        cart["id"] = "cart";
        cart["tag"] = "Cart";
        cart["children"].push_back({{"name", "Ride"}, {"id", "ride"}, {"position", {0, 0, -1.2}}});
        Player& hero = StartWith(json::array(
            {{{"name", "CartHome"}, {"id", "cartHome"}, {"children", {cart}}},
             json::parse(R"({"name": "Spot", "tag": "CanShoot", "components": [{"type": "CanShootArea"}]})")}));
        ProductCarrier& ridden = Get<ProductCarrier>("CartHome/Cart");
        Fill(ridden, 3);
        const Vector3 home = ridden.transform().position();

        // The trigger is called directly, so boarding does not depend on the two colliders really
        // touching. From here the hero may not move until the ride animation has attached the
        // cart.
        hero.OnTriggerEnter(Get<Collider>("CartHome/Cart"));
        EXPECT_FALSE(hero.canMove) << "boarding";
        Seconds(0.6f, kFrame);
        ASSERT_TRUE(hero.isRidingCart);
        EXPECT_TRUE(hero.isCartSet) << "the ride animation attached the cart";
        EXPECT_TRUE(hero.canMove);
        EXPECT_EQ(ridden.transform().parent(), &hero.transform());
        EXPECT_EQ(ridden.GetUser(), &hero);

        // Moves the hero away with the cart attached to him, so that it has some way to go home;
        // otherwise the position check at the end would pass even if the cart never moved.
        hero.transform().SetPosition(hero.transform().position() + Vector3(3.0f, 0.0f, 0.0f));
        // The comparison goes through string_view because comparing two char pointers would
        // compare addresses and not the text.
        if (std::string_view(reason) == "a shoot-down zone") {
            hero.OnShootDownStart(_scene->Find("Spot"));
        } else {
            EnemyAt("Enemy", hero.transform().position() + Vector3(0.0f, 0.0f, 4.0f), true);
        }
        Step();
        EXPECT_FALSE(hero.isRidingCart);
        EXPECT_TRUE(hero.canMove);
        EXPECT_EQ(ridden.transform().parent(),
                  _scene->Find("CartHome") ? &_scene->Find("CartHome")->transform() : nullptr);
        EXPECT_EQ(ridden.GetUser(), nullptr);
        // The cart gets back its old parent and loses its user at once, but it travels home over
        // time. Until it arrives it must stay unusable, or someone could board it on the way.
        EXPECT_FALSE(ridden.CanUse()) << "usable again only once home";
        Seconds(2.0f, kFrame);
        EXPECT_LT(Distance(ridden.transform().position(), home), 1e-3f);
        EXPECT_TRUE(ridden.CanUse());
    }
}

TEST_F(PlayerCombatTest, DownShootingLastsUntilTheLastZoneIsLeft) {
    Player& hero = StartWith(json::array(
        {json::parse(
             R"({"name": "Left", "tag": "CanShoot", "components": [{"type": "CanShootArea", "isLeft": true}]})"),
         json::parse(R"({"name": "Right", "tag": "CanShoot", "components": [{"type": "CanShootArea"}]})")}));
    // The hero stands in both zones at once, as where two of them overlap. Leaving one must clear
    // that side only, and down shooting ends with the second.
    hero.OnShootDownStart(_scene->Find("Left"));
    hero.OnShootDownStart(_scene->Find("Right"));
    hero.OnShootDownEnd(_scene->Find("Left"));
    EXPECT_TRUE(hero.IsDownShoot());
    EXPECT_EQ(hero.GetCanShootAreaLeft(), nullptr);
    EXPECT_NE(hero.GetCanShootAreaRight(), nullptr);
    hero.OnShootDownEnd(_scene->Find("Right"));
    EXPECT_FALSE(hero.IsDownShoot());
    EXPECT_EQ(hero.GetCanShootArea(), nullptr);
    EXPECT_EQ(hero.GetAnimator()->GetLayerWeight(Character::kShootingLayer), 0.0f);
}

TEST_F(PlayerCombatTest, WhileShootingOrDeadWalkingIntoWorkPlacesStartsNothingButMoneyIsStillCollected) {
    json ore = json::parse(R"({"name": "Ore", "tag": "IronOre", "position": [0, 0, 1.5],
        "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "Producer", "_productCarrier": "#oreCart"}]})");
    json cart = Carrier("OreCart", 6, 6, {1, 0, 1}, {{"_saveIndex", 4}});
    cart["id"] = "oreCart";
    cart["tag"] = "Cart";
    json money = Carrier("Money", 4, 4, {-1, 0, 0}, {{"_saveIndex", 5}, {"_isMoneyTray", true}});
    // The cases differ in what is still allowed: a free hero digs and collects, a shooting one
    // only collects, a dead one does neither.
    struct Case {
        const char* what;
        bool shooting;
        bool dead;
        bool digs;
        bool collectsMoney;
    };
    for (Case c : {Case{"free", false, false, true, true}, Case{"shooting", true, false, false, true},
                   Case{"dead", false, true, false, false}}) {
        SCOPED_TRACE(c.what);
        Player& hero = StartWith(json::array({ore, cart, money}));
        if (c.shooting) EnemyAt("Enemy", Vector3(0.0f, 0.0f, 3.0f), true);
        if (c.dead) hero.SetHealth(0);
        Step();
        ASSERT_EQ(hero.isNormalShoot, c.shooting);
        // The money is laid out after the step, and no further step follows, so only the trigger
        // call below can take it from the tray.
        Fill<Money>(Get<ProductCarrier>("Money"), 2);
        hero.OnTriggerEnter(Get<Collider>("Ore"));
        EXPECT_EQ(hero.isDigging, c.digs);
        hero.OnTriggerStay(Get<Collider>("Money"));
        EXPECT_EQ(Get<ProductCarrier>("Money").GetCurrentStock(), c.collectsMoney ? 0 : 2);
    }
}

}  // namespace
}  // namespace ik::test
