// Helper workers: each job's check waits for its conditions (a cart at home with room, a full cart and room
// at the machine, a full stack and room at the gun tray), trips run at walking or running pace by load, and a
// punch stuns for a second from the latest hit while the job is dropped and then taken up again.
#include "characters/Helper.h"

#include <fstream>

#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "production/Iron.h"
#include "tests/production/ProductionTestFixture.h"

namespace ik::test {
namespace {

// Each test calls WorkLevel first and Hire second: Hire loads the template file that WorkLevel
// writes and looks its work places up by name in the scene that WorkLevel began. After that the
// tests only step time and read the helper's flags.
class HelperTest : public ProductionTest {
protected:
    /// The standard level with an ore site and its cart (capacity 4) to the north, a bullet machine with its
    /// tray (capacity `machineTray`) to the east, a gun tray (capacity `gunTray`, a delivery point) to the south
    /// and a gun whose tray it is.
    void WorkLevel(int machineTray = 6, int gunTray = 4) {
        const std::string ore = ProductTemplate("Iron");
        const std::string pack = ProductTemplate("BulletPack");
        // References such as "#ride" are resolved by id, so the child with id "ride" added below
        // has to stay for the cart to have a place for its rider. The same holds for "#gunTray"
        // and "#usePoint" on the gun.
        json cart = CarrierFor("Ore", 4, 4, {2, 0, 8}, {{"_saveIndex", 1}, {"_ridePosition", "#ride"}});
        cart["tag"] = "Cart";
        cart["children"].push_back({{"name", "Ride"}, {"id", "ride"}, {"position", {0, 0, -1}}});
        json tray = CarrierFor("Machine", machineTray, machineTray, {8, 0, 2}, {{"_saveIndex", 2}});
        json gunTrayJson = Carrier("GunTray", gunTray, gunTray, {0, 0, -8}, {{"_saveIndex", 3}, {"_isDelivery", true}});
        gunTrayJson["id"] = "gunTray";
        json gun = json::parse(R"({"name": "Gun", "tag": "MountedGun", "position": [0, 0, -10],
            "components": [{"type": "MountedGun", "_usePoint": "#usePoint", "_productCarrier": "#gunTray"}],
            "children": [{"name": "UsePoint", "id": "usePoint", "position": [0, 0, -1]}]})");
        Begin(json::array({Site("Ore", "IronOre", 0.1f, ore, {0, 0, 8}), cart,
                           Site("Machine", "BulletMachine", 0.1f, pack, {8, 0, 0}), tray, gunTrayJson, gun}),
              {}, json::array({"#OreCarrier"}));
        // The waits in the tests are tuned to these two values: 0.6 s is long enough for one
        // check, and a bullet carrier sets out once it holds 4 packs. Change them and the waits
        // and counts below have to follow.
        _checkTemplate = HelperTemplate(0.5f, 4);
    }

    /// Creates a helper at `at` (its home) and sets it to work, as a station does.
    Helper& Hire(Helper::Tasks task, const char* main, const char* target, Vector3 at) {
        LoadContext ctx;
        Template* prefab = Assets::Load<Template>(_checkTemplate, ctx);
        // A fatal ASSERT returns without a value, so it cannot be used in a function that returns
        // a reference. This one only records the failure.
        EXPECT_NE(prefab, nullptr);
        GameObject& made = Instantiate(*prefab, at, QuaternionIdentity());
        Helper& helper = *made.GetComponent<Helper>();
        // The gunner has no second place to go to, so its target name is null and a null target is
        // passed on. The other jobs name both the place they work at and the one they serve.
        helper.InitHelper(task, _scene->Find(main), target ? _scene->Find(target) : nullptr, &Get<Tower>("Level/T0"),
                          nullptr);
        return helper;
    }

    ProductCarrier& MachineTray() { return Get<ProductCarrier>("MachineCarrier"); }
    ProductCarrier& GunTray() { return Get<ProductCarrier>("GunTray"); }

