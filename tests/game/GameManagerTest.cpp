/*
 * Checks how the game manager keeps the money and iron counters and what hangs on them: saving,
 * the HUD, upgrades, and the coins and iron pieces that fly to a building. Most tests build a
 * small level from JSON, step one frame, act through the shared instance, and then compare the
 * counter, the saved value and the HUD text. The saved store outlives a reload within one test, so
 * loading again acts as a restart, and table tests must clear the store between cases. Flying
 * pieces are only a visual effect: they take nothing from the counters, but their landing makes
 * the target check whether it is fully paid.
 */
#include "game/GameManager.h"

#include <gmock/gmock.h>

#include <limits>

#include "characters/Player.h"
#include "combat/Tower.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "foundation/GlobalData.h"
#include "foundation/SecuredPrefs.h"
#include "production/AddHelper.h"
#include "production/Money.h"
#include "production/ProductCarrier.h"
#include "production/Stair.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

class GameManagerTest : public GameTest {
protected:
    /// The standard level with a money worth of 1 per note, so that counters are easy to set.
    GameManager& StartLevel(json gameFields = json::object()) {
        LevelOptions o;
        o.gameManager = std::move(gameFields);
        // Filled in only when the test has not chosen a worth itself, so tests about the worth
        // keep their own number.
        if (!o.gameManager.contains("_moneyPerProduct")) o.gameManager["_moneyPerProduct"] = 1;
        // Loading destroys the previous scene, so a reference returned by an earlier call is dead
        // after this. The saved store is left alone.
        Load(LevelJson(o));
        Step();
        return *GameManager::instance.Get();
    }
    // The fallback of -1 separates a counter that was never saved from one saved as 0.
    static int32_t SavedMoney() { return SecuredPrefs::GetInt(GameManager::kMoneyKey, -1); }
    static int32_t SavedIron() { return SecuredPrefs::GetInt(GameManager::kIronKey, -1); }
};

TEST_F(GameManagerTest, AFreshInstallationStartsWithNothing) {
    GameManager& game = StartLevel();
    EXPECT_EQ(game.GetCurrentMoney(), 0);
    EXPECT_EQ(game.GetCurrentIron(), 0);
    EXPECT_EQ(Get<Text>("HUD/Money").text(), "$0");
    EXPECT_EQ(Get<Text>("HUD/Iron").text(), "0");
}

// The changes run one after another on the same game, so each row's totals build on the row
// before. Credits are multiplied by the worth per item (1 note x 5 = 5 money, 3 ore x 2 = 6 iron),
// while purchases take the plain amount.
TEST_F(GameManagerTest, EveryChangeSavesBothCountersEncipheredAndTheHudShowsItAtOnce) {
    GameManager& game = StartLevel({{"_moneyPerProduct", 5}, {"_ironPerProduct", 2}});
    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(GameManager&);
        int32_t money;
        int32_t iron;
    };
    const Change changes[] = {
        {"one money note", [](GameManager& g) { g.IncreaseMoney(1); }, 5, 0},
        {"three ore items", [](GameManager& g) { g.IncreaseIron(3); }, 5, 6},
        {"a purchase of 4 money", [](GameManager& g) { g.PurchaseMoney(4); }, 1, 6},
        {"iron spent at the machine", [](GameManager& g) { g.PurchaseIron(5); }, 1, 1},
        {"a purchase beyond the balance", [](GameManager& g) { g.PurchaseMoney(3); }, -2, 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(game);
        EXPECT_EQ(game.GetCurrentMoney(), c.money);
        EXPECT_EQ(game.GetCurrentIron(), c.iron);
        EXPECT_EQ(SavedMoney(), c.money);
        EXPECT_EQ(SavedIron(), c.iron);
        EXPECT_EQ(Get<Text>("HUD/Money").text(), "$" + std::to_string(c.money));
        EXPECT_EQ(Get<Text>("HUD/Iron").text(), std::to_string(c.iron));
    }
    // The store holds the counters under enciphered keys only.
    EXPECT_FALSE(PlayerPrefs::Default().HasKey("CurrentMoney"));
    // The lookup enciphers the name again, so it works only while the same name and password give
    // the same key each time.
    EXPECT_TRUE(
        PlayerPrefs::Default().HasKey(SecuredPrefs::Encrypt("CurrentMoney", GlobalData::Get().securePrefPassword)));
}

