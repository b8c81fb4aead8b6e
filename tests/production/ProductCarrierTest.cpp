// Product carriers: items on the lowest free slot and off the top, bullets of the mounted-gun tray, level
// texts, saved level and stock, the cart's way home and the slot layout.
#include <gmock/gmock.h>

#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "foundation/Localisation.h"
#include "production/InteractionArea.h"
#include "production/Iron.h"
#include "tests/production/ProductionTestFixture.h"

namespace ik::test {
namespace {

// Each test builds its carrier through Tray(), whose items and level are saved under keys made
// from the save index. With the default index 4 these are "Carrier4" for the level and
// "Carrier4Product" for the stock.
class ProductCarrierTest : public ProductionTest {
protected:
    /// A carrier "Tray" with `slots` slots, the given capacity and extra fields.
    ProductCarrier& Tray(int slots, int capacity, json extra = json::object()) {
        // The index is only a default, so a caller can pass its own. The fields are taken by
        // value, and the addition does not reach the caller's object.
        if (!extra.contains("_saveIndex")) extra["_saveIndex"] = 4;
        Begin(json::array({Carrier("Tray", slots, capacity, {3, 0, 0}, extra)}));
        return Get<ProductCarrier>("Tray");
    }
    // The fallback of -1 tells a key that was never written from one that holds 0.
    static int Saved(const std::string& key) { return SecuredPrefs::GetInt(key, -1); }
};

TEST_F(ProductCarrierTest, AnItemForWhichNoSlotIsLeftIsDestroyedAndNothingIsSaved) {
    // With two slots and a capacity of 5 the tray is not full, yet a third item finds no place.
    // This separates a missing slot from a reached capacity.
    ProductCarrier& tray = Tray(2, 5);
    Fill(tray, 2);
    ASSERT_EQ(Saved("Carrier4Product"), 2);
    // A marker that no real stock here could produce: any save, even one of the unchanged stock 2,
    // would overwrite it.
    SecuredPrefs::SetInt("Carrier4Product", 99);
    Ref<Product> extra(&Item(tray.transform().position()));
    tray.GiveProduct(extra.Get(), false, true, 0.0f);
    Step();
    EXPECT_FALSE(extra);
    EXPECT_EQ(tray.GetCurrentStock(), 2);
    EXPECT_EQ(Saved("Carrier4Product"), 99) << "the refused item saved nothing";
}

TEST_F(ProductCarrierTest, ItemsTakeTheLowestFreeSlotAndSitOnItAfterTheirFlight) {
    ProductCarrier& tray = Tray(4, 4);
    Product& first = Item(tray.transform().position() + Vector3(0, 2, 0));
    Product& second = Item(tray.transform().position() + Vector3(0, 2, 0));
    tray.GiveProduct(&first, true, true, 1.0f);
    tray.GiveProduct(&second, false, true, 0.0f);
    // No time has passed yet. Slot and parent are assigned when the item is given, not when it
    // lands, so the second item cannot pick the slot the first is still flying to.
    EXPECT_EQ(first.transform().parent(), tray.cartPoints()[0].Get());
    EXPECT_EQ(second.transform().parent(), tray.cartPoints()[1].Get());
    // True means free. The two lowest entries are taken as soon as the items are handed over.
    EXPECT_THAT(tray.availability(), testing::ElementsAre(false, false, true, true));
    Seconds(0.6f);
    EXPECT_EQ(first.transform().localPosition(), vec3::zero) << "an arc ends exactly on the slot";
    EXPECT_LT(Distance(second.transform().position(), tray.cartPoints()[1]->position()), 1e-4f);
}

TEST_F(ProductCarrierTest, TakingRemovesFromTheTopAndFreesThoseSlots) {
    struct Case {
        int take;
        std::vector<int> expected;  // indexes of the items returned, in order
    };
    // Index 4 is the top item. Taking 2 of 5 returns items 4 and 3 in that order, and asking for 9
    // returns all five without an error.
    for (const Case& c : {Case{2, {4, 3}}, Case{0, {}}, Case{9, {4, 3, 2, 1, 0}}}) {
        SCOPED_TRACE(c.take);
        ProductCarrier& tray = Tray(5, 5);
        Fill(tray, 5);
        // The pointers are copied first because the tray's own list shrinks when items are taken.
        std::vector<Product*> before;
        for (const Ref<Product>& p : tray.products()) before.push_back(p.Get());
        const std::vector<Product*> taken = tray.TakeProducts(c.take);
        ASSERT_EQ(taken.size(), c.expected.size());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i], before[static_cast<std::size_t>(c.expected[i])]) << "position " << i;
        }
        const int left = 5 - static_cast<int>(c.expected.size());
        EXPECT_EQ(tray.GetCurrentStock(), left);
        EXPECT_EQ(Saved("Carrier4Product"), left);
        // The remaining items keep the lowest slots. With 2 taken, 3 are left, so slots 0 to 2
        // stay occupied and slots 3 and 4 become free.
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(tray.availability()[slot], slot >= left) << "slot " << slot;
    }
}

