// Staircases: iron paid in instalments, ore taken off the carts, the label and ring, steps opening one after
// another, the tower unlocked and its heavy-metal objects popping in; saved records rebuilt at load.
#include <gmock/gmock.h>

#include "combat/Tower.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "gamecore/Economy.h"
#include "production/Iron.h"
#include "production/Stair.h"
#include "production/StairSingle.h"
#include "tests/production/ProductionTestFixture.h"

namespace ik::test {
namespace {

// Builds a small level with a staircase and a locked tower, pays iron into it and follows the
// effects through game time. StairLevel stores the iron, assembles the scene and loads it; a test
// then pays by calling the staircase directly or through its trigger callbacks. The iron is taken
// and the record saved at once, while the steps, the label and the tower follow only as frames are
// stepped. Saved records must therefore be written before the level is loaded, and time must pass
// before the results are read. Further fixtures check the walking path on the real level 1 and the
// tower's opening by itself.
class StairTest : public ProductionTest {
protected:
    // The defaults make a step cost 10 iron, 100 / 10, and leave the hero without any.
    struct Setup {
        int price = 100;
        int steps = 10;
        int iron = 0;
        int ironPerProduct = 1;
        bool creative = false;
        json carts = json::array();  // carrier objects listed as the level's carts, in order
    };

    /// The standard level with a locked tower "T1" (two hidden heavy-metal pieces, one of scale 2) and a
    /// staircase "Stairs" leading to it.
    Player& StairLevel(const Setup& s) {
        // Written before the scene is loaded, so that the game starts with this amount.
        SecuredPrefs::SetInt("CurrentIron", s.iron);
        const std::string built = WriteFile("built.material.json", {{"shader", "Lit"}, {"color", {0.6, 0.5, 0.4, 1}}});
        const std::string piece =
            WriteFile("piece.template.json",
                      {{"name", "Piece"}, {"tag", "IronPiece"}, {"components", json::array({{{"type", "Iron"}}})}});
        // The flag's scale of 2 lets a test tell a return to the piece's own scale from a return
        // to 1.
        json tower = json::parse(R"({"name": "T1", "id": "t1", "position": [40, 0, 0],
            "components": [{"type": "Tower", "_towerId": 1, "heavyMetal": ["#flag", "#wall"]}],
            "children": [{"name": "Flag", "id": "flag", "scale": [2, 2, 2], "active": false},
                         {"name": "Wall", "id": "wall", "active": false}]})");
        json steps = json::array();
        json children = json::array();
        // Each step names itself as its obstacle and its mesh. Step i sits 0.4 * i up and 0.6 * i
        // along, so step 9 is at height 3.6 and depth 5.4.
        for (int i = 0; i < s.steps; ++i) {
            const std::string id = "step" + std::to_string(i);
            steps.push_back("#" + id);
            children.push_back(
                {{"name", "Step" + std::to_string(i)},
                 {"id", id},
                 {"position", {0.0f, 0.4f * static_cast<float>(i), 0.6f * static_cast<float>(i)}},
                 {"components",
                  json::array({{{"type", "StairSingle"}, {"_navMeshObstacle", "#" + id}, {"_mesh", "#" + id}},
                               {{"type", "NavMeshObstacle"}},
                               {{"type", "MeshRenderer"}, {"mesh", "Cube"}}})}});
        }
        // The label starts as "scene", so a test can tell whether the staircase has written to it
        // yet.
        children.push_back(json::parse(R"({"name": "Canvas", "id": "stairCanvas", "children": [
            {"name": "Price", "id": "stairPrice", "components": [{"type": "Text", "text": "scene"}]},
            {"name": "Fill", "id": "stairFill", "components": [{"type": "Image", "fillAmount": 0}]}]})"));
        // Save index 0 gives the key "Stairs0" that Saved() reads. The box is a trigger, the
        // collider through which the hero would walk in.
        json stair = {{"name", "Stairs"},
                      {"position", {10, 0, 0}},
                      {"components", json::array({{{"type", "Stair"},
                                                   {"_saveIndex", 0},
                                                   {"_price", s.price},
                                                   {"stairs", steps},
                                                   {"tower", "#t1"},
                                                   {"stairMaterial1", built},
                                                   {"stairMaterial2", built},
                                                   {"_canvas", "#stairCanvas"},
                                                   {"_priceText", "#stairPrice"},
                                                   {"_fillImage", "#stairFill"}},
                                                  {{"type", "BoxCollider"}, {"isTrigger", true}}})},
                      {"children", children}};
        LevelOptions o;
        o.gameManager = {{"_ironPerProduct", s.ironPerProduct}, {"_ironPrefabs", {piece}}, {"isCreative", s.creative}};
        json objects = json::array({tower, stair});
        json cartRefs = json::array();
        // The objects and the references are added in the same order, because the order of the
        // level's cart list decides which cart loses ore first.
        for (const json& cart : s.carts) {
            objects.push_back(cart);
            cartRefs.push_back("#" + cart["id"].get<std::string>());
        }
        return Begin(objects, o, cartRefs);
    }

