// Producers: timed dig runs into the ore cart with iron credited per loop, runs stopped by the workers,
// the bullet machine turning ingredients into packs, and money notes homing on the hero.
#include <gmock/gmock.h>

#include "engine/scene/Instantiate.h"
#include "production/Iron.h"
#include "tests/production/ProductionTestFixture.h"

namespace ik::test {
namespace {

using Types = Producer::ProductTypes;

// Works with a producer and the carrier it delivers into. Tests use slots and capacity as separate
// limits: capacity decides when a carrier is full, while the slots decide whether an item finds a
// place.
class ProducerTest : public ProductionTest {
protected:
    /// An ore site "Ore" with a cart of `slots` slots and the given capacity, 0.5 s per lump.
    Player& OreLevel(int slots, int capacity) {
        // The cart and the machine's tray use different save indexes, 0 and 1, and only the cart
        // carries the "Cart" tag.
        json cart = CarrierFor("Ore", slots, capacity, {2, 0, 0}, {{"_saveIndex", 0}});
        cart["tag"] = "Cart";
        return Begin(json::array({Site("Ore", "IronOre", 0.5f, ProductTemplate("Iron"), {0, 0, 3}), cart}));
    }
    /// A bullet machine "Machine" with a tray of `slots` slots and the given capacity, 0.4 s per pack.
    Player& MachineLevel(int slots, int capacity) {
        return Begin(json::array({Site("Machine", "BulletMachine", 0.4f, ProductTemplate("BulletPack"), {0, 0, 5}),
                                  CarrierFor("Machine", slots, capacity, {2, 0, 5}, {{"_saveIndex", 1}})}));
    }
    // This overload hides the inherited Site that builds level JSON. The using-declaration at the
    // end of the class brings that one back, and OreLevel() and MachineLevel() depend on it.
    Producer& Site(const char* name) { return Get<Producer>(name); }
    // The carrier is reached through the producer, so the tests look at the one the producer
    // really delivers to.
    ProductCarrier& CarrierOf(const char* name) { return *Get<Producer>(name).GetProductCarrier(); }

    /// A plain character (a helper stand-in) next to the ore.
    Character& Worker() {
        // The object is added to the running scene, so a level has to be loaded first.
        GameObject& object = _scene->CreateObject("Worker");
        object.transform().SetPosition({1, 0, 3});
        return object.AddComponent<Character>();
    }

    using ProductionTest::Site;
};

TEST_F(ProducerTest, ADigRunCreditsOneIronPerLoopAndEndsWhenTheCartIsFull) {
    // With six slots and a capacity of 3, it is the capacity that ends the run and not a lack of
    // slots.
    Player& hero = OreLevel(6, 3);
    Producer& ore = Site("Ore");
    hero.OnDigStart(&ore.gameObject());
    ASSERT_TRUE(hero.isDigging);
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Dig);
    EXPECT_EQ(hero.ore.Get(), &ore);

    struct Moment {
        float at;
        int iron;
        bool digging;
    };
    // One lump every 0.5 s; the third fills the cart and ends the dig right after it.
    float now = 0.0f;
    // The times are absolute and the loop steps only the difference. Lumps are due at 0.5, 1.0 and
    // 1.5 s, so the checks come 0.1 s after them, and the last row shows that nothing follows.
    for (Moment m : {Moment{0.4f, 0, true}, Moment{0.6f, 1, true}, Moment{1.1f, 2, true}, Moment{1.6f, 3, false},
                     Moment{3.0f, 3, false}}) {
        SCOPED_TRACE(m.at);
        Seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(IronHeld(), m.iron);
        EXPECT_EQ(CarrierOf("Ore").GetCurrentStock(), m.iron) << "one lump per iron";
        EXPECT_EQ(hero.isDigging, m.digging);
    }
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Idle);
    EXPECT_EQ(ore.runCount(), 0) << "ending the dig stopped the run";
    EXPECT_EQ(hero.ore.Get(), nullptr);
}

