// The HUD: the money and iron read-outs, the four upgrade panels (one at a time) with their prices, faces and
// level texts, and the fail screen's countdown that respawns the hero.
#include "game/UIManager.h"

#include "characters/Player.h"
#include "engine/scene/Asset.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "production/ProductCarrier.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

// Reads the texts, visibility and sprites of a HUD after changing money, upgrade levels or the
// hero's life. SetUp writes the two button sprites; HudLevel then wires a full HUD, a cart and the
// upgrade areas into the fixture's level, loads it and runs two frames. Saved money and levels
// must be written before HudLevel, and calling it again in the same test acts as a new start on
// the same save. Results are read back through TextAt, Shown and OnFace.
class UIManagerTest : public GameTest {
protected:
    /// One panel's five elements under "HUD/<Group>Pop".
    static json Panel(const std::string& group) {
        const std::string g = group;
        // The group prefixes every id, so four panels can share one HUD, while the child names
        // stay alike and give paths such as "cartPop/Price". The panel starts hidden, so a test
        // that finds it shown knows it was opened.
        return {{"name", g + "Pop"},
                {"id", g + "Pop"},
                {"active", false},
                {"children",
                 json::array(
                     {{{"name", "Button"}, {"id", g + "Button"}, {"components", json::array({{{"type", "Image"}}})}},
                      {{"name", "Price"}, {"id", g + "Price"}, {"components", json::array({{{"type", "Text"}}})}},
                      {{"name", "Level"}, {"id", g + "Level"}, {"components", json::array({{{"type", "Text"}}})}},
                      {{"name", "Arrow"}, {"id", g + "Arrow"}},
                      {{"name", "Next"}, {"id", g + "Next"}, {"components", json::array({{{"type", "Text"}}})}}})}};
    }

    /// The standard level with a HUD wired in full, a cart with the given prices (capacities 4 per level) and its
    /// upgrade area, and `heroAreas` hero upgrade areas; the hero's stack prices are `heroPrices`.
    void HudLevel(json cartPrices = {0, 60, 150}, json heroPrices = {0, 50, 120}, int heroAreas = 1) {
        LevelOptions o;
        json capacities = json::array();
        // One capacity per price, as the two lists describe the same levels: three prices give 4,
        // 6 and 8.
        for (std::size_t i = 0; i < heroPrices.size(); ++i) capacities.push_back(4 + 2 * static_cast<int>(i));
        o.player = {{"_stackUpgrades", capacities}, {"_stackUpgradePrices", heroPrices}};
        o.playerUpgradeAreas = heroAreas;
        json level = LevelJson(o);
        json ui = {{"type", "UIManager"},    {"_home", "#home"},           {"_joystick", "#joystick"},
                   {"_fail", "#fail"},       {"_counterText", "#counter"}, {"_circleFill", "#circle"},
                   {"_moneyText", "#money"}, {"_ironText", "#iron"},       {"_buttonOnImage", _on},
                   {"_buttonOffImage", _off}};
        // Home and Fail start hidden, so that seeing them later proves the manager showed them.
        json hud = json::parse(R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "Home", "id": "home", "active": false},
            {"name": "Joystick", "id": "joystick", "components": [{"type": "OnScreenJoystick"}]},
            {"name": "Money", "id": "money", "components": [{"type": "Text"}]},
            {"name": "Iron", "id": "iron", "components": [{"type": "Text"}]},
            {"name": "Fail", "id": "fail", "active": false, "children": [
              {"name": "Counter", "id": "counter", "components": [{"type": "Text"}]},
              {"name": "Circle", "id": "circle", "components": [{"type": "Image", "fillAmount": 1}]}]}]})");
        // The first name of a pair builds the ids, the second the manager's fields: "_cart" yields
        // "_cartUpgradeButton", which is set to "#cartButton".
        for (const auto& [group, field] : {std::pair{"cart", "_cart"}, std::pair{"bulletMachine", "_bulletMachine"},
                                           std::pair{"mountedGun", "_mountedGun"}, std::pair{"player", "_player"}}) {
            hud["children"].push_back(Panel(group));
            const std::string f = field;
            ui[f + "Pop"] = std::string("#") + group + "Pop";
            ui[f + "UpgradeButton"] = std::string("#") + group + "Button";
            ui[f + "UpgradeButtonText"] = std::string("#") + group + "Price";
            ui[f + "UpgradeCurrentLevelText"] = std::string("#") + group + "Level";
            ui[f + "UpgradeArrow"] = std::string("#") + group + "Arrow";
            ui[f + "UpgradeNextLevelText"] = std::string("#") + group + "Next";
        }
        // Replaces the fixture's plain manager, and below its HUD object, in place. Their
        // positions in the lists, and with them the order of creation, stay as they were.
        for (auto& c : level["objects"][0]["components"]) {
            if (c["type"] == "UIManager") c = ui;
        }
        for (auto& object : level["objects"]) {
            if (object["name"] == "HUD") object = hud;
        }
        json capacity = json::array();
        // Every cart level holds 4, so the levels differ in price alone; the list must be as long
        // as the prices.
        for (std::size_t i = 0; i < cartPrices.size(); ++i) capacity.push_back(4);
        level["objects"].push_back({{"name", "Cart"},
                                    {"components", json::array({{{"type", "ProductCarrier"},
                                                                 {"carrierType", "ironCart"},
                                                                 {"_upgrades", capacity},
                                                                 {"_upgradePrices", cartPrices},
                                                                 {"_upgradeArea", "#cartArea"}}})}});
        level["objects"].push_back(
            {{"name", "CartArea"}, {"id", "cartArea"}, {"components", json::array({{{"type", "InteractionArea"}}})}});
        Load(level);
        Step(2);
    }

    // The files have to exist before a test calls HudLevel, which puts their paths into the
    // manager's two button fields.
    void SetUp() override {
        GameTest::SetUp();
        _on = WriteFile("on.sprite.json", {{"shape", "Rectangle"}, {"size", {8, 8}}});
        _off = WriteFile("off.sprite.json", {{"shape", "Circle"}, {"size", {8, 8}}});
    }

    UIManager& Ui() { return *UIManager::instance.Get(); }
    std::string TextAt(const std::string& path) { return Get<Text>("HUD/" + path).text(); }
    bool Shown(const std::string& path) { return _scene->Find("HUD/" + path)->activeSelf(); }
    // Loads the "on" sprite again by its path and compares it with what the button shows. False
    // means only that some other sprite is set, not that it is the "off" one.
    bool OnFace(const std::string& group) {
        LoadContext ctx;
        return Get<Image>("HUD/" + group + "Pop/Button").sprite() == Assets::Load<Sprite>(_on, ctx);
    }
    ProductCarrier& Cart() { return Get<ProductCarrier>("Cart"); }

    // Rounds to the nearest frame count, as the division may come out slightly below a whole
    // number and a plain cast would then lose a frame.
    void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    std::string _on, _off;
};