    // Path of the helper template, written by WorkLevel and loaded by Hire. A test may point it at
    // another file between the two calls, as the hat test does.
    std::string _checkTemplate;
};

// The dig depends on two conditions, a cart at home and room in it, and each is broken in turn:
// first the cart is full, then it has room but cannot be used. The final step restores both.
TEST_F(HelperTest, ADiggerWaitsWhileItsCartIsAwayAndDigsAgainWhenItIsBackWithRoom) {
    WorkLevel();
    ProductCarrier& cart = Get<ProductCarrier>("OreCarrier");
    Helper& digger = Hire(Helper::Tasks::Digger, "Ore", "OreCarrier", {0, 0, 6});
    Seconds(0.6f);
    EXPECT_TRUE(digger.isDigging) << "the first check finds the cart home with room";
    Seconds(1.5f);
    EXPECT_EQ(cart.GetCurrentStock(), 4);
    EXPECT_FALSE(digger.isDigging) << "the dig ends with a full cart";

    // Emptying the cart leaves its absence as the only thing that can stop the dig. Two seconds
    // cover several checks, so one that ignored the absence would show up as digging or as new
    // stock.
    cart.SetCanUse(false);  // away at the machine
    cart.DestroyProduct(4);
    Seconds(2.0f);
    EXPECT_FALSE(digger.isDigging) << "a cart that is away is not dug into, though it has room";
    EXPECT_EQ(cart.GetCurrentStock(), 0);

    cart.SetCanUse(true);
    Seconds(0.6f);
    EXPECT_TRUE(digger.isDigging) << "back home with room";
}

// The machine tray holds only 2 here, so two packs fill it and the full cart alone must not start
// a trip. Taking the packs out then gives room for exactly 2, which decides what is left in the
// cart at the end.
TEST_F(HelperTest, ACartRiderWaitsWhileTheMachineTrayIsFullThenPushesTheCartAndComesHome) {
    WorkLevel(2);
    ProductCarrier& cart = Get<ProductCarrier>("OreCarrier");
    Fill<Iron>(cart, 4);
    Fill<BulletPack>(MachineTray(), 2);
    const Vector3 home{3, 0, 6};
    Helper& rider = Hire(Helper::Tasks::CartRider, "OreCarrier", "Machine", home);
    // The claim is made during hiring, before any time has been stepped, so nobody else can take
    // the cart while the rider waits for its first check.
    EXPECT_EQ(cart.GetUser(), &rider) << "the rider claims the cart";
    Seconds(3.0f);
    EXPECT_FALSE(rider.isRidingCart) << "no room at the machine, even with a full cart";
    EXPECT_FALSE(rider.cartTween);

    MachineTray().DestroyProduct(2);
    Seconds(1.0f);
    EXPECT_TRUE(rider.isRidingCart) << "boards at the next check";
    bool travelled = false;
    // Boarding comes first and the trip starts only once the cart is attached, so the loop steps
    // until the tween exists. The limit of 600 steps turns a trip that never starts into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 600 && !travelled; ++i) {
        Step();
        travelled = static_cast<bool>(rider.cartTween);
    }
    ASSERT_TRUE(travelled) << "the attached cart is pushed to the machine";
    Seconds(6.0f);
    EXPECT_FALSE(rider.cartTween) << "the round trip is over";
    EXPECT_LT(Distance(rider.transform().position(), home), 0.01f);
    // The cart left with 4 and the tray had room for 2, so 4 - 2 = 2 stay in it.
    EXPECT_EQ(cart.GetCurrentStock(), 2) << "the machine took what its tray had room for";
    EXPECT_EQ(cart.GetUser(), &rider) << "the rider stays the cart's user";
}

TEST_F(HelperTest, ABulletCarrierSetsOutOnlyWithAFullStackAndComesBackAtThePaceOfItsLoad) {
    // The room at the gun tray decides the way home. With room for 3, one of the 4 packs stays on
    // the stack and the carrier walks; with room for 4 the stack is empty and it runs.
    struct Case {
        int gunTrayRoom;
        int packsLeft;
        bool walksHome;
    };
    for (Case c : {Case{3, 1, true}, Case{4, 0, false}}) {
        SCOPED_TRACE(c.gunTrayRoom);
        WorkLevel(6, 4);
        // For a room of 3 this puts 4 - 3 = 1 pack into the tray of capacity 4; for a room of 4 it
        // puts in none.
        Fill<BulletPack>(GunTray(), 4 - c.gunTrayRoom);
        Fill<BulletPack>(MachineTray(), 2);
        const Vector3 home{8, 0, 4};
        Helper& carrier = Hire(Helper::Tasks::BulletCarrier, "MachineCarrier", "GunTray", home);
        Seconds(0.6f);
        EXPECT_EQ(carrier.GetCurrentStackCount(), 2) << "takes what is there";
        Seconds(1.0f);
        EXPECT_FALSE(carrier.isMoving()) << "waits with a part stack";

        // The carrier already holds 2 and needs 2 more, so 3 packs are one too many. The count of
        // 4 below shows that it stops at its full stack and leaves the rest.
        Fill<BulletPack>(MachineTray(), 3);
        Seconds(0.5f);
        EXPECT_EQ(carrier.GetCurrentStackCount(), 4);
        ASSERT_TRUE(carrier.isMoving()) << "sets out with exactly 4";
        // The way out is always walked, as the stack is full. From (8, 0, 4) to the tray at (0, 0,
        // -8) it is the square root of 64 + 144, about 14.4 units, divided by the walking speed.
        EXPECT_NEAR(carrier.bulletTween.Duration(),
                    Distance(home, GunTray().transform().position()) / carrier.GetWalkSpeed(), 1e-3f);

        // The stack count changes at the moment of delivery. By then the tween is already the one
        // for the way back, so its duration gives the pace chosen for the remaining load.
        for (int i = 0; i < 600 && carrier.GetCurrentStackCount() == 4; ++i) Step();
        EXPECT_EQ(carrier.GetCurrentStackCount(), c.packsLeft);
        const float pace = c.walksHome ? carrier.GetWalkSpeed() : carrier.GetRunSpeed();
        EXPECT_NEAR(carrier.bulletTween.Duration(), Distance(GunTray().transform().position(), home) / pace, 0.02f);
        EXPECT_EQ(carrier.movementState(), c.walksHome ? Character::PlayerStates::Walk : Character::PlayerStates::Run);
        Seconds(8.0f);
        EXPECT_LT(Distance(carrier.transform().position(), home), 0.01f);
    }
}