TEST_F(ProductCarrierTest, DestroyingRemovesFromTheTopAndSaysHowManyWent) {
    struct Case {
        int count;
        int removed;
    };
    // A count of zero or below removes nothing, and 7 is cut down to the 3 items present. The
    // return value is the number really removed.
    for (Case c : {Case{2, 2}, Case{0, 0}, Case{-1, 0}, Case{7, 3}}) {
        SCOPED_TRACE(c.count);
        ProductCarrier& tray = Tray(5, 5);
        Fill(tray, 3);
        // This is a copy of the reference, so it can still be checked after the tray has dropped
        // its own entry.
        Ref<Product> bottom = tray.products()[0];
        EXPECT_EQ(tray.DestroyProduct(c.count), c.removed);
        Step();
        EXPECT_EQ(tray.GetCurrentStock(), 3 - c.removed);
        EXPECT_EQ(static_cast<bool>(bottom), c.removed < 3) << "the bottom item goes last";
        // Only a removal has to write the stock, so the saved value is checked only where
        // something went.
        if (c.removed > 0) {
            EXPECT_EQ(Saved("Carrier4Product"), 3 - c.removed);
        }
    }
}

TEST_F(ProductCarrierTest, AMountedGunTrayCountsBulletsAndUsesAPackEveryFourthShot) {
    ProductCarrier& tray = Tray(6, 6, {{"_isMountedGun", true}, {"carrierType", "mountedGunTray"}});
    // A pack holds four bullets, so three packs read as 12 in GetCurrentStock(), while
    // AvailableStockCount() still counts packs.
    Fill(tray, 3);
    EXPECT_EQ(tray.GetCurrentStock(), 12);
    EXPECT_EQ(tray.AvailableStockCount(), 3);
    Ref<Product> top = tray.products()[2];
    // Shots are collected in a counter on the tray and leave the stock at 12 until a whole pack is
    // used up.
    for (int shot = 1; shot <= 3; ++shot) tray.UseProduct();
    Step();
    EXPECT_TRUE(top) << "three shots leave the pack";
    EXPECT_EQ(tray.GetCurrentStock(), 12);
    // The fourth shot removes the top pack, frees its slot and sets the counter back to 0. Two
    // packs remain: 2 x 4 = 8 bullets, while the saved value counts packs and is 2.
    tray.UseProduct();
    Step();
    EXPECT_FALSE(top) << "the fourth shot used up the top pack";
    EXPECT_EQ(tray.GetCurrentStock(), 8);
    EXPECT_EQ(Saved("Carrier4Product"), 2);
    EXPECT_TRUE(tray.availability()[2]);
    EXPECT_EQ(tray.usedProductCount, 0);
}

