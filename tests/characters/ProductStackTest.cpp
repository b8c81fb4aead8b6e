// The product stack on a character's back: collecting, delivering, emptying, placement, the max label and
// the paid capacity levels.
#include <gmock/gmock.h>

#include "engine/anim/Animator.h"
#include "foundation/SecuredPrefs.h"
#include "tests/characters/CharacterTestFixture.h"

namespace ik::test {
namespace {

// Runs a hero in a small level and checks what he carries by calling the stack's methods directly
// and reading the result. Start builds the level, Fill puts products on a tray, CollectProduct
// moves them to the hero, and OnTray, DeliverProducts or CheckStack takes them off him again.
// Counts change inside the call, while flights, the label's pop and the crediting of notes need
// frames, so tests call Step before checking those. The tests derived from StackLevelTest use the
// standard hero with several levels and put the saved level in the store before the level is
// loaded.
class ProductStackTest : public CharacterTest {
protected:
    /// A hero with capacity `capacity`, a bullet tray of 10 slots, a gun tray (delivery point) and a money
    /// tray beside it.
    Player& Start(int capacity, int deliveryRoom = 3) {
        // One capacity and one price give the hero a single level, so the capacity passed in is
        // the one in force.
        LevelOptions o;
        o.player = {{"_stackUpgrades", {capacity}}, {"_stackUpgradePrices", {0}}};
        return StartWith(
            json::array({Carrier("Bullets", 10, 10, {3, 0, 0}, {{"_saveIndex", 1}}),
                         Carrier("GunTray", 10, deliveryRoom, {-3, 0, 0}, {{"_saveIndex", 2}, {"_isDelivery", true}}),
                         Carrier("MoneyTray", 10, 10, {0, 0, 3}, {{"_saveIndex", 3}, {"_isMoneyTray", true}})}),
            o);
    }
    ProductCarrier& Tray(const char* name) { return Get<ProductCarrier>(name); }
    Transform& Label(Player& hero) { return *hero.maxText.Get(); }
};

TEST_F(ProductStackTest, CollectingTakesWhatFitsAndPopsTheLabelWhenTheStackIsFull) {
    Player& hero = Start(5);
    ProductCarrier& bullets = Tray("Bullets");
    Fill(bullets, 3);
    hero.CollectProduct(&bullets);
    EXPECT_EQ(hero.GetCurrentStackCount(), 3);
    EXPECT_EQ(bullets.GetCurrentStock(), 0);
    EXPECT_FALSE(Label(hero).gameObject().activeSelf()) << "3 of 5 is not full";

    // The stack already holds 3 of 5, so from the 10 on the tray only 2 are taken and 8 stay.
    Fill(bullets, 10);
    hero.CollectProduct(&bullets);
    EXPECT_EQ(hero.GetCurrentStackCount(), 5);
    EXPECT_EQ(hero.GetAvailableStockCount(), 0);
    EXPECT_EQ(bullets.GetCurrentStock(), 8);
    EXPECT_TRUE(Label(hero).gameObject().activeSelf());

    // The label pops to its size, holds, and closes; a full stack at the tray takes nothing and leaves it shut.
    Step(16);
    EXPECT_TRUE(Approximately(Label(hero).localScale(), Vector3(0.01f)));
    Step(120);
    EXPECT_FALSE(Label(hero).gameObject().activeSelf());
    // The stack is still full here, so this shows that the label opens when products are taken and
    // not merely because the stack is full.
    hero.CollectProduct(&bullets);
    EXPECT_EQ(bullets.GetCurrentStock(), 8);
    EXPECT_FALSE(Label(hero).gameObject().activeSelf());
}

TEST_F(ProductStackTest, TheLabelIsRaisedAboveTheTopProduct) {
    Player& hero = Start(4);
    ProductCarrier& bullets = Tray("Bullets");
    Fill(bullets, 4);
    hero.CollectProduct(&bullets);
    // Read before any Step: back() is the top product, and its position is the one it had during
    // the collecting call, which the label's height is measured from.
    const float top = hero.GetStack().back()->transform().position().y;
    // With 4 products the label's parent stands (4 + 2) * 0.6 = 3.6 above the top product.
    EXPECT_NEAR(Label(hero).parent()->position().y, top + (4 + 2) * 0.6f, 1e-4f);
    EXPECT_TRUE(Approximately(Label(hero).localScale(), vec3::zero)) << "it pops from nothing";
}

TEST_F(ProductStackTest, EachStackedProductRestsOneStepAboveThePrevious) {
    Player& hero = Start(5);
    ProductCarrier& bullets = Tray("Bullets");
    Fill(bullets, 4);
    hero.CollectProduct(&bullets);
    // The products travel to their places over several frames; local positions read earlier would
    // be those of a product still on its way.
    Step(20);
    const auto& stack = hero.GetStack();
    // A fatal check, because the loop below would pass without testing anything if the stack were
    // empty.
    ASSERT_EQ(stack.size(), 4u);
    for (std::size_t k = 0; k < stack.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "product " << k + 1);
        EXPECT_EQ(stack[k]->transform().parent(), hero.GetStackParent());
        // The bottom product rests at height 0 and the step is 0.5, so the fourth one (k = 3)
        // rests at 1.5.
        EXPECT_TRUE(
            Approximately(stack[k]->transform().localPosition(), Vector3(0.0f, 0.5f * static_cast<float>(k), 0.0f)));
        EXPECT_TRUE(Approximately(stack[k]->transform().localRotation(), QuaternionIdentity()));
    }
}

TEST_F(ProductStackTest, AMoneyTrayIsEmptiedIntoNotesThatFlyToTheHero) {
    Player& hero = Start(2);
    ProductCarrier& bullets = Tray("Bullets");
    ProductCarrier& money = Tray("MoneyTray");
    // Two bullets fill the capacity of 2, so the notes below meet a hero with no room left.
    Fill(bullets, 2);
    hero.CollectProduct(&bullets);
    ASSERT_EQ(hero.GetAvailableStockCount(), 0);
    Fill<Money>(money, 4);
    // Copied before collecting, because that call empties the tray's own list and the notes could
    // not be followed afterwards.
    std::vector<Ref<Product>> notes(money.products().begin(), money.products().end());

    hero.CollectProduct(&money);
    EXPECT_EQ(money.GetCurrentStock(), 0) << "a full stack still empties a money tray";
    EXPECT_EQ(hero.GetCurrentStackCount(), 2) << "money never lands on the stack";
    for (const Ref<Product>& note : notes) EXPECT_TRUE(note->movingToPlayer());

    Step(120);
    // A Ref tests false once its object is destroyed, so the copies show when the notes are gone.
    for (const Ref<Product>& note : notes) EXPECT_FALSE(note) << "each note is credited and gone";
    EXPECT_EQ(GameManager::instance->GetCurrentMoney(), 4 * GameManager::instance->GetMoneyPerProduct());
}

TEST_F(ProductStackTest, DeliveringHandsOverTheTopProductsThatFit) {
    Player& hero = Start(5, 3);
    ProductCarrier& bullets = Tray("Bullets");
    ProductCarrier& gunTray = Tray("GunTray");
    Fill(bullets, 4);
    hero.CollectProduct(&bullets);
    // The copy keeps the order of the stack, bottom first: carried[0] is the lowest product and
    // carried[3] the top one.
    std::vector<Ref<Product>> carried(hero.GetStack().begin(), hero.GetStack().end());
    // Set by hand so that the checks below can tell a weight that was left alone from one that was
    // cleared.
    hero.SetLayerWeight(Character::kCarryingLayer, 1.0f);

    // The gun tray is marked as a delivery point, so meeting it hands products over instead of
    // collecting them.
    hero.OnTray(&gunTray.gameObject());
    EXPECT_EQ(hero.GetCurrentStackCount(), 1);
    EXPECT_EQ(hero.GetStack()[0], carried[0]) << "the bottom product stays";
    // Four are carried and three fit. They leave from the top one at a time, so the tray receives
    // them in reverse order of the stack.
    EXPECT_THAT(gunTray.products(), testing::ElementsAre(carried[3], carried[2], carried[1]));
    // One product is still carried, so the carrying pose must stay; it is dropped below, when the
    // last product leaves.
    EXPECT_EQ(hero.GetAnimator()->GetLayerWeight(Character::kCarryingLayer), 1.0f);

    hero.OnTray(&gunTray.gameObject());
    EXPECT_EQ(hero.GetCurrentStackCount(), 1) << "a full delivery point takes nothing";
    gunTray.SetUpgradeLevel(0);
    // Frees the three places that were filled, so that the remaining product can be delivered.
    gunTray.TakeProducts(3);
    hero.DeliverProducts(&gunTray);
    EXPECT_EQ(hero.GetCurrentStackCount(), 0);
    EXPECT_EQ(hero.GetAnimator()->GetLayerWeight(Character::kCarryingLayer), 0.0f);
}

TEST_F(ProductStackTest, EmptyingTheStackGivesWhatFitsAndThrowsTheRestAtTheTray) {
    Player& hero = Start(5, 1);
    ProductCarrier& bullets = Tray("Bullets");
    ProductCarrier& gunTray = Tray("GunTray");
    Fill(bullets, 4);
    hero.CollectProduct(&bullets);
    std::vector<Ref<Product>> carried(hero.GetStack().begin(), hero.GetStack().end());
    // A moving state and a raised carrying layer are set first, so that the reset to Idle and
    // weight 0 is visible.
    hero.SetState(Character::PlayerStates::Walk);
    hero.SetLayerWeight(Character::kCarryingLayer, 1.0f);

    // Of the four products the top one takes the single free place; the other three leave the
    // stack too but fly to the tray and are destroyed there.
    hero.CheckStack(&gunTray);
    EXPECT_EQ(hero.GetCurrentStackCount(), 0);
    EXPECT_THAT(gunTray.products(), testing::ElementsAre(carried[3]));
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Idle);
    EXPECT_EQ(hero.GetAnimator()->GetLayerWeight(Character::kCarryingLayer), 0.0f);
    Step(25);
    EXPECT_TRUE(carried[0] && carried[1] && carried[2]) << "still flying at 0.4 s";
    // The flight ends somewhere between 25 and 35 frames after the call; a change to its duration
    // must keep to that window or move these two steps.
    Step(10);
    EXPECT_FALSE(carried[0] || carried[1] || carried[2]) << "gone once they reach the tray";
    EXPECT_TRUE(carried[3]);