// Counted from the first hit, the second comes at 0.6 s and the stun must end at 1.6 s. The checks
// fall at 1.5 s, still stunned, and at 1.65 s, free again. If the second hit did not restart the
// second, the stun would be over at 1.0 s.
TEST_F(HelperTest, TwoHitsSixTenthsApartStunUntilOneSecondAfterTheSecond) {
    WorkLevel();
    Helper& digger = Hire(Helper::Tasks::Digger, "Ore", "OreCarrier", {0, 0, 6});
    Seconds(0.6f);
    ASSERT_TRUE(digger.isDigging);
    digger.Stun();
    EXPECT_TRUE(digger.isStunned());
    EXPECT_FALSE(digger.isDigging) << "the dig is dropped";
    EXPECT_EQ(digger.movementState(), Character::PlayerStates::Terrified);
    Seconds(0.6f);
    digger.Stun();
    Seconds(0.9f);
    EXPECT_TRUE(digger.isStunned()) << "1.5 s after the first hit, 0.9 s after the second";
    EXPECT_FALSE(digger.isDigging) << "no check runs while stunned";
    Seconds(0.15f);
    EXPECT_FALSE(digger.isStunned());
    Seconds(0.6f);
    EXPECT_TRUE(digger.isDigging) << "the next check digs again";
}

// The gun's user is set as soon as the gunner is hired, while sitting down and gripping need a
// check and then the seat animation. That is why the user is tested at once and the rest only
// after 1.5 s.
TEST_F(HelperTest, AStunnedGunnerReleasesItsGunAndMansItAgainAfterwards) {
    WorkLevel();
    Fill<BulletPack>(GunTray(), 2);
    MountedGun& gun = Get<MountedGun>("Gun");
    Helper& gunner = Hire(Helper::Tasks::MountedGunShooter, "Gun", nullptr, {0, 0, -11});
    EXPECT_EQ(gun.user.Get(), &gunner);
    Seconds(1.5f);
    ASSERT_TRUE(gunner.isUsingMountedGun);
    EXPECT_TRUE(gun.canShoot()) << "the seat animation's event gripped the gun";

    // No time is stepped between the hit and these checks: the stun itself must let go of the gun
    // and clear its user, not the next update.
    gunner.Stun();
    EXPECT_FALSE(gun.canShoot());
    EXPECT_EQ(gun.user.Get(), nullptr) << "free for the hero";
    EXPECT_EQ(gunner.movementState(), Character::PlayerStates::MountedGunTerrified);
    // The wait covers the one second of the stun, the next check and the seat animation, which has
    // to grip the gun a second time.
    Seconds(2.5f);
    EXPECT_FALSE(gunner.isStunned());
    EXPECT_TRUE(gunner.isUsingMountedGun);
    EXPECT_TRUE(gun.canShoot()) << "manned and gripped again";
    EXPECT_EQ(gun.user.Get(), &gunner);
}