TEST_F(GameManagerTest, SavedCountersComeBackAtTheNextStart) {
    // The returned reference is used at once and not kept, since the second start below destroys
    // this manager.
    StartLevel().IncreaseMoney(120);
    GameManager::instance->IncreaseIron(7);
    GameManager& again = StartLevel();
    EXPECT_EQ(again.GetCurrentMoney(), 120);
    EXPECT_EQ(again.GetCurrentIron(), 7);
    EXPECT_EQ(Get<Text>("HUD/Money").text(), "$120");
}

// The amount taken is the smaller of held and asked: 320 held against 500 asked gives 320 and
// leaves 0.
TEST_F(GameManagerTest, RequestsNeverTakeMoreThanIsHeld) {
    struct Case {
        int32_t held;
        int32_t asked;
        int32_t taken;
    };
    const Case cases[] = {{320, 500, 320}, {900, 500, 500}, {0, 10, 0}, {10, 0, 0}, {500, 500, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, " << c.asked << " asked");
        // Without this the remainder of the case before would load as the starting balance: 900 -
        // 500 = 400 would be added to the next case.
        PlayerPrefs::Default().DeleteAll();
        GameManager& game = StartLevel({{"_ironPerProduct", 1}});
        game.IncreaseMoney(c.held);
        game.IncreaseIron(c.held);
        EXPECT_EQ(game.RequestMoney(c.asked), c.taken);
        EXPECT_EQ(game.GetCurrentMoney(), c.held - c.taken);
        EXPECT_EQ(game.RequestIron(c.asked), c.taken);
        EXPECT_EQ(game.GetCurrentIron(), c.held - c.taken);
        EXPECT_EQ(SavedMoney(), c.held - c.taken);
        EXPECT_EQ(SavedIron(), c.held - c.taken);
    }
}

// Both ends are clamped, never wrapped: a wrapped credit would turn the largest balance into a
// debt.
TEST_F(GameManagerTest, CountersStayInRangeWhateverWasSavedOrAsked) {
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        const char* saved;  // the text both counters were saved as
        void (*apply)(GameManager&);
        int32_t counter;  // both counters afterwards
    };
    const Case cases[] = {
        {"a credit at the top saturates", "2147483647", [](GameManager& g) { g.IncreaseMoney(1), g.IncreaseIron(1); },
         kTop},
        {"a large credit saturates", "2147483000", [](GameManager& g) { g.IncreaseMoney(kTop), g.IncreaseIron(kTop); },
         kTop},
        {"a saved negative counter loads as 0", "-50", [](GameManager&) {}, 0},
        {"a saved counter beyond 32 bits loads as the top", "99999999999", [](GameManager&) {}, kTop},
        {"a negative request takes and gives nothing", "40",
         [](GameManager& g) { g.RequestMoney(-10), g.RequestIron(-10); }, 40},
        {"spending past the bottom saturates", "0",
         [](GameManager& g) {
             // One purchase is not enough: 0 - 2147483647 is -2147483647, still one above the
             // lowest value. The second one goes past the bottom and must stop there.
             g.PurchaseMoney(kTop), g.PurchaseMoney(kTop), g.PurchaseIron(kTop), g.PurchaseIron(kTop);
         },
         std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::Default().DeleteAll();
        // Saved as text, because a value such as 99999999999 does not fit the integer setter.
        SecuredPrefs::SetString(GameManager::kMoneyKey, c.saved);
        SecuredPrefs::SetString(GameManager::kIronKey, c.saved);
        GameManager& game = StartLevel({{"_ironPerProduct", 1}});
        c.apply(game);
        EXPECT_EQ(game.GetCurrentMoney(), c.counter);
        EXPECT_EQ(game.GetCurrentIron(), c.counter);
    }
    // The table above ignores what the requests return, so this part checks the results and the
    // saved values for negative requests.
    PlayerPrefs::Default().DeleteAll();
    SecuredPrefs::SetInt(GameManager::kMoneyKey, 40);
    SecuredPrefs::SetInt(GameManager::kIronKey, 40);
    GameManager& game = StartLevel({{"_ironPerProduct", 1}});
    EXPECT_EQ(game.RequestMoney(-10), 0) << "no request returns less than 0";
    // The lowest value has no positive counterpart in 32 bits, so a request that simply flipped
    // the sign would overflow here.
    EXPECT_EQ(game.RequestIron(std::numeric_limits<int32_t>::min()), 0);
    EXPECT_EQ(SavedMoney(), 40);
    EXPECT_EQ(SavedIron(), 40);
}

// Each pair sits on the boundary: a price equal to the balance can be paid, one more cannot.
TEST_F(GameManagerTest, PurchaseChecksCompareWithTheBalance) {
    GameManager& game = StartLevel({{"_ironPerProduct", 1}});
    game.IncreaseMoney(50);
    game.IncreaseIron(8);
    EXPECT_TRUE(game.CanPurchase(50));
    EXPECT_FALSE(game.CanPurchase(51));
    EXPECT_TRUE(game.CanPurchaseIron(8));
    EXPECT_FALSE(game.CanPurchaseIron(9));
}

TEST_F(GameManagerTest, PaymentsShowOneCoinPerHundredAndOneIronPiecePerItemWorth) {
    struct Coins {
        int32_t amount;
        int32_t coins;
    };
    // Whole hundreds are counted and the result is at least 1: 199 gives 1, and 99 would give 0
    // but is raised to 1.
    for (Coins c : {Coins{99, 1}, Coins{100, 1}, Coins{199, 1}, Coins{200, 2}, Coins{1000, 10}}) {
        EXPECT_EQ(GameManager::CoinCount(c.amount), c.coins) << c.amount;
    }
    struct Pieces {
        int32_t perItem;
        int32_t amount;
        int32_t pieces;
    };
    // The same rule with the worth per item as divisor: 5 / 2 gives 2, and 1 / 2 gives 0, raised
    // to 1. A worth of 0 must give 1 piece instead of dividing by zero.
    for (Pieces p : {Pieces{2, 5, 2}, Pieces{2, 1, 1}, Pieces{1, 6, 6}, Pieces{0, 6, 1}}) {
        SCOPED_TRACE(testing::Message() << p.amount << " iron at " << p.perItem << " per item");
        PlayerPrefs::Default().DeleteAll();
        EXPECT_EQ(StartLevel({{"_ironPerProduct", p.perItem}}).IronPieceCount(p.amount), p.pieces);
    }
}

// The station starts with its price of 250 already paid but still locked, so the only thing
// missing is the check that a landing coin triggers.
TEST_F(GameManagerTest, FlyingCoinsLandOnTheStationAndAskItToCheckItsUnlock) {
    const std::string coin = WriteFile("coin.template.json", json::parse(R"({"name": "Coin", "tag": "Coin",
        "components": [{"type": "Money"}]})"));
    LevelOptions o;
    o.gameManager = {{"_moneyPrefab", coin}};
    json level = LevelJson(o);
    level["objects"].push_back(json::parse(R"({"name": "Station", "position": [6, 0, 0],
        "components": [{"type": "AddHelper", "_price": 250, "_purchase": {"paid": 250, "isUnlocked": false}}]})"));
    Load(level);
    Step();
    GameManager& game = *GameManager::instance.Get();
    AddHelper& station = Get<AddHelper>("Station");

    game.SpendMoneyForInteractionArea(&station.gameObject(), 0);
    game.SpendMoneyForInteractionArea(&station.gameObject(), 250);
    EXPECT_EQ(_scene->FindGameObjectsWithTag("Coin").size(), 2u) << "250 money flies as 2 coins; 0 as none";
    EXPECT_EQ(game.GetCurrentMoney(), 0) << "the effect never touches the counter";
    // Three frames are 0.05 seconds, too short for the flight; the 40 frames after them add about
    // 0.67 seconds, enough for both coins to land and be removed.
    Step(3);
    EXPECT_FALSE(station.purchase().isUnlocked) << "the coins are still in the air";
    Step(40);
    EXPECT_TRUE(_scene->FindGameObjectsWithTag("Coin").empty());
    EXPECT_TRUE(station.purchase().isUnlocked);
}

TEST_F(GameManagerTest, ACoinWhoseStationIsGoneIsDroppedWithoutACheck) {
    const std::string coin = WriteFile("coin.template.json", json::parse(R"({"name": "Coin", "tag": "Coin",
        "components": [{"type": "Money"}]})"));
    LevelOptions o;
    o.gameManager = {{"_moneyPrefab", coin}};
    json level = LevelJson(o);
    level["objects"].push_back(json::parse(R"({"name": "Station", "components": [{"type": "AddHelper"}]})"));
    Load(level);
    Step();
    GameObject* station = _scene->Find("Station");
    GameManager::instance->SpendMoneyForInteractionArea(station, 100);
    // The station goes while the coin is on its way, so the coin must notice that its target is
    // gone and still remove itself.
    Destroy(station);
    Step(60);
    EXPECT_TRUE(_scene->FindGameObjectsWithTag("Coin").empty());
}

// The staircase is paid in full (5 of 5) but locked, so its unlocking must come from the landing
// pieces. Its tower reference names the start tower of the standard level.
TEST_F(GameManagerTest, IronPiecesFlyToTheNextStepToBuildAndCheckTheStaircaseOnLanding) {
    const std::string piece = WriteFile("piece.template.json", json::parse(R"({"name": "Piece", "tag": "IronPiece",
        "components": [{"type": "Iron"}]})"));
    LevelOptions o;
    o.gameManager = {{"_ironPrefabs", {piece}}, {"_ironPerProduct", 2}};
    json level = LevelJson(o);
    level["objects"].push_back(json::parse(R"({"name": "Stairs", "position": [10, 0, 0],
        "components": [{"type": "Stair", "_price": 5, "_purchase": {"paid": 5, "isUnlocked": false},
                        "stairs": ["#step0", "#step1"], "tower": "#tower"}],
        "children": [{"name": "Step0", "id": "step0", "position": [0, 0, 0]},
                     {"name": "Step1", "id": "step1", "position": [0, 1, 1]}]})"));
    Load(level);
    Step();
    Stair& stairs = Get<Stair>("Stairs");
    GameManager::instance->SpendIronForStairs(&stairs.gameObject(), 5);
    EXPECT_EQ(_scene->FindGameObjectsWithTag("IronPiece").size(), 2u) << "5 iron at 2 per item flies as 2 pieces";
    Step(40);
    EXPECT_TRUE(_scene->FindGameObjectsWithTag("IronPiece").empty());
    EXPECT_TRUE(stairs.purchase().isUnlocked);
    EXPECT_TRUE(Get<Tower>("Level/T0").isUnlocked()) << "a fully paid staircase unlocks its tower";
}

// Adds a tray with three levels: index 0 is free, index 1 costs 100 and index 2 costs 250.
class UpgradeButtonTest : public GameManagerTest {
protected:
    ProductCarrier& LevelWithTray(int32_t money) {
        LevelOptions o;
        o.gameManager = {{"_moneyPerProduct", 1}};
        json level = LevelJson(o);
        level["objects"].push_back(json::parse(R"({"name": "Tray", "components": [
            {"type": "ProductCarrier", "_saveIndex": 3, "_upgrades": [4, 6, 8], "_upgradePrices": [0, 100, 250],
             "carrierType": "mountedGunTray", "_isMountedGun": true}]})"));
        Load(level);
        Step();
        GameManager::instance->IncreaseMoney(money);
        ProductCarrier& tray = Get<ProductCarrier>("Tray");
        // The upgrade acts on whichever carrier is current, so the test sets it by hand in place
        // of the game.
        GameManager::instance->currentProductCarrier = &tray;
        return tray;
    }
};