TEST_F(ProductCarrierTest, ShotsChangeNothingOnOtherCarriers) {
    for (const char* type : {"ironCart", "bulletMachineTray"}) {
        SCOPED_TRACE(type);
        ProductCarrier& tray = Tray(4, 4, {{"carrierType", type}});
        Fill(tray, 2);
        // Eight shots would use up two packs on a mounted-gun tray. Here not even the shot counter
        // moves.
        for (int i = 0; i < 8; ++i) tray.UseProduct();
        EXPECT_EQ(tray.GetCurrentStock(), 2);
        EXPECT_EQ(tray.usedProductCount, 0);
    }
}

TEST_F(ProductCarrierTest, LevelTextsFollowTheLevelIndex) {
    ProductCarrier& tray = Tray(1, 1, {{"_upgrades", {4, 6, 8}}, {"_upgradePrices", {0, 100, 250}}});
    struct Row {
        int index;
        const char* current;
        const char* next;
        bool canUpgrade;
    };
    // The index starts at 0 and the shown level at 1, so index 0 reads "1" with "2" next. The last
    // index has no next level and shows "Max" instead.
    for (Row r : {Row{0, "1", "2", true}, Row{1, "2", "3", true}, Row{2, "3", "Max", false}}) {
        SCOPED_TRACE(r.index);
        tray.SetUpgradeLevel(r.index);
        EXPECT_EQ(tray.GetCurrentLevel(), r.current);
        EXPECT_EQ(tray.GetNextLevel(), r.next);
        EXPECT_EQ(tray.CanUpgrade(), r.canUpgrade);
        // This reproduces the _upgrades list 4, 6, 8 from the index.
        EXPECT_EQ(tray.GetMaxStock(), 4 + 2 * r.index);
        if (r.canUpgrade) {
            // The price belongs to the level being bought: index 0 gives the second entry, 100,
            // and index 1 the third, 250. At the last index there is nothing to buy, so no price
            // is checked.
            EXPECT_EQ(tray.GetUpgradePrice(), r.index == 0 ? 100 : 250);
        }
    }
    // The loop ended on the last level, where no upgrade is possible, so the tray goes back to the
    // first one.
    tray.SetUpgradeLevel(0);
    tray.Upgrade();
    EXPECT_EQ(Saved("Carrier4"), 1) << "an upgrade saves the new level";
}

TEST_F(ProductCarrierTest, TheFullLabelPopsWhenTheCarrierFillsAndClosesAfterItsHold) {
    json label = {{"name", "Max"}, {"id", "trayMax"}, {"active", false}};
    // Three slots against a capacity of 2: the label has to react to the capacity, since one slot
    // is still free when it appears.
    json tray = Carrier("Tray", 3, 2, {3, 0, 0}, {{"_saveIndex", 4}, {"_maxText", "#trayMax"}});
    tray["children"].push_back(label);
    Begin(json::array({tray}));
    ProductCarrier& carrier = Get<ProductCarrier>("Tray");
    Transform& max = *carrier.GetMaxText();
    // Each call adds one more item, so the second brings the stock to 2 of 2.
    Fill(carrier, 1);
    EXPECT_FALSE(max.gameObject().activeSelf()) << "1 of 2";
    Fill(carrier, 1);
    EXPECT_TRUE(max.gameObject().activeSelf());
    Seconds(0.4f);
    EXPECT_NEAR(max.localScale().x, 0.01f, 1e-6f);
    // Together with the 0.4 s before, 1.9 s have passed since the label appeared, which is more
    // than 1.5 + 0.25 = 1.75 s.
    Seconds(1.5f);
    EXPECT_FALSE(max.gameObject().activeSelf()) << "the hold of 1.5 s and the shrink of 0.25 s are over";
}