    // These helpers look the object up at every call, so they stay right after a test loads
    // another level. A reference kept by a test belongs to the level it was taken from.
    Stair& Stairs() { return Get<Stair>("Stairs"); }
    Tower& T1() { return Get<Tower>("T1"); }
    std::string Label() { return Get<Text>("Stairs/Canvas/Price").text(); }
    float Ring() { return Get<Image>("Stairs/Canvas/Fill").fillAmount(); }
    bool CanvasShown() { return _scene->Find("Stairs/Canvas")->activeSelf(); }
    // "none" stands for a staircase that has saved no record.
    std::string Saved() { return SecuredPrefs::GetString("Stairs0", "none"); }

    // Only describes the cart: the carrier does not exist until the level is loaded, so the number
    // of items is noted in _fills for FillCarts(). Save indices start at 1.
    json Cart(const std::string& id, int items) {
        json cart = Carrier(id, 8, 8, {0, 0, 4}, {{"_saveIndex", ++_carts}});
        cart["id"] = id;
        cart["tag"] = "Cart";
        _fills.emplace_back(id, items);
        return cart;
    }
    /// Puts the items named with Cart() onto the carts.
    void FillCarts() {
        // Must run after StairLevel(), as it looks up the loaded carriers by name.
        for (const auto& [id, items] : _fills) Fill<Iron>(Get<ProductCarrier>(id), items);
    }

    // Not reset between the cases of a loop, so carts built later get save indices of their own:
    // four cases of two carts use 1 to 8.
    int _carts = 0;
    // A loop that builds new carts has to clear this list, or the carts would be filled for the
    // earlier cases too.
    std::vector<std::pair<std::string, int>> _fills;
};

TEST_F(StairTest, APaymentOfThirtyFiveOfAHundredOpensThreeStepsOneTenthApartHalfASecondLater) {
    // A step costs 100 / 10 = 10 iron, so 35 pays for three whole steps and the odd 5 opens
    // nothing.
    Player& hero = StairLevel({.price = 100, .steps = 10, .iron = 35});
    Stairs().PurchaseStairs(&hero);
    EXPECT_EQ(IronHeld(), 0) << "all the iron the hero holds";
    EXPECT_EQ(Stairs().purchase().paid, 35);
    EXPECT_EQ(Saved(), R"({"paid":35,"isUnlocked":false})") << "saved with the iron it took, before the steps open";

    struct Moment {
        float at;
        int built;
    };
    float now = 0.0f;
    // The times count from the payment. None is open at 0.55, one at 0.65, and one more at each
    // tenth after that; the check at 2.0 shows that no fourth step follows.
    for (Moment m :
         {Moment{0.25f, 0}, Moment{0.55f, 0}, Moment{0.65f, 1}, Moment{0.75f, 2}, Moment{0.85f, 3}, Moment{2.0f, 3}}) {
        SCOPED_TRACE(m.at);
        // Steps only the time since the previous moment: from 0.25 to 0.55 is 0.30 seconds.
        Seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(Stairs().BuiltSteps(), m.built);
        if (m.at == 0.25f) {
            // The label is still on its way from 100 down to the 65 left to pay, so it must lie
            // strictly between them.
            const int shown = std::stoi(Label());
            EXPECT_GT(shown, 65);
            EXPECT_LT(shown, 100);
        }
    }
    EXPECT_EQ(Label(), "65");
    EXPECT_FLOAT_EQ(Ring(), 0.35f);
    // With steps 0 to 2 built, the result is step 3, the first one not yet built. The conditional
    // keeps a missing object from being dereferenced.
    EXPECT_EQ(Stairs().GetLastStair(),
              _scene->Find("Stairs/Step3") ? &_scene->Find("Stairs/Step3")->transform() : nullptr);
    EXPECT_EQ(Saved(), R"({"paid":35,"isUnlocked":false})");
    EXPECT_FALSE(T1().isUnlocked());
    EXPECT_TRUE(CanvasShown());
    const MeshRenderer& step0 = Get<MeshRenderer>("Stairs/Step0");
    ASSERT_EQ(step0.sharedMaterials().size(), 2u);
    EXPECT_NE(step0.sharedMaterials()[0].Get(), nullptr) << "a built step wears the built materials";
    EXPECT_TRUE(Get<NavMeshObstacle>("Stairs/Step3").enabled()) << "step 3 is not paid for";
}

