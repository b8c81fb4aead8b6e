// The work activities of a character: digging at an ore site, boarding and riding a cart, unloading the cart
// into the bullet machine.
#include <gmock/gmock.h>

#include "engine/physics/Collider.h"
#include "foundation/SecuredPrefs.h"
#include "production/Iron.h"
#include "production/Producer.h"
#include "tests/characters/CharacterTestFixture.h"

namespace ik::test {
namespace {

// Calls the hero's activity methods directly, in the order the game's triggers and animation
// would, and checks the hero, cart, tray and iron counter after each. Works builds the chain: the
// ore's producer fills the cart, and the machine's producer fills the tray with packs. Ride loads
// the cart and boards it, after which OnBulletMachineStart trades ore for packs, charges iron and
// sends the cart home. Charges and flags change within the call, whereas boarding, production and
// the cart's return need time to pass through Seconds.
class WorkActivityTest : public CharacterTest {
protected:
    /// An ore site with its cart at home under "CartHome", and a bullet machine with a tray of 10 places
    /// holding up to `trayCapacity` packs at its level.
    Player& Works(int iron = 0, int trayCapacity = 10) {
        // The counter is read from the store when the level loads, so it has to be saved before
        // StartWith.
        SecuredPrefs::SetInt("CurrentIron", iron);
        const std::string lump =
            WriteFile("lump.template.json", {{"name", "Lump"}, {"components", json::array({{{"type", "Iron"}}})}});
        const std::string pack = WriteFile("pack.template.json",
                                           {{"name", "Pack"}, {"components", json::array({{{"type", "BulletPack"}}})}});
        // Values starting with # refer to objects by id, so the ids set on the cart, its ride
        // point, its home and the tray must match these names.
        json cart = Carrier(
            "Cart", 10, 10, {0, 0, 6},
            {{"_saveIndex", 0}, {"_producer", "#cartHome"}, {"_ridePosition", "#ride"}, {"_collider", "#cart"}});
        cart["id"] = "cart";
        cart["tag"] = "Cart";
        cart["children"].push_back({{"name", "Ride"}, {"id", "ride"}, {"position", {0, 0, -1.2}}});
        json ore = {{"name", "Ore"},
                    {"tag", "IronOre"},
                    {"position", {0, 0, 8}},
                    {"components", json::array({{{"type", "Producer"},
                                                 {"_timeForPerProduct", 0.5},
                                                 {"_productCarrier", "#cart"},
                                                 {"_productPrefabs", {lump}}}})}};
        // At 0.1 seconds per pack, eight packs need about 0.8 seconds, well inside the waits the
        // tests use.
        json machine = {{"name", "Machine"},
                        {"tag", "BulletMachine"},
                        {"position", {8, 0, 0}},
                        {"components", json::array({{{"type", "Producer"},
                                                     {"_timeForPerProduct", 0.1},
                                                     {"_productCarrier", "#tray"},
                                                     {"_productPrefabs", {pack}}}})}};
        json tray = Carrier("Tray", 10, trayCapacity, {8, 0, 2}, {{"_saveIndex", 1}});
        tray["id"] = "tray";
        return StartWith(
            json::array({{{"name", "CartHome"}, {"id", "cartHome"}, {"children", {cart}}}, ore, machine, tray}));
    }
    ProductCarrier& CartOf() { return Get<ProductCarrier>("CartHome/Cart"); }
    ProductCarrier& TrayOf() { return Get<ProductCarrier>("Tray"); }
    int IronHeld() const { return GameManager::instance->GetCurrentIron(); }
    // Rounds to the nearest frame, because a plain cast would drop a frame whenever the division
    // lands just below a whole number.
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / kFrame))); }

    /// Puts the hero on the cart as a finished boarding leaves him.
    void Ride(Player& hero, int items) {
        ProductCarrier& cart = CartOf();
        // The cart needs stock before the call, since an empty one cannot be boarded.
        Fill<Iron>(cart, items);
        hero.OnRideCartStart(&cart.gameObject());
        // Boarding is still under way after 0.2 seconds and finished by 0.6.
        Seconds(0.6f);
        // A fatal failure here leaves only this helper; the calling test runs on, so its later
        // checks may fail as a consequence.
        ASSERT_TRUE(hero.isRidingCart);
    }
};