// A price is paid whole or not at all: 99 changes nothing, exactly 100 is enough, and 130 leaves
// 30.
TEST_F(UpgradeButtonTest, ACarrierUpgradeNeedsTheWholePrice) {
    struct Case {
        int32_t money;
        int32_t levelAfter;
        int32_t moneyAfter;
    };
    for (Case c : {Case{99, 0, 99}, Case{100, 1, 0}, Case{130, 1, 30}}) {
        SCOPED_TRACE(testing::Message() << c.money << " money for a price of 100");
        PlayerPrefs::Default().DeleteAll();
        ProductCarrier& tray = LevelWithTray(c.money);
        GameManager::instance->UpgradeCarrier();
        EXPECT_EQ(tray.GetCurrentLevelIndex(), c.levelAfter);
        EXPECT_EQ(GameManager::instance->GetCurrentMoney(), c.moneyAfter);
        // The key ends in the tray's save index, 3. The fallback of -1 shows that a refused
        // upgrade wrote nothing, not even level 0.
        EXPECT_EQ(SecuredPrefs::GetInt("Carrier3", -1), c.levelAfter > 0 ? c.levelAfter : -1)
            << "an upgrade saves the level; no upgrade, nothing to save";
    }
}

TEST_F(UpgradeButtonTest, ACarrierAtItsLastLevelOrNoCarrierChangesNothing) {
    // With 1000 money every price is affordable, so lack of money cannot be what stops the
    // upgrades below.
    ProductCarrier& tray = LevelWithTray(1000);
    // Index 2 is the last of the three levels, so there is no next price to read.
    tray.SetUpgradeLevel(2);
    GameManager::instance->UpgradeCarrier();
    EXPECT_EQ(tray.GetCurrentLevelIndex(), 2);
    // With no current carrier the call must do nothing. The balance check at the end covers both
    // calls.
    GameManager::instance->currentProductCarrier.Reset();
    GameManager::instance->UpgradeCarrier();
    EXPECT_EQ(GameManager::instance->GetCurrentMoney(), 1000);
}