TEST_F(StairTest, APaidAmountTakesItsOreItemsOffTheCartsInListOrderFromTheTop) {
    struct Case {
        int iron;
        int ironPerProduct;
        int firstLeft;
        int secondLeft;
    };
    // Carts of 2 and 5 items. 35 iron at 10 per item is 3 items; 45 is 4; 1 at 1 per item is 1.
    for (Case c : {Case{35, 10, 0, 4}, Case{45, 10, 0, 3}, Case{1, 1, 1, 5}, Case{100, 1, 0, 0}}) {
        SCOPED_TRACE(c.iron);
        _fills.clear();
        Setup s{.price = 100, .steps = 10, .iron = c.iron, .ironPerProduct = c.ironPerProduct};
        s.carts = json::array({Cart("CartA", 2), Cart("CartB", 5)});
        Player& hero = StairLevel(s);
        FillCarts();
        // A Ref turns false when its object is destroyed, so it tells whether this very item
        // survived, which the stock count cannot.
        Ref<Product> bottomOfB = Get<ProductCarrier>("CartB").products()[0];
        Stairs().PurchaseStairs(&hero);
        EXPECT_EQ(Get<ProductCarrier>("CartA").GetCurrentStock(), c.firstLeft);
        EXPECT_EQ(Get<ProductCarrier>("CartB").GetCurrentStock(), c.secondLeft);
        // The stock is right immediately, but the item's destruction is checked only after a frame
        // has passed.
        Step();
        EXPECT_EQ(static_cast<bool>(bottomOfB), c.secondLeft > 0) << "the second cart loses its top items first";
    }
}

TEST_F(StairTest, AHeroWithoutIronChangesNothing) {
    Player& hero = StairLevel({.iron = 0});
    Stairs().PurchaseStairs(&hero);
    Seconds(1.0f);
    EXPECT_EQ(Stairs().purchase().paid, 0);
    EXPECT_EQ(Stairs().BuiltSteps(), 0);
    // Still the scene's own text, so the attempt did not even start a countdown.
    EXPECT_EQ(Label(), "scene");
    EXPECT_EQ(Saved(), "none");
}

TEST_F(StairTest, ARecordPaidPastALoweredPriceTakesNoIronAndGivesNone) {
    // A saved record from before the level's price came down: it loads as paid in full and complete, so
    // nothing is owed and nothing is asked for.
    SecuredPrefs::SetString("Stairs0", R"({"paid":80,"isUnlocked":false})");
    Player& hero = StairLevel({.price = 60, .steps = 10, .iron = 50});
    // Unclamped, the amount owed would be 60 - 80 = -20, and paying it would hand iron back.
    // Repeating the attempt shows that the balance of 50 does not drift either way.
    for (int attempt = 0; attempt < 3; ++attempt) Stairs().PurchaseStairs(&hero);
    Seconds(1.0f);
    EXPECT_EQ(IronHeld(), 50);
    // The default of -1 tells a missing key from a stored balance.
    EXPECT_EQ(SecuredPrefs::GetInt("CurrentIron", -1), 50);
    EXPECT_EQ(Stairs().purchase().paid, 60);
    EXPECT_TRUE(Stairs().purchase().isUnlocked);
}