TEST_F(UIManagerTest, ReadOutsAreADollarAndDigitsForMoneyAndDigitsForIron) {
    struct Case {
        int money, iron;
        const char* moneyText;
        const char* ironText;
    };
    // The large amounts also show that no thousands separators appear and nothing is shortened:
    // 1250 is "$1250".
    for (Case c : {Case{0, 0, "$0", "0"}, Case{1250, 37, "$1250", "37"}, Case{1000000, 12345, "$1000000", "12345"}}) {
        SCOPED_TRACE(c.moneyText);
        SecuredPrefs::SetInt("CurrentMoney", c.money);
        SecuredPrefs::SetInt("CurrentIron", c.iron);
        HudLevel();
        EXPECT_EQ(TextAt("Money"), c.moneyText);
        EXPECT_EQ(TextAt("Iron"), c.ironText);
        EXPECT_TRUE(Shown("Home"));
    }
    // Goes on from the last case's level with its 1000000. There is no Step before the check, so
    // the text has to change within the call.
    GameManager::instance->IncreaseMoney(2);
    EXPECT_EQ(TextAt("Money"), "$1000010") << "at once, two notes of 5";
}

TEST_F(UIManagerTest, OnePanelAtATime) {
    HudLevel();
    Ui().OnBulletUpgrade();
    EXPECT_TRUE(Shown("bulletMachinePop"));
    Ui().OnCartUpgrade();
    EXPECT_TRUE(Shown("cartPop"));
    EXPECT_FALSE(Shown("bulletMachinePop"));
    EXPECT_FALSE(Shown("mountedGunPop"));
    EXPECT_FALSE(Shown("playerPop"));

    // The same panel, now opened through the carrier, which also makes itself the current one.
    // PopExit has to undo both, or a later purchase could still refer to this cart.
    Cart().UpgradeCartPop();
    EXPECT_TRUE(Shown("cartPop"));
    EXPECT_EQ(GameManager::instance->currentProductCarrier.Get(), &Cart());
    Cart().PopExit();
    EXPECT_FALSE(Shown("cartPop"));
    EXPECT_EQ(GameManager::instance->currentProductCarrier.Get(), nullptr);
}

TEST_F(UIManagerTest, ACarrierPanelShowsItsPriceFreeOrMax) {
    struct Case {
        int level;
        int money;
        const char* price;
        bool onFace;
    };
    // With prices 0, 0 and 150, a carrier at level n is offered entry n + 1: level 0 gets the free
    // one, level 1 the 150, and level 2 has none left. Exactly 150 is enough to buy, and at the
    // maximum even 1000 leaves the button off.
    for (Case c : {Case{0, 0, "Free", true}, Case{1, 100, "$150", false}, Case{1, 150, "$150", true},
                   Case{2, 1000, "Max", false}}) {
        SCOPED_TRACE(c.price);
        SecuredPrefs::SetInt("CurrentMoney", c.money);
        SecuredPrefs::SetInt("Carrier0", c.level);
        HudLevel({0, 0, 150});
        Cart().UpgradeCartPop();
        Step();
        EXPECT_EQ(TextAt("cartPop/Price"), c.price);
        EXPECT_EQ(OnFace("cart"), c.onFace);
        EXPECT_EQ(TextAt("cartPop/Level"), std::to_string(c.level + 1));
        const bool max = std::string(c.price) == "Max";
        // At the maximum the next level's text is hidden, so its content is left open.
        if (!max) {
            EXPECT_EQ(TextAt("cartPop/Next"), std::to_string(c.level + 2));
        }
        EXPECT_EQ(Shown("cartPop/Level"), !max);
        EXPECT_EQ(Shown("cartPop/Arrow"), !max);
        EXPECT_EQ(Shown("cartPop/Next"), !max);
        EXPECT_EQ(_scene->Find("CartArea") == nullptr, max) << "a carrier with nothing to sell loses its area";
    }
}