    // Run is chosen because the earlier call left the hero in Idle, where a second reset would go
    // unnoticed.
    hero.SetState(Character::PlayerStates::Run);
    hero.CheckStack(&gunTray);
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Run) << "an empty stack changes nothing";
}

TEST_F(ProductStackTest, EmptyingTowardsTheLastBulletTrayOrNowhere) {
    Player& hero = Start(5, 3);
    ProductCarrier& bullets = Tray("Bullets");
    Fill(bullets, 3);
    hero.CollectProduct(&bullets);
    // Without an argument the target is bulletProductCarrier, which is still unset at this point.
    hero.CheckStack();
    EXPECT_EQ(hero.GetCurrentStackCount(), 0);
    Step(60);
    EXPECT_EQ(bullets.GetCurrentStock(), 0) << "never having visited a bullet machine, the products vanish";

    Fill(bullets, 3);
    hero.CollectProduct(&bullets);
    // Set by hand; in play, entering the bullet machine sets it.
    hero.bulletProductCarrier = &bullets;
    hero.CheckStack();
    // Checked without a Step, because products that fit count as stock as soon as they are handed
    // over.
    EXPECT_EQ(bullets.GetCurrentStock(), 3) << "they go back to the last bullet tray";
}

class StackLevelTest : public ProductStackTest {};