TEST_F(ProducerTest, ACartFullAtTheStartEndsTheDigBeforeAnyProduct) {
    Player& hero = OreLevel(4, 2);
    Producer& ore = Site("Ore");
    // Two items meet the capacity of 2 although two of the four slots are still free.
    Fill<Iron>(CarrierOf("Ore"), 2);

    hero.OnDigStart(&ore.gameObject());
    EXPECT_FALSE(hero.isDigging) << "a full cart starts no dig";
    EXPECT_EQ(ore.runCount(), 0);

    // A run started anyway finds the cart full at its first update.
    hero.isDigging = true;
    // OnDigStart() has just refused to dig, so the flag is set by hand and the run is started
    // directly. This reaches the check made inside a run, which clears the flag within one step.
    ore.StartProduce(Types::Iron, 2, true, &hero);
    Step();
    EXPECT_FALSE(hero.isDigging);
    Seconds(2.0f);
    EXPECT_EQ(IronHeld(), 0);
    EXPECT_EQ(CarrierOf("Ore").GetCurrentStock(), 2);
}

TEST_F(ProducerTest, RunsOfNothingStartNothing) {
    // Zero and a negative count are treated alike: no run is registered. The wait of 1 s would be
    // enough for two lumps.
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        Player& hero = OreLevel(4, 4);
        Producer& ore = Site("Ore");
        // A finish step would clear this flag, so setting it first makes such a step visible.
        hero.isDigging = true;
        ore.StartProduce(Types::Iron, count, true, &hero);
        Seconds(1.0f);
        EXPECT_EQ(ore.runCount(), 0);
        EXPECT_EQ(IronHeld(), 0);
        EXPECT_TRUE(hero.isDigging) << "no finish step ran";
    }
}

TEST_F(ProducerTest, EndProduceStopsEveryWorkersRunAndNoFinishFollows) {
    Player& hero = OreLevel(10, 10);
    Producer& ore = Site("Ore");
    Character& helper = Worker();
    // Both characters dig at the same producer, and each gets a run of its own with its own timer.
    // After 0.6 s each has passed its first lump at 0.5 s.
    hero.OnDigStart(&ore.gameObject());
    helper.OnDigStart(&ore.gameObject());
    Seconds(0.6f);
    EXPECT_EQ(ore.runCount(), 2);
    EXPECT_EQ(IronHeld(), 2) << "each run made one lump";

    // EndProduce() drops the runs without telling the characters. The 2 s that follow would have
    // been enough for several more lumps from either run.
    ore.EndProduce();
    EXPECT_EQ(ore.runCount(), 0);
    Seconds(2.0f);
    EXPECT_EQ(IronHeld(), 2);
    EXPECT_EQ(CarrierOf("Ore").GetCurrentStock(), 2);
    EXPECT_TRUE(hero.isDigging) << "the workers were not told to stop";
    EXPECT_TRUE(helper.isDigging);
}

TEST_F(ProducerTest, EveryDugLumpIsCreditedEvenWhenTheCartHasNoSlotLeftForIt) {
    // Two slots against a capacity of 5 means the stock stops at 2 and the cart never counts as
    // full. The run therefore ends by its loop count, after 5 x 0.5 = 2.5 s.
    Player& hero = OreLevel(2, 5);
    hero.OnDigStart(_scene->Find("Ore"));
    Seconds(3.0f);
    EXPECT_EQ(IronHeld(), 5) << "five loops, five irons";
    EXPECT_EQ(CarrierOf("Ore").GetCurrentStock(), 2);
    EXPECT_EQ(_scene->FindObjectsOfType<Iron>().size(), 2u) << "lumps without a slot were destroyed";
    EXPECT_FALSE(hero.isDigging) << "the last loop finished the run";
}

TEST_F(ProducerTest, IngredientsFlyIntoTheMachineAndMakeAsManyPacks) {
    MachineLevel(10, 10);
    Producer& machine = Site("Machine");
    std::vector<Product*> ingredients;
    // These references turn empty when a lump is destroyed. The raw pointers in the other list
    // cannot show that, so they must not be used once the machine has consumed the lumps.
    std::vector<Ref<Product>> refs;
    for (int i = 0; i < 3; ++i) {
        Product& lump = Item<Iron>({static_cast<float>(i), 0.0f, 2.0f});
        // Each lump gets a parent of its own, as if it lay on a carrier's slot, so that the
        // detaching can be observed.
        lump.transform().SetParent(&_scene->CreateObject("OldSlot").transform(), true);
        ingredients.push_back(&lump);
        refs.emplace_back(&lump);
    }
    machine.GiveIngredients(ingredients, false);
    for (const Ref<Product>& lump : refs) EXPECT_EQ(lump->transform().parent(), nullptr) << "detached at once";

    // Packs are due at 0.4, 0.8 and 1.2 s, which makes two after 1 s and three after 1.3 s.
    Seconds(1.0f);
    EXPECT_EQ(CarrierOf("Machine").GetCurrentStock(), 2) << "one pack every 0.4 s";
    Seconds(0.3f);
    EXPECT_EQ(CarrierOf("Machine").GetCurrentStock(), 3);
    // The extra second gives the last pack time to finish its slide before positions are compared.
    Seconds(1.0f);
    for (const Ref<Product>& lump : refs) EXPECT_FALSE(lump) << "every ingredient is consumed";
    ProductCarrier& tray = CarrierOf("Machine");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(Distance(tray.products()[i]->transform().position(), tray.cartPoints()[i]->position()), 1e-3f)
            << "pack " << i << " slid onto its slot";
    }
}