// Tests what a carrier makes of the saved level and stock. Values are written to the store first
// and the level is loaded afterwards, because the carrier takes them over while it loads.
class CarrierSaveTest : public ProductCarrierTest {
protected:
    /// A carrier with save index 3, three levels, an upgrade area and an item template, after a saved state.
    ProductCarrier& Restored(int level, int stock) {
        // These writes must come before Begin(): by the time the carrier exists, its level and
        // stock are already set.
        SecuredPrefs::SetInt("Carrier3", level);
        SecuredPrefs::SetInt("Carrier3Product", stock);
        json tray = Carrier("Tray", 4, 4, {3, 0, 0},
                            {{"_saveIndex", 3},
                             {"_upgrades", {2, 3, 4}},
                             {"_upgradePrices", {0, 60, 150}},
                             {"_productPrefabs", {ProductTemplate("Iron")}},
                             {"_upgradeArea", "#area"}});
        // The area's id matches the _upgradeArea reference above, so the carrier can find it and
        // remove it at the last level.
        Begin(json::array(
            {tray, {{"name", "Area"}, {"id", "area"}, {"components", json::array({{{"type", "InteractionArea"}}})}}}));
        return Get<ProductCarrier>("Tray");
    }
    /// The same carrier loaded again from whatever the store holds now.
    ProductCarrier& Reloaded() {
        // There is no upgrade area here and nothing is written beforehand. The caller fills the
        // store, which lets it use values that Restored() cannot take as an int.
        json tray = Carrier("Tray", 4, 4, {3, 0, 0},
                            {{"_saveIndex", 3},
                             {"_upgrades", {2, 3, 4}},
                             {"_upgradePrices", {0, 60, 150}},
                             {"_productPrefabs", {ProductTemplate("Iron")}}});
        Begin(json::array({tray}));
        return Get<ProductCarrier>("Tray");
    }
};

TEST_F(CarrierSaveTest, TheSavedLevelAndStockComeBackOnTheFirstSlots) {
    // Level index 1 means a capacity of 3, so a stock of 3 is restored whole and the last of the
    // four slots stays free.
    ProductCarrier& tray = Restored(1, 3);
    EXPECT_EQ(tray.GetCurrentLevelIndex(), 1);
    ASSERT_EQ(tray.GetCurrentStock(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tray.products()[i]->transform().parent(), tray.cartPoints()[i].Get());
        EXPECT_EQ(tray.products()[i]->transform().localPosition(), vec3::zero);
    }
    EXPECT_THAT(tray.availability(), testing::ElementsAre(false, false, false, true));
    EXPECT_NE(_scene->Find("Area"), nullptr) << "a level is still for sale";
}

TEST_F(CarrierSaveTest, ASavedLevelOutsideTheListOrAStockAboveItsCapacityIsBroughtIntoRange) {
    struct Case {
        // Held as text because one case, 99999999999, does not fit into an int.
        const char* saved;  // level
        int stock;
        int level;  // index after load
        int capacity;
        int loaded;  // stock after load
    };
    // Capacities 2, 3, 4 on four slots.
    const Case cases[] = {{"7", 0, 2, 4, 0},           {"-1", 1, 0, 2, 1}, {"2147483647", 0, 2, 4, 0},
                          {"99999999999", 0, 2, 4, 0}, {"0", 4, 0, 2, 2},  {"1", -3, 1, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.saved << ", stock " << c.stock);
        // Clears what the previous case stored, so each case starts from its own two values alone.
        PlayerPrefs::Default().DeleteAll();
        SecuredPrefs::SetString("Carrier3", c.saved);
        SecuredPrefs::SetInt("Carrier3Product", c.stock);
        ProductCarrier& again = Reloaded();
        EXPECT_EQ(again.GetCurrentLevelIndex(), c.level);
        EXPECT_EQ(again.GetMaxStock(), c.capacity);
        EXPECT_EQ(again.GetCurrentStock(), c.loaded);
        // True only for level "0" with stock 4, where the stock is cut down to exactly the
        // capacity.
        EXPECT_EQ(again.IsFull(), c.loaded == c.capacity);
        EXPECT_GE(again.GetUpgradePrice(), 0) << "no free or negative upgrade";
    }
}

TEST_F(CarrierSaveTest, AtTheLastLevelTheUpgradeAreaGoesAtLoad) {
    // Index 2 is the last of the three levels, so nothing is left to buy and the area is removed
    // while loading.
    Restored(2, 0);
    EXPECT_EQ(_scene->Find("Area"), nullptr);
}