TEST_F(WorkActivityTest, CarriedPacksGoBackToTheBulletTrayBeforeTheDigStarts) {
    Player& hero = Works();
    // Names the tray that carried packs are returned to; without it they would vanish when the
    // stack is emptied.
    hero.bulletProductCarrier = &TrayOf();
    Fill(TrayOf(), 3);
    hero.CollectProduct(&TrayOf());
    ASSERT_EQ(hero.GetCurrentStackCount(), 3);
    hero.OnDigStart(_scene->Find("Ore"));
    EXPECT_EQ(hero.GetCurrentStackCount(), 0);
    EXPECT_EQ(TrayOf().GetCurrentStock(), 3);
    EXPECT_TRUE(hero.isDigging);
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Dig);
}

TEST_F(WorkActivityTest, ACharacterOnACartDoesNotDig) {
    Player& hero = Works();
    Ride(hero, 2);
    hero.OnDigStart(_scene->Find("Ore"));
    EXPECT_FALSE(hero.isDigging);
    // The ore's producer must not have started either, or iron would be produced with nobody
    // digging.
    EXPECT_EQ(Get<Producer>("Ore").runCount(), 0);
}

TEST_F(WorkActivityTest, AnEmptyOrBusyCartCannotBeBoarded) {
    for (const char* why : {"empty", "in use"}) {
        SCOPED_TRACE(why);
        Player& hero = Works();
        ProductCarrier& cart = CartOf();
        // Each case breaks one condition alone: the first cart is free but has no stock, the
        // second has stock but is marked as in use.
        if (std::string_view(why) == "in use") {
            Fill<Iron>(cart, 2);
            cart.SetCanUse(false);
        }
        hero.OnRideCartStart(&cart.gameObject());
        Seconds(0.6f);
        EXPECT_FALSE(hero.isRidingCart);
        EXPECT_EQ(hero.cart.Get(), &cart) << "the cart is remembered all the same";
        EXPECT_TRUE(hero.canMove);
    }
}

TEST_F(WorkActivityTest, BoardingTurnsTheCartStepsOnAndAttachesItAtTheRideEvent) {
    Player& hero = Works();
    ProductCarrier& cart = CartOf();
    Fill<Iron>(cart, 2);
    hero.OnRideCartStart(&cart.gameObject());
    // The cart is claimed within the call, before any frame runs: it is locked, its collider is
    // off, and the hero is its user and cannot walk away.
    EXPECT_FALSE(cart.CanUse());
    EXPECT_FALSE(cart.GetCollider()->enabled());
    EXPECT_EQ(cart.GetUser(), &hero);
    EXPECT_FALSE(hero.canMove);
    Seconds(0.2f);
    EXPECT_FALSE(hero.isRidingCart) << "the cart is still turning";
    Seconds(0.4f);
    EXPECT_TRUE(hero.isRidingCart);
    EXPECT_LT(Distance(hero.transform().position(), cart.GetRidePoint()->position()), 0.05f);
    // Called by hand in place of the ride event. It makes the cart a child of the hero, so the two
    // move together, and lets him move again.
    hero.SetCart();
    EXPECT_EQ(cart.transform().parent(), &hero.transform());
    EXPECT_TRUE(hero.isCartSet);
    EXPECT_TRUE(hero.canMove);
}