TEST_F(StairTest, ThePaymentThatCompletesThePriceUnlocksAndOpensTheTower) {
    for (bool creative : {false, true}) {
        SCOPED_TRACE(creative ? "creative" : "play");
        // Clears the staircase record and tower flag of the first pass, so that the second does
        // not begin with everything bought.
        SecuredPrefs::DeleteAll();
        Player& hero = StairLevel({.price = 60, .steps = 10, .iron = 100, .creative = creative});
        GameObject& flag = *_scene->Find("T1/Flag");
        ASSERT_FALSE(flag.activeSelf()) << "a locked tower hides its heavy metal";
        // The hidden pieces finish the pop-in they started on the first frame, as in any real play.
        Seconds(1.0f);
        Stairs().PurchaseStairs(&hero);
        EXPECT_EQ(IronHeld(), 40) << "only the remainder is asked for";
        EXPECT_FALSE(T1().isUnlocked());
        // The payment alone does not unlock the tower, as checked just before; this wait takes the
        // test past the half second until the first piece lands.
        Seconds(0.6f);
        EXPECT_TRUE(T1().isUnlocked()) << "the first landing iron piece completes the record";
        EXPECT_TRUE(SecuredPrefs::GetBool("isUnlocked1", false));
        // Ten steps opening a tenth of a second apart need about another second after the first.
        Seconds(1.5f);
        EXPECT_EQ(Stairs().BuiltSteps(), 10);
        EXPECT_FALSE(CanvasShown());
        EXPECT_EQ(Saved(), R"({"paid":60,"isUnlocked":true})");
        EXPECT_EQ(flag.activeSelf(), !creative) << "heavy metal pops in outside creative mode only";
        if (!creative) {
            EXPECT_LT(Distance(flag.transform().localScale(), Vector3(2.0f)), 1e-4f) << "back at its own scale";
        }
    }
}

TEST_F(StairTest, LoadingARecordRebuildsWhatItPaidFor) {
    // A step costs 60 / 10 = 6 iron, so a record of 30 rebuilds five steps. The record of 12
    // marked complete rebuilds all ten, because the mark outweighs the amount.
    struct Case {
        const char* record;
        int built;
        bool unlocked;
        const char* label;
        bool towerSaved;  // the tower's own flag was saved with the record
    };
    // Numbers beyond 32 bits are refused (the scene's record stays); `paid` is brought into 0 .. the price; a
    // record at or past the price, or marked complete, completes the purchase.
    for (Case c : {Case{R"({"paid":60,"isUnlocked":true})", 10, true, "0", true},
                   Case{R"({"paid":30,"isUnlocked":false})", 5, false, "30", false},
                   Case{R"({"paid":99999999999,"isUnlocked":false})", 0, false, "60", false},
                   Case{R"({"paid":-20,"isUnlocked":false})", 0, false, "60", false},
                   Case{R"({"paid":75,"isUnlocked":false})", 10, true, "0", false},
                   Case{R"({"paid":12,"isUnlocked":true})", 10, true, "0", false}}) {
        SCOPED_TRACE(c.record);
        SecuredPrefs::SetString("Stairs0", c.record);
        // Only the first case has the tower's flag saved too. In the other completed cases the
        // tower must be unlocked from the staircase's record alone.
        if (c.towerSaved) SecuredPrefs::SetBool("isUnlocked1", true);
        StairLevel({.price = 60, .steps = 10});
        // Only the two frames run by Begin() have passed, too few for steps opening one by one.
        EXPECT_EQ(Stairs().BuiltSteps(), c.built) << "at once";
        EXPECT_EQ(Stairs().purchase().isUnlocked, c.unlocked);
        EXPECT_EQ(T1().isUnlocked(), c.unlocked);
        EXPECT_EQ(CanvasShown(), !c.unlocked);
        if (c.towerSaved) {
            GameObject& flag = *_scene->Find("T1/Flag");
            EXPECT_EQ(flag.activeSelf(), c.unlocked);
            // Full scale this soon after loading means that a tower saved as unlocked shows its
            // pieces without animating them.
            EXPECT_EQ(flag.transform().localScale(), Vector3(2.0f)) << "shown without a pop";
        }
        Seconds(0.6f);
        EXPECT_EQ(Label(), c.label) << "the label counted down from the full price";
        // Holds because each case ends on a whole number of steps: 30 of 60 paid is 5 of 10 steps,
        // a ring of 0.5.
        EXPECT_FLOAT_EQ(Ring(), c.built / 10.0f);
        // The next case may not set the tower's flag, so the one left by this case has to go.
        SecuredPrefs::DeleteAll();
    }
}

// Standing on without iron tries nothing new, but iron that arrives meanwhile is paid in at the next step.
TEST_F(StairTest, IronThatArrivesWhileTheHeroStandsThereIsPaidIn) {
    Player& hero = StairLevel({.price = 60, .iron = 0});
    Collider& heroBody = hero.gameObject().AddComponent<SphereCollider>();
    // The hero enters with nothing to pay, so the payment further down must come from the stay
    // callback.
    Stairs().OnTriggerEnter(heroBody);
    for (int step = 0; step < 3; ++step) Stairs().OnTriggerStay(heroBody);
    EXPECT_EQ(Stairs().purchase().paid, 0);
    Economy::Current()->IncreaseIron(1);
    // The amount is read back instead of being taken as 1, so the test does not depend on how much
    // iron one unit adds.
    const int32_t held = IronHeld();
    ASSERT_GT(held, 0);
    Stairs().OnTriggerStay(heroBody);
    EXPECT_EQ(Stairs().purchase().paid, held);
    EXPECT_EQ(IronHeld(), 0);
}