TEST_F(UpgradeButtonTest, TheStackUpgradeChargesOnlyWhenAffordableAndAlwaysRedrawsThePanel) {
    struct Case {
        int32_t money;
        int32_t levelAfter;
        int32_t moneyAfter;
        const char* priceShown;
    };
    // Levels 4, 6, 8 at prices 0, 50, 120: from level index 0 the next level costs 50, then 120.
    for (Case c : {Case{49, 0, 49, "$50"}, Case{50, 1, 0, "$120"}, Case{200, 1, 150, "$120"}}) {
        SCOPED_TRACE(testing::Message() << c.money << " money");
        PlayerPrefs::Default().DeleteAll();
        LevelWithTray(c.money);
        // Blanked first, so the price found afterwards must have been written by the upgrade call,
        // even when the upgrade was refused.
        Get<Text>("HUD/PlayerPrice").SetText("");
        GameManager::instance->UpgradePlayerStack();
        Player* hero = GameManager::instance->player();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->stackUpgradeIndex(), c.levelAfter);
        EXPECT_EQ(GameManager::instance->GetCurrentMoney(), c.moneyAfter);
        EXPECT_EQ(Get<Text>("HUD/PlayerPrice").text(), c.priceShown);
        EXPECT_EQ(SecuredPrefs::GetInt(Character::kStackKey, 0), c.levelAfter);
    }
}