TEST_F(CarrierSaveTest, KeysAreCarrierAndTheSaveIndexAndTheStockKeyAddsProduct) {
    struct Case {
        int index;
        const char* level;
        const char* stock;
    };
    // The index is appended as a plain number without padding, as the two-digit 12 shows. Changing
    // this form would cut players off from their saved carriers.
    for (Case c : {Case{0, "Carrier0", "Carrier0Product"}, Case{3, "Carrier3", "Carrier3Product"},
                   Case{12, "Carrier12", "Carrier12Product"}}) {
        SCOPED_TRACE(c.index);
        ProductCarrier& tray = Tray(3, 3, {{"_saveIndex", c.index}});
        Fill(tray, 2);
        // The result is 0 and not the fallback -1, so the level has been stored although no
        // upgrade was bought.
        EXPECT_EQ(SecuredPrefs::GetInt(c.level, -1), 0);
        EXPECT_EQ(SecuredPrefs::GetInt(c.stock, -1), 2);
    }
}

// Adds nothing to the fixture; it only groups the cart's way home under its own name.
class CartReturnTest : public ProductCarrierTest {};

TEST_F(CartReturnTest, ACartEightUnitsAwayTakesTwoSecondsHomeThenTurnsForAFifthAndOnlyThenIsUsable) {
    // The collider reference names the cart's own id, which is set on the next line.
    json cart = Carrier("Cart", 4, 4, {0, 0, 0}, {{"_saveIndex", 0}, {"_collider", "#cart"}});
    cart["id"] = "cart";
    cart["tag"] = "Cart";
    cart["components"].push_back({{"type", "NavMeshObstacle"}});
    Begin(json::array({cart}));
    ProductCarrier& ridden = Get<ProductCarrier>("Cart");
    ASSERT_TRUE(ridden.CanUse());
    // Puts the cart by hand into the state of one being ridden: not usable, collider and obstacle
    // off, 8 units from its start and turned by 30 degrees.
    ridden.SetCanUse(false);
    ridden.GetCollider()->SetEnabled(false);
    ridden.GetObstacle()->SetEnabled(false);
    ridden.transform().SetPosition({8, 0, 0});
    ridden.transform().SetRotation(Euler(0.0f, 30.0f, 0.0f));

    ridden.GoBackProducer();
    // 8 units in 2 s is 4 units per second. The checks fall at 1.9 s on the way, at 2.1 s during
    // the turn, and at 2.3 s, after the end at 2.2 s.
    Seconds(1.9f);
    EXPECT_GT(ridden.transform().position().x, 0.01f) << "still on its way";
    EXPECT_FALSE(ridden.CanUse());
    Seconds(0.2f);
    EXPECT_LT(Distance(ridden.transform().position(), ridden.startPosition()), 1e-4f);
    // Being in place is not enough: the cart stays unusable and its collider off until the turn is
    // finished, so nobody can take it halfway round.
    EXPECT_FALSE(ridden.CanUse()) << "turning back";
    EXPECT_FALSE(ridden.GetCollider()->enabled());
    Seconds(0.2f);
    EXPECT_TRUE(ridden.CanUse());
    EXPECT_TRUE(ridden.GetCollider()->enabled());
    EXPECT_TRUE(ridden.GetObstacle()->enabled());
    EXPECT_LT(Angle(ridden.transform().rotation(), QuaternionIdentity()), 0.01f);
}