TEST_F(StairTest, OnlyTheHeroPaysAndAnUnlockedStaircaseLetsHimClimb) {
    Player& hero = StairLevel({.price = 60, .iron = 100});
    Collider& heroBody = hero.gameObject().AddComponent<SphereCollider>();
    // The stranger has a collider just like the hero's, so what tells them apart is whose body it
    // is.
    GameObject& stranger = _scene->CreateObject("Stranger");
    stranger.tag = "Enemy";
    Collider& strangerBody = stranger.AddComponent<SphereCollider>();

    Stairs().OnTriggerEnter(strangerBody);
    EXPECT_EQ(IronHeld(), 100);
    Stairs().OnTriggerEnter(heroBody);
    EXPECT_EQ(IronHeld(), 40);
    EXPECT_FALSE(hero.IsClimbingStairs()) << "paying is not climbing";
    // The purchase is complete only when iron has landed, so the climbing part has to wait for it.
    Seconds(2.0f);
    ASSERT_TRUE(Stairs().purchase().isUnlocked);

    // Leaving first ends the visit that paid. The stay callback alone must then start the climb,
    // and the second exit must end it.
    Stairs().OnTriggerExit(heroBody);
    Stairs().OnTriggerStay(heroBody);
    EXPECT_TRUE(hero.IsClimbingStairs());
    Stairs().OnTriggerExit(heroBody);
    EXPECT_FALSE(hero.IsClimbingStairs());
}

TEST_F(StairTest, WalkingInWhileRidingSendsTheCartHomeAndEndsTheRide) {
    Setup s{.iron = 0};
    s.carts = json::array({Cart("Ride", 3)});
    Player& hero = StairLevel(s);
    FillCarts();
    ProductCarrier& cart = Get<ProductCarrier>("Ride");
    // Sets up the state of a ride by hand: hero and cart refer to each other, and the cart is not
    // free for use.
    hero.cart = &cart;
    hero.isRidingCart = true;
    cart.SetCanUse(false);
    // With true the cart keeps its place in the world when it becomes the hero's child. Moving the
    // hero on the next line then carries it away from its start, so there is a way home to check.
    cart.transform().SetParent(&hero.transform(), true);
    hero.transform().SetPosition({6, 0, 6});

    Stairs().OnTriggerEnter(hero.gameObject().AddComponent<SphereCollider>());
    EXPECT_FALSE(hero.isRidingCart);
    EXPECT_EQ(hero.cart.Get(), nullptr);
    // The ride ends at once, but the cart needs time to travel back before it can be used again.
    Seconds(4.0f);
    EXPECT_TRUE(cart.CanUse()) << "the cart is home again";
    EXPECT_LT(Distance(cart.transform().position(), cart.startPosition()), 1e-3f);
}

// The staircase to T1 as the first level ships it: once built, every navigation agent (the hero, helpers and
// enemies share the level's surface) walks from the ground up onto the tower top; unbuilt steps block the way.
class ShippedStairTest : public ProductionTest {
protected:
    /// Loads level 1 with the first `built` steps of the T1 staircase paid for, and plans a path from the
    /// ground at its foot to the middle of T1's top.
    NavMeshPath PathUp(int built) {
        // Each step of this staircase costs 6 iron, so 5 steps are saved as 30 and 10 as 60. The
        // mark stays false even at 60, since a record that reaches the price completes by itself.
        // For 0 no record is written.
        if (built > 0) {
            SecuredPrefs::SetString("Stairs0", "{\"paid\":" + std::to_string(built * 6) + ",\"isUnlocked\":false}");
        }
        // The staircase shows once the tutorial is over.
        for (int step = 0; step < 9; ++step) SecuredPrefs::SetBool("Tutorial" + std::to_string(step), true);
        // Created only after the records are saved, because the staircase rebuilds its steps from
        // them at load.
        _scene = std::make_unique<Scene>("level1");
        LoadResult loaded = SceneLoader::LoadScene("levels/level1.scene.json", *_scene);
        EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
        Step(2);
        // Confirms that the saved amount gave the intended number of steps, without which the path
        // would prove nothing.
        EXPECT_EQ(Get<Stair>("Level/StairsT1").BuiltSteps(), built);
        NavMeshSurface* surface = Get<LevelManager>("Managers").navMeshSurface.Get();
        NavMeshPath path;
        // Without a surface the path stays empty, and the caller's check for corners fails the
        // test.
        if (surface) surface->CalculatePath({20.0f, 0.0f, -1.0f}, {40.0f, 8.0f, 0.0f}, path);
        return path;
    }
};