TEST_F(StackLevelTest, LevelTextsAndPricesFollowTheLevelIndex) {
    // The current text is the index plus one, and the price belongs to the level being bought:
    // index 0 shows "1" and asks 50, the price at index 1.
    struct Case {
        int index;
        const char* current;
        const char* next;
        bool canUpgrade;
        int32_t price;
        int capacity;
    };
    // The standard hero: capacities 4, 6, 8 at prices 0, 50, 120.
    const Case cases[] = {{0, "1", "2", true, 50, 4}, {1, "2", "3", true, 120, 6}, {2, "3", "Max", false, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level index " << c.index);
        // Each case needs a clean store, and the index must be saved before StartWith because the
        // hero reads it while loading.
        PlayerPrefs::Default().DeleteAll();
        SecuredPrefs::SetInt(Character::kStackKey, c.index);
        Player& hero = StartWith(json::array());
        EXPECT_EQ(hero.stackUpgradeIndex(), c.index);
        EXPECT_EQ(hero.StackCurrentLevel(), c.current);
        EXPECT_EQ(hero.StackNextLevel(), c.next);
        EXPECT_EQ(hero.CanUpgradeStack(), c.canUpgrade);
        // At the last index there is no next level to price, so the price is asked for only when
        // an upgrade is possible.
        if (c.canUpgrade) {
            EXPECT_EQ(hero.GetUpgradePrice(), c.price);
        }
        // Nothing is carried yet, so the available room equals the whole capacity.
        EXPECT_EQ(hero.GetAvailableStockCount(), c.capacity);
    }
}

TEST_F(StackLevelTest, ASavedLevelOutsideTheListLoadsAsTheNearestLevel) {
    struct Case {
        const char* saved;
        int index;
    };
    // The standard hero has three levels.
    for (Case c : {Case{"3", 2}, Case{"-1", 0}, Case{"2147483647", 2}, Case{"99999999999", 2}}) {
        // The valid indices are 0 to 2, so "3" is the first one too high. The last value does not
        // fit in 32 bits and must still load as the top level.
        SCOPED_TRACE(c.saved);
        PlayerPrefs::Default().DeleteAll();
        // Saved as text, since SetInt could not hold the largest case.
        SecuredPrefs::SetString(Character::kStackKey, c.saved);
        Player& hero = StartWith(json::array());
        EXPECT_EQ(hero.stackUpgradeIndex(), c.index);
        EXPECT_GT(hero.GetAvailableStockCount(), 0) << "a capacity, never 0 for ever";
        EXPECT_EQ(hero.StackCurrentLevel(), std::to_string(c.index + 1));
    }
}

TEST_F(StackLevelTest, WithoutASavedLevelTheHeroStartsAtTheFirst) {
    EXPECT_FALSE(SecuredPrefs::HasKey(Character::kStackKey));
    EXPECT_EQ(StartWith(json::array()).stackUpgradeIndex(), 0);
}

TEST_F(StackLevelTest, UpgradingChargesThePriceAndSavesTheNewLevel) {
    Player& hero = StartWith(json::array());
    GameManager& game = *GameManager::instance.Get();
    game.IncreaseMoney(10);  // 50 money
    hero.UpgradeStack();
    EXPECT_EQ(hero.stackUpgradeIndex(), 1);
    EXPECT_EQ(game.GetCurrentMoney(), 0);
    EXPECT_EQ(SecuredPrefs::GetInt(Character::kStackKey, -1), 1);
    // The balance is 0 and the second level costs 120, so it ends at -120; a caller that wants to
    // refuse the purchase has to compare the balance itself.
    hero.UpgradeStack();
    EXPECT_EQ(game.GetCurrentMoney(), -120) << "the stack itself does not test the balance";
    hero.UpgradeStack();
    EXPECT_EQ(hero.stackUpgradeIndex(), 2);
    EXPECT_EQ(game.GetCurrentMoney(), -120) << "the last level charges nothing more";

    // Loading again without clearing the store shows that the index of the second upgrade was
    // saved as well.
    Player& again = StartWith(json::array());
    EXPECT_EQ(again.stackUpgradeIndex(), 2);
}

}  // namespace
}  // namespace ik::test