TEST_F(ProductCarrierTest, TheSlotLayoutFillsLayersOfRowsAndTurnsTheGrid) {
    // The tray stands away from the origin, so slots placed in world space instead of relative to
    // their parent would miss the expected values.
    json tray = {{"name", "Tray"},
                 {"position", {1, 2, 3}},
                 {"components", json::array({{{"type", "ProductCarrier"},
                                              {"_pointParent", "#points"},
                                              {"_row", 2},
                                              {"_col", 3},
                                              {"_distanceRow", 0.5},
                                              {"_distanceCol", 0.4},
                                              {"_distanceHeight", 0.3}}})},
                 {"children", json::array({{{"name", "Points"}, {"id", "points"}}})}};
    Begin(json::array({tray}));
    ProductCarrier& carrier = Get<ProductCarrier>("Tray");
    carrier.CreateCartPoints(8);
    ASSERT_EQ(carrier.cartPoints().size(), 8u);
    Transform& parent = _scene->Find("Tray/Points")->transform();
    // A layer holds 2 x 3 = 6 slots. Slot i sits at x = (i % 3) x 0.5, z = -(i / 3 % 2) x 0.4 and
    // y = (i / 6) x 0.3 with whole-number division. Slot 4 is therefore (0.5, 0, -0.4), and slot 6
    // starts the second layer at (0, 0.3, 0).
    const Vector3 expected[8] = {{0, 0, 0},        {0.5f, 0, 0},     {1.0f, 0, 0}, {0, 0, -0.4f},
                                 {0.5f, 0, -0.4f}, {1.0f, 0, -0.4f}, {0, 0.3f, 0}, {0.5f, 0.3f, 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Distance(carrier.cartPoints()[i]->localPosition(), expected[i]), 1e-5f);
        EXPECT_EQ(carrier.cartPoints()[i]->parent(), &parent);
    }
    EXPECT_THAT(carrier.availability(), testing::Each(true));
    // The turn is applied to the parent of the slots, which is why their local positions above are
    // still those of a straight grid.
    EXPECT_NEAR(parent.localEulerAngles().y, 45.0f, 1e-3f);
    // Slots and availability share their indexes, so both lists have to be emptied together.
    carrier.ClearPoints();
    EXPECT_TRUE(carrier.cartPoints().empty());
    EXPECT_TRUE(carrier.availability().empty());
}

TEST_F(ProductCarrierTest, StockLabelsCountPacksAndTakeTheirPrefixFromTheLanguage) {
    Localisation::SetLanguage("en");
    json tray = Carrier("Tray", 6, 6, {3, 0, 0}, {{"_isMountedGun", true}, {"carrierType", "mountedGunTray"}});
    tray["id"] = "Tray";
    // Builds one label object. The fields are taken by value and completed with the parts all
    // labels share; _text points back at the label's own id, where its Text component sits.
    auto label = [](const std::string& name, json fields) {
        fields["type"] = "StockLabel";
        fields["_carrier"] = "#Tray";
        fields["_text"] = "#" + name;
        return json{{"name", name}, {"id", name}, {"components", json::array({{{"type", "Text"}}, fields})}};
    };
    // "Keyed" gets its prefix through a language key and shows the capacity. "Plain" has a fixed
    // prefix and hides the capacity, so it must not react to the language.
    Begin(json::array({tray, label("Keyed", {{"_prefixKey", "label.ammo"}}),
                       label("Plain", {{"_prefix", "x"}, {"_showCapacity", false}})}));
    auto shown = [&](const char* name) { return Get<Text>(name).text(); };
    ProductCarrier& carrier = Get<ProductCarrier>("Tray");
    Fill(carrier, 2);
    // One shot is too few to use up a pack, so the label has to stay at 2. It counts packs, not
    // bullets.
    carrier.UseProduct();
    Step();
    EXPECT_EQ(shown("Keyed"), "AMMO 2/6") << "seven bullets are two packs begun";
    EXPECT_EQ(shown("Plain"), "x2");

    Localisation::SetLanguage("tr");
    // The label picks up the new language by itself in the next step; the stock has not changed in
    // between.
    Step();
    EXPECT_EQ(shown("Keyed"), "MERMİ 2/6") << "the language changed, the numbers did not";
    EXPECT_EQ(shown("Plain"), "x2");
    // The language is shared state that outlives this test, so it is put back for the ones that
    // follow. A failed EXPECT does not leave the test, so this line is still reached.
    Localisation::Reset();
}

}  // namespace
}  // namespace ik::test