TEST_F(UIManagerTest, TheHeroPanelShowsAZeroPriceAsDollarsAndDropsTheHeroAreasAtMax) {
    HudLevel({0, 60}, {0, 0, 120}, 2);
    Ui().UpgradePlayerPop();
    EXPECT_TRUE(Shown("playerPop"));
    EXPECT_EQ(TextAt("playerPop/Price"), "$0") << "no Free label on the hero panel";
    EXPECT_TRUE(OnFace("player"));

    // The first upgrade costs 0 and goes through without money. The panel moves on to the next
    // price, 120, without a frame in between.
    GameManager::instance->UpgradePlayerStack();
    EXPECT_EQ(TextAt("playerPop/Price"), "$120");
    EXPECT_FALSE(OnFace("player")) << "no money";
    // Starts again from a save with level 1 and 200 in money, enough for the 120 of the last
    // level.
    SecuredPrefs::SetInt("CurrentMoney", 200);
    SecuredPrefs::SetInt("PlayerStack", 1);
    HudLevel({0, 60}, {0, 0, 120}, 2);
    // Makes sure the areas exist before the last purchase, so that finding none afterwards is the
    // purchase's doing.
    ASSERT_NE(_scene->Find("Level/Upgrade0"), nullptr);
    Ui().UpgradePlayerPop();
    EXPECT_TRUE(OnFace("player")) << "200 buys the last level";
    GameManager::instance->UpgradePlayerStack();
    Step();
    EXPECT_EQ(TextAt("playerPop/Price"), "Max");
    EXPECT_FALSE(OnFace("player"));
    EXPECT_FALSE(Shown("playerPop/Arrow"));
    EXPECT_EQ(_scene->Find("Level/Upgrade0"), nullptr);
    EXPECT_EQ(_scene->Find("Level/Upgrade1"), nullptr);
}

TEST_F(UIManagerTest, TheFailCountdownEndsOnOneWithAnEmptyRingAndRunsInFullAgainAfterARespawn) {
    HudLevel();
    Player& hero = *GameManager::instance->player();
    // The second death shows that the countdown starts from the full time again and keeps nothing
    // of the first.
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        // Away from the start point, so that the distance check at the end can tell a respawn from
        // a hero who stayed put.
        hero.transform().SetPosition({5, 0, 5});
        hero.Death();
        EXPECT_TRUE(Shown("Fail"));
        EXPECT_FALSE(Shown("Joystick"));
        Seconds(0.2f);
        EXPECT_EQ(TextAt("Fail/Counter"), "3");
        std::string lastCounter;
        float lastRing = -1.0f;
        float elapsed = 0.2f;
        // The limit of 4 seconds ends the loop even if the screen does not close. The elapsed time
        // then misses the 3 seconds expected below, so the test fails instead of hanging.
        while (Shown("Fail") && elapsed < 4.0f) {
            // Noted before each Step, so after the loop these are the values of the last frame
            // with the screen still open: the counter ends on 1, and the ring was nearly empty
            // before its final 0.
            lastCounter = TextAt("Fail/Counter");
            lastRing = Get<Image>("HUD/Fail/Circle").fillAmount();
            Step();
            elapsed += kFrame;
        }
        // Starts from the 0.2 seconds already stepped, so the sum covers the whole time since the
        // death.
        EXPECT_NEAR(elapsed, 3.0f, 0.05f) << "a full three seconds each time";
        EXPECT_EQ(TextAt("Fail/Counter"), "1");
        EXPECT_FLOAT_EQ(Get<Image>("HUD/Fail/Circle").fillAmount(), 0.0f) << "the last update empties the ring";
        EXPECT_EQ(lastCounter, "1");
        EXPECT_LT(lastRing, 0.01f);
        EXPECT_TRUE(Shown("Joystick"));
        EXPECT_FALSE(hero.isDeath());
        EXPECT_LT(Distance(hero.transform().position(), vec3::zero), 0.01f) << "back at the start point";
        // The timer is full again right after the respawn, which is what gives the next death its
        // whole countdown.
        EXPECT_FLOAT_EQ(Ui().respawnTimer(), UIManager::kRespawnSeconds);
    }
}

}  // namespace
}  // namespace ik::test