TEST_F(GameManagerTest, PurchaseRecordsAreCompactJsonAndReadBackWithinTheirPrice) {
    GameManager::Purchase p{120, false};
    EXPECT_EQ(p.ToJson(), R"({"paid":120,"isUnlocked":false})");
    struct Case {
        const char* text;
        int32_t paid;
        bool isUnlocked;
    };
    // Read against a price of 100: `paid` within 0 .. the price, and a record marked complete paid in full.
    for (Case c :
         {Case{R"({"paid":60,"isUnlocked":true})", 100, true}, Case{R"({"paid":60,"isUnlocked":false})", 60, false},
          Case{R"({"paid":-7,"isUnlocked":false})", 0, false}, Case{R"({"paid":250,"isUnlocked":false})", 100, false},
          Case{R"({"paid":100})", 100, false}}) {
        GameManager::Purchase read;
        // The limit passed here is the price: 250 is cut to 100 and -7 raised to 0, but both still
        // count as valid records.
        ASSERT_TRUE(GameManager::Purchase::FromJson(c.text, read, 100)) << c.text;
        EXPECT_EQ(read.paid, c.paid) << c.text;
        EXPECT_EQ(read.isUnlocked, c.isUnlocked) << c.text;
    }
    // A failed read must leave the target as it was, so a caller can keep its defaults; the 5
    // would show any partial write.
    GameManager::Purchase kept{5, false};
    // Wrong shapes, wrong types, a fraction and numbers outside 32 bits are rejected. They are not
    // clamped as 250 is above, since narrowing them first could produce a believable amount.
    for (const char* broken : {"", "[1]", R"({"paid":"x"})", R"({"isUnlocked":1})", R"({"paid":99999999999})",
                               R"({"paid":-2147483649})", R"({"paid":18446744073709551615})", R"({"paid":1.5})"}) {
        EXPECT_FALSE(GameManager::Purchase::FromJson(broken, kept, 100)) << broken;
        EXPECT_EQ(kept.paid, 5);
    }
}

// The level's own manager object comes before the extra one in the list and keeps the shared
// instance. Only the second component goes; its object stays in the scene.
TEST_F(GameManagerTest, ASecondGameManagerRemovesItself) {
    json level = LevelJson({});
    level["objects"].push_back(json::parse(R"({"name": "Extra", "components": [{"type": "GameManager"}]})"));
    Load(level);
    Step();
    EXPECT_EQ(&GameManager::instance->gameObject(), _scene->Find("Managers"));
    EXPECT_EQ(_scene->Find("Extra")->GetComponent<GameManager>(), nullptr);
}

}  // namespace
}  // namespace ik::test