TEST_F(ShippedStairTest, BuiltStepsLeadFromTheGroundOntoTheTowerTopAndUnbuiltOnesBlock) {
    struct Case {
        int built;
        bool reachesTop;
    };
    for (Case c : {Case{10, true}, Case{5, false}, Case{0, false}}) {
        SCOPED_TRACE(c.built);
        const NavMeshPath path = PathUp(c.built);
        // Reading the last corner of an empty list would be undefined, so the test must stop here.
        ASSERT_FALSE(path.corners.empty());
        const Vector3 end = path.corners.back();
        if (c.reachesTop) {
            EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
            EXPECT_NEAR(end.y, 8.0f, 0.3f);
            EXPECT_LT(Distance(end, Vector3(40.0f, 8.0f, 0.0f)), 0.5f);
        } else {
            EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
            // A partial path may end on the highest step it can reach: five built steps allow up
            // to 8 * 5 / 10 + 0.5 = 4.5, none allows 0.5.
            EXPECT_LT(end.y, 8.0f * static_cast<float>(c.built) / 10.0f + 0.5f) << "no higher than the built steps";
        }
        // The next case needs a fresh scene and no saved record, or the steps built here would
        // still be there.
        _scene.reset();
        SecuredPrefs::DeleteAll();
    }
}

// Adds nothing to the fixture. These tests call the tower directly, without any payment, and get a
// suite name of their own.
class TowerOpeningTest : public StairTest {};

TEST_F(TowerOpeningTest, APopInOvershootsByATenthThenSettles) {
    StairLevel({});
    // Lets the pop-in begun on the first frame finish, so that it does not disturb the scales
    // measured below.
    Seconds(1.0f);
    GameObject& flag = *_scene->Find("T1/Flag");
    T1().Open();
    EXPECT_TRUE(flag.activeSelf());
    // The piece is active straight away but starts at scale zero, and grows only as frames are
    // stepped.
    EXPECT_EQ(flag.transform().localScale(), vec3::zero);
    Seconds(0.5f);
    // The peak is 0.1 above the piece's own scale of 2, which is 2.1. After 0.65 seconds in all it
    // is back at 2.
    EXPECT_LT(Distance(flag.transform().localScale(), Vector3(2.1f)), 0.02f);
    Seconds(0.15f);
    EXPECT_LT(Distance(flag.transform().localScale(), Vector3(2.0f)), 1e-4f);
}

TEST_F(TowerOpeningTest, OpeningLeavesShownPiecesAloneAndClosingHidesAll) {
    StairLevel({});
    GameObject& flag = *_scene->Find("T1/Flag");
    GameObject& wall = *_scene->Find("T1/Wall");
    // The wall is shown by hand at a scale of 3, a value that a pop starting from zero would
    // visibly change.
    wall.SetActive(true);
    wall.transform().SetLocalScale(Vector3(3.0f));
    T1().Open();
    EXPECT_EQ(wall.transform().localScale(), Vector3(3.0f)) << "no pop for a shown piece";
    // Closing has to hide the wall as well, although it was not the tower that showed it.
    T1().Close();
    EXPECT_FALSE(flag.activeSelf());
    EXPECT_FALSE(wall.activeSelf());
    // No frame is stepped before the checks, so both pieces have to be active when the call
    // returns.
    T1().OpenInstant();
    EXPECT_TRUE(flag.activeSelf());
    EXPECT_TRUE(wall.activeSelf());
}

TEST_F(TowerOpeningTest, UnlockingSavesTheFlagUnderItsId) {
    StairLevel({});
    EXPECT_EQ(T1().UnlockedKey(), "isUnlocked1");
    // The key must not exist beforehand, so that the flag found below was written by the unlocking
    // and not by loading the level.
    EXPECT_FALSE(SecuredPrefs::HasKey("isUnlocked1"));
    T1().UnlockTower();
    EXPECT_TRUE(SecuredPrefs::GetBool("isUnlocked1", false));
}

}  // namespace
}  // namespace ik::test