TEST_F(WorkActivityTest, UnloadingChargesWhatTheTrayTakesAndSendsTheCartHome) {
    // The charge is the smaller of the ore on the cart and the free room on the tray, and not
    // below zero. With 5 of 10 on the tray, 5 of the 8 ore are taken and 3 stay; with 8 of 6 the
    // room would be -2, so nothing is taken.
    struct Case {
        int onTray;
        int capacity;
        int charged;
        int leftOnCart;
    };
    // A cart of 8 iron; the tray has 10 places. Machine runs that overlap can leave a tray holding more
    // than its level allows (8 of 6): it is full, not owed anything.
    for (Case c : {Case{5, 10, 5, 3}, Case{10, 10, 0, 8}, Case{0, 10, 8, 0}, Case{8, 6, 0, 8}}) {
        SCOPED_TRACE(testing::Message() << c.onTray << " of " << c.capacity);
        // The iron held equals the ore on the cart, so the counter cannot reach zero early and
        // hide a wrong charge.
        Player& hero = Works(8, c.capacity);
        Fill(TrayOf(), c.onTray);
        Ride(hero, 8);
        hero.OnBulletMachineStart(_scene->Find("Machine"));
        // Iron and cart stock are settled at once, before the machine has made a single pack.
        EXPECT_EQ(IronHeld(), 8 - c.charged);
        EXPECT_EQ(CartOf().GetCurrentStock(), c.leftOnCart);
        EXPECT_FALSE(hero.isRidingCart) << "the ride ends at the machine";
        EXPECT_TRUE(hero.isUsingBulletMachine);
        EXPECT_EQ(hero.bulletProductCarrier.Get(), &TrayOf());
        // Long enough for both the packs to be made and the cart to return to its start position.
        Seconds(4.0f);
        EXPECT_EQ(TrayOf().GetCurrentStock(), c.onTray + c.charged) << "one pack per iron";
        EXPECT_TRUE(CartOf().CanUse()) << "the cart is home";
        EXPECT_LT(Distance(CartOf().transform().position(), CartOf().startPosition()), 1e-3f);
        EXPECT_TRUE(hero.isUsingBulletMachine) << "the flag stays set";
    }
}

// All 8 ore fit on the tray but only 3 iron are held, so the counter stops at 0 instead of going
// to -5, and the saved value must agree.
TEST_F(WorkActivityTest, UnloadingMoreOreThanTheIronHeldLeavesNoIronBelowZero) {
    // The cart's stock and the iron counter are saved apart: a cart may hold ore whose iron is spent.
    Player& hero = Works(3);
    Ride(hero, 8);
    hero.OnBulletMachineStart(_scene->Find("Machine"));
    EXPECT_EQ(IronHeld(), 0);
    EXPECT_EQ(SecuredPrefs::GetInt("CurrentIron", -1), 0);
    Seconds(4.0f);
    // The number of packs follows the ore unloaded, not the iron that could be charged.
    EXPECT_EQ(TrayOf().GetCurrentStock(), 8) << "the ore still becomes packs";
}

TEST_F(WorkActivityTest, EnteringTheMachineWithoutACartOnlyNamesTheTray) {
    Player& hero = Works(5);
    hero.OnBulletMachineStart(_scene->Find("Machine"));
    EXPECT_EQ(hero.bulletProductCarrier.Get(), &TrayOf());
    EXPECT_EQ(IronHeld(), 5);
    EXPECT_FALSE(hero.isUsingBulletMachine);
    // One second would be enough for several packs at 0.1 seconds each, so an empty tray shows
    // that the machine did not start.
    Seconds(1.0f);
    EXPECT_EQ(TrayOf().GetCurrentStock(), 0);
}

// Both end calls reach a hero who started neither activity; they must leave his state and flags as
// they were.
TEST_F(WorkActivityTest, EndingAnActivityThatIsNotRunningDoesNothing) {
    Player& hero = Works();
    hero.OnDigEnd(_scene->Find("Ore"));
    hero.OnRideCartEnd();
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Idle);
    EXPECT_FALSE(hero.isDigging);
    EXPECT_FALSE(hero.isRidingCart);
}

}  // namespace
}  // namespace ik::test