TEST_F(ProducerTest, AFullTrayNeverCutsTheBulletRunShort) {
    // Both limits of the tray are 2 and three ingredients are given. Unlike a dig run, this run
    // carries on when the carrier is full: the third pack is made at 1.2 s and destroyed for want
    // of a slot.
    MachineLevel(2, 2);
    std::vector<Product*> ingredients;
    for (int i = 0; i < 3; ++i) ingredients.push_back(&Item<Iron>({0.0f, 0.0f, 2.0f}));
    Site("Machine").GiveIngredients(ingredients, false);
    Seconds(2.0f);
    EXPECT_EQ(CarrierOf("Machine").GetCurrentStock(), 2);
    EXPECT_EQ(_scene->FindObjectsOfType<BulletPack>().size(), 2u) << "the third pack found no slot";
}

TEST_F(ProducerTest, ProductsAppearAtTheProducePointOrElseAtTheProducer) {
    MachineLevel(4, 4);
    Producer& machine = Site("Machine");
    // Called directly, this makes one product at once, with no run, no timer and no delivery to
    // the tray. On this machine the product becomes a child of the producer and sits at its
    // origin.
    Product* made = machine.ProduceProduct();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), &machine.transform());
    EXPECT_EQ(made->transform().position(), machine.transform().position());
}

// Adds nothing to the fixture; it only groups the money tests under their own name.
class HomingTest : public ProducerTest {};

TEST_F(HomingTest, MoneyHomesOnTheHeroAndIsCreditedOnArrival) {
    struct Case {
        const char* what;
        float distance;
        float frame;
        bool creditedInFirstFrame;
    };
    // The long frame covers a note whose single step would reach the hero from 10 units away: it
    // has to arrive in that frame and be credited once.
    for (Case c :
         {Case{"starting within 0.8", 0.5f, kFrame, true}, Case{"starting between 0.8 and 4", 2.0f, kFrame, false},
          Case{"a frame long enough to jump onto the target", 10.0f, 0.25f, true}}) {
        SCOPED_TRACE(c.what);
        // Money is saved between levels. Without this, the 5 credited by the first case would
        // still be there when the second expects 0.
        SecuredPrefs::DeleteAll();
        Player& hero = OreLevel(2, 2);
        const Vector3 feet = hero.transform().position();
        Product& note = Item<Money>(feet + Vector3(c.distance, 0.0f, 0.0f));
        // Arrival destroys the note, which empties this reference, so it is tested before it is
        // followed.
        Ref<Product> ref(&note);
        note.MoveToPlayer(&hero);
        Step(1, c.frame);
        EXPECT_EQ(GameManager::instance->GetCurrentMoney(), c.creditedInFirstFrame ? 5 : 0);
        EXPECT_EQ(static_cast<bool>(ref), !c.creditedInFirstFrame);
        // The note no longer exists in these cases, and the checks below would follow an empty
        // reference.
        if (c.creditedInFirstFrame) continue;
        Step(3);
        EXPECT_LT(ref->transform().localScale().x, 1.0f) << "the shrink started near the hero";
        Seconds(2.0f);
        EXPECT_EQ(GameManager::instance->GetCurrentMoney(), 5);
        EXPECT_FALSE(ref);
    }
}

TEST_F(HomingTest, ANoteNotToldToHomeStaysWhereItIs) {
    Player& hero = OreLevel(2, 2);
    // At 0.5 units this note is as near as the one credited in its first frame above, so nearness
    // alone does not start the homing; MoveToPlayer() does.
    Product& note = Item<Money>(hero.transform().position() + Vector3(0.5f, 0.0f, 0.0f));
    const Vector3 at = note.transform().position();
    Seconds(1.0f);
    EXPECT_EQ(note.transform().position(), at);
    EXPECT_EQ(GameManager::instance->GetCurrentMoney(), 0);
}

}  // namespace
}  // namespace ik::test