TEST_F(HelperTest, AStunnedBulletCarrierGivesItsPacksBackAndFinishesItsTripEmpty) {
    WorkLevel(6, 4);
    Fill<BulletPack>(MachineTray(), 4);
    const Vector3 home{8, 0, 4};
    Helper& carrier = Hire(Helper::Tasks::BulletCarrier, "MachineCarrier", "GunTray", home);
    // The tray already holds a full stack of 4, so the first check both loads the carrier and
    // sends it off, and 0.7 s is enough to find it on its way.
    Seconds(0.7f);
    ASSERT_TRUE(carrier.isMoving());
    carrier.Stun();
    EXPECT_EQ(carrier.GetCurrentStackCount(), 0);
    EXPECT_EQ(MachineTray().GetCurrentStock(), 4) << "the packs went back to the machine's tray";
    // The position is compared exactly half a second later, still within the stun, so even a small
    // drift of the paused trip fails.
    const Vector3 stopped = carrier.transform().position();
    Seconds(0.5f);
    EXPECT_EQ(carrier.transform().position(), stopped) << "the trip is paused";
    // Together with the 0.5 s before, 1.1 s have passed since the hit, so the stun is over. The
    // trip goes on from where it stopped, at a run because the stack is empty.
    Seconds(0.6f);
    EXPECT_EQ(carrier.movementState(), Character::PlayerStates::Run);
    for (int i = 0; i < 900 && carrier.isMoving(); ++i) Step();
    EXPECT_FALSE(carrier.isMoving()) << "out to the gun tray and back";
    EXPECT_EQ(GunTray().GetCurrentStock(), 0) << "nothing to deliver";
    EXPECT_LT(Distance(carrier.transform().position(), home), 0.01f);
}

// The helper model carries one hat per job under its head; the hired helper wears its job's hat only, and a
// change of job changes the hat.
TEST_F(HelperTest, TheHelperWearsTheHatOfItsJob) {
    WorkLevel();
    json helper = json::parse(std::ifstream(_checkTemplate));
    json head = {{"name", "Head"}, {"children", json::array()}};
    for (const char* hat : {"HatDigger", "HatRider", "HatCarrier", "HatGunner"})
        head["children"].push_back({{"name", hat}});
    helper["children"][0]["children"].push_back(head);
    // This has to come after WorkLevel, which sets the path to the plain template, and before the
    // first Hire, which reads it.
    _checkTemplate = WriteFile("hatted.template.json", helper);
    struct Job {
        Helper::Tasks task;
        const char *main, *target, *hat;
    };
    const Job jobs[] = {{Helper::Tasks::Digger, "Ore", "OreCarrier", "HatDigger"},
                        {Helper::Tasks::CartRider, "OreCarrier", "Machine", "HatRider"},
                        {Helper::Tasks::BulletCarrier, "MachineCarrier", "GunTray", "HatCarrier"},
                        {Helper::Tasks::MountedGunShooter, "Gun", nullptr, "HatGunner"}};
    // Returns the names of all active hats joined by spaces, so a comparison with one name also
    // fails when a second hat is on ("HatDigger HatRider") or when none is (an empty string).
    auto worn = [](const Helper& h) {
        std::string names;
        for (const char* hat : {"HatDigger", "HatRider", "HatCarrier", "HatGunner"}) {
            const Transform* t = h.transform().Find(std::string("Model/Head/") + hat);
            EXPECT_NE(t, nullptr) << hat;
            if (t && t->gameObject().activeSelf()) names += names.empty() ? hat : std::string(" ") + hat;
        }
        return names;
    };
    for (const Job& job : jobs) {
        Helper& h = Hire(job.task, job.main, job.target, {0, 0, 4});
        EXPECT_EQ(worn(h), job.hat) << "hired as " << job.hat;
    }
    // The job is changed on a helper already at work, through SetTask alone, so the hat must be
    // switched there and not just when a helper is first set up.
    Helper& h = Hire(Helper::Tasks::Digger, "Ore", "OreCarrier", {0, 0, 2});
    h.SetTask(Helper::Tasks::MountedGunShooter);
    EXPECT_EQ(worn(h), "HatGunner") << "the hat follows a change of job";
}

TEST_F(HelperTest, ACheckIntervalOfZeroIsRefusedAtLoad) {
    Scene scene("broken");
    LoadResult result = SceneLoader::LoadScene(
        json::parse(R"({"objects": [{"name": "Worker", "components": [{"type": "Helper", "_checkInterval": 0}]}]})"),
        "broken.scene.json", scene);
    // This stops the test when the load succeeds, so the next line never asks for the front of an
    // empty error list. The message must name the field, so that whoever edits the scene can find
    // it.
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.errors.front().find("field '_checkInterval'"), std::string::npos) << result.errors.front();
}

}  // namespace
}  // namespace ik::test
