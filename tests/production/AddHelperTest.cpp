// Helper stations: money paid in instalments at each full stand-still ring, the labels counting down and the
// progress ring growing, the record saved, the helper hired when the last notes land, and hired again from a
// saved record at every start.
#include "production/AddHelper.h"

#include "characters/Helper.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/production/ProductionTestFixture.h"

namespace ik::test {
namespace {

class AddHelperTest : public ProductionTest {
protected:
    // The defaults describe a hero without money and a price of 100. Each test names just the
    // fields that matter to it.
    struct Setup {
        int money = 0;
        int price = 100;
        const char* task = "Digger";
        // Null means that no record is written, which is not the same as a record with nothing
        // paid.
        const char* saved = nullptr;  // a saved record
    };

    /// The standard level with a station "Station" (save index 0, ring of 1 s) whose helper's home is
    /// "HelperHome", and a gun "Gun" with its use point for a gunner's task.
    void StationLevel(const Setup& s) {
        // Money and record are stored before Begin, because the level reads them as it starts.
        SecuredPrefs::SetInt("CurrentMoney", s.money);
        if (s.saved) SecuredPrefs::SetString("InteractionArea0", s.saved);
        // The notes that fly at a payment are made from this template, and the tests count them by
        // its tag.
        const std::string coin =
            WriteFile("coin.template.json",
                      {{"name", "Coin"}, {"tag", "Coin"}, {"components", json::array({{{"type", "Money"}}})}});
        json station = json::parse(R"({"name": "Station", "id": "station", "position": [6, 0, 0],
            "components": [
              {"type": "AddHelper", "_saveIndex": 0, "_duration": 1, "_fillImageGround": "#ground",
               "_collider": "#station", "_model": "#stationModel", "_canvas": "#canvas", "_priceText": "#price",
               "_priceText2": "#price2", "_fillImage": "#progress", "_main": "#gun", "_target": "#gun",
               "_startPosition": "#home"},
              {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}],
            "children": [
              {"name": "Model", "id": "stationModel", "children": [
                {"name": "Ground", "id": "ground", "components": [{"type": "Image", "fillAmount": 0}]}]},
              {"name": "Canvas", "id": "canvas", "position": [0, 2, 0], "children": [
                {"name": "Price", "id": "price", "components": [{"type": "Text", "text": "scene"}]},
                {"name": "Price2", "id": "price2", "components": [{"type": "Text", "text": "scene"}]},
                {"name": "Progress", "id": "progress", "components": [{"type": "Image", "fillAmount": 0}]}]}]})");
        // The values that vary between tests are filled in here. Index 0 is the AddHelper
        // component, so it has to stay first in the list above.
        station["components"][0]["_price"] = s.price;
        station["components"][0]["_targetTask"] = s.task;
        station["components"][0]["_helperPrefab"] = HelperTemplate();
        // The home is turned by 90 degrees and the gun's use point by 180, so a helper that took
        // its position but not its rotation from the spawn point would be noticed.
        json home =
            json::parse(R"({"name": "HelperHome", "id": "home", "position": [3, 0, 5], "rotation": [0, 90, 0]})");
        json gun = json::parse(R"({"name": "Gun", "id": "gun", "position": [-5, 0, -5],
            "components": [{"type": "MountedGun", "_usePoint": "#usePoint"}],
            "children": [{"name": "UsePoint", "id": "usePoint", "position": [0, 0, -1], "rotation": [0, 180, 0]}]})");
        LevelOptions o;
        o.gameManager = {{"_moneyPrefab", coin}};
        Begin(json::array({station, home, gun}), o);
    }

    // Looks the station up afresh at each call and returns null once it is gone, so the tests hold
    // no pointer to a destroyed object.
    AddHelper* Station() {
        GameObject* object = _scene->Find("Station");
        return object ? object->GetComponent<AddHelper>() : nullptr;
    }
    std::string Label(const char* name) { return Get<Text>(std::string("Station/Canvas/") + name).text(); }
    float Progress() { return Get<Image>("Station/Canvas/Progress").fillAmount(); }
    std::vector<GameObject*> Helpers() { return _scene->FindGameObjectsWithTag("Helper"); }
    int Money() { return GameManager::instance->GetCurrentMoney(); }
    // The fallback "none" tells a missing record apart from a stored one.
    std::string Saved() { return SecuredPrefs::GetString("InteractionArea0", "none"); }

    /// Stands still until the ring is full and the payment is made.
    void StandUntilPaid() {
        // The stay is started by a direct call, so the hero does not have to walk to the station.
        // The payment is recognised by its record appearing, which means the level must start
        // without one.
        Station()->OnInteractionStart();
        Seconds(1.0f);
        // A few extra steps absorb rounding at the end of the 1 s ring. The loop stops as soon as
        // the record exists or the station is gone.
        for (int i = 0; i < 10 && Station() && !SecuredPrefs::HasKey("InteractionArea0"); ++i) Step();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(SecuredPrefs::HasKey("InteractionArea0")) << "the ring filled and paid";
    }
};

TEST_F(AddHelperTest, ThirtyMoneyAtAHundredPaysThirtyAndCountsTheLabelsDownToSeventy) {
    StationLevel({.money = 30, .price = 100});
    StandUntilPaid();
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Station()->purchase().paid, 30);
    // The record is written at the payment, before the labels have finished counting.
    EXPECT_EQ(Saved(), R"({"paid":30,"isUnlocked":false})");
    EXPECT_EQ(_scene->FindGameObjectsWithTag("Coin").size(), 1u);

    Seconds(0.25f);
    // The leading dollar sign is cut off before the number is read. The label must be strictly
    // between the old 100 and the new 70, which shows that it counts instead of jumping.
    const int halfway = std::stoi(Label("Price").substr(1));
    EXPECT_GT(halfway, 70);
    EXPECT_LT(halfway, 100);
    EXPECT_GT(Progress(), 0.0f);
    EXPECT_LT(Progress(), 0.3f);
    Seconds(0.3f);
    EXPECT_EQ(Label("Price"), "$70");
    EXPECT_EQ(Label("Price2"), "$70");
    // The ring shows the share that is paid: 30 / 100 = 0.3.
    EXPECT_FLOAT_EQ(Progress(), 0.3f);

    Seconds(2.0f);
    EXPECT_EQ(Station()->purchase().paid, 30) << "one payment per stay";
    EXPECT_TRUE(Helpers().empty());
}

TEST_F(AddHelperTest, AHeroWithoutMoneyPaysNothingAndNoNoteFlies) {
    StationLevel({.money = 0, .price = 100});
    StandUntilPaid();
    // The ring still fills and a record is still saved with nothing paid, which is what
    // StandUntilPaid waits for.
    EXPECT_EQ(Saved(), R"({"paid":0,"isUnlocked":false})");
    EXPECT_TRUE(_scene->FindGameObjectsWithTag("Coin").empty());
    Seconds(1.0f);
    // The label no longer shows the text from the scene but the full price still owed.
    EXPECT_EQ(Label("Price"), "$100");
    EXPECT_TRUE(Helpers().empty());
}

TEST_F(AddHelperTest, TheHelperAppearsWhenTheLastNotesLandAndOnlyOnce) {
    StationLevel({.money = 260, .price = 250});
    StandUntilPaid();
    // The payment stops at the price: 250 of the 260 are taken and 10 stay with the hero.
    EXPECT_EQ(Money(), 10);
    EXPECT_EQ(_scene->FindGameObjectsWithTag("Coin").size(), 2u);
    EXPECT_TRUE(Helpers().empty()) << "not at the payment";
    Seconds(0.3f);
    EXPECT_TRUE(Helpers().empty()) << "the notes are still in the air";
    // By 0.7 s after the payment both notes have landed. Each landing could ask for the helper, so
    // the count of one also shows that the second request is ignored.
    Seconds(0.4f);
    ASSERT_EQ(Helpers().size(), 1u) << "both notes landed; the second creates nothing";
    EXPECT_EQ(Station(), nullptr) << "the station is gone";
    // The unlocked mark is stored with the hiring, not with the payment.
    EXPECT_EQ(Saved(), R"({"paid":250,"isUnlocked":true})");
    Helper* helper = Helpers()[0]->GetComponent<Helper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->task(), Helper::Tasks::Digger);
    EXPECT_EQ(&Helpers()[0]->transform().parent()->gameObject(), _scene->Find("Level")) << "a child of the level";
}

TEST_F(AddHelperTest, NewHelperASecondTimeCreatesNothing) {
    StationLevel({.price = 100});
    AddHelper& station = *Station();
    // Both calls come within one frame, before the station has had a step in which to disappear,
    // so the second must be refused by the station's own state.
    station.NewHelper(Helper::Tasks::Digger, nullptr, nullptr);
    station.NewHelper(Helper::Tasks::Digger, nullptr, nullptr);
    Step();
    EXPECT_EQ(Helpers().size(), 1u);
}

TEST_F(AddHelperTest, AGunnerIsCreatedAtTheGunsUsePointAndEveryOtherTaskAtTheStartPosition) {
    struct Case {
        const char* task;
        const char* spawn;
    };
    for (Case c : {Case{"MountedGunShooter", "Gun/UsePoint"}, Case{"Digger", "HelperHome"},
                   Case{"BulletCarrier", "HelperHome"}}) {
        SCOPED_TRACE(c.task);
        // The level is built anew for each task with a fully paid record, so the helper is there
        // right after the start and nobody has to stand or pay.
        StationLevel({.price = 100, .task = c.task, .saved = R"({"paid":100,"isUnlocked":true})"});
        ASSERT_EQ(Helpers().size(), 1u);
        const Transform& spawn = _scene->Find(c.spawn)->transform();
        const Transform& helper = Helpers()[0]->transform();
        EXPECT_LT(Distance(helper.position(), spawn.position()), 0.01f);
        EXPECT_EQ(helper.rotation(), spawn.rotation());
        // The gunner appears at the gun but keeps the station's start position as its home, so the
        // spawn point and the home are two separate values.
        EXPECT_EQ(Helpers()[0]->GetComponent<Helper>()->startPosition(),
                  _scene->Find("HelperHome")->transform().position())
            << "home is the station's start position for every task";
    }
}

TEST_F(AddHelperTest, ASavedRecordIsShownAndAPaidOneHiresAtStart) {
    struct Case {
        const char* saved;
        bool hired;
        // Null where a helper is hired, because the station and its labels are gone by then.
        const char* label;
    };
    for (Case c : {Case{R"({"paid":40,"isUnlocked":false})", false, "$60"},
                   Case{R"({"paid":100,"isUnlocked":true})", true, nullptr},
                   // The game closed while the last notes flew: the money paid still hires.
                   Case{R"({"paid":100,"isUnlocked":false})", true, nullptr}}) {
        SCOPED_TRACE(c.saved);
        StationLevel({.price = 100, .saved = c.saved});
        // 0.6 s is longer than the labels and the ring need to reach their values.
        Seconds(0.6f);
        EXPECT_EQ(Helpers().size(), c.hired ? 1u : 0u);
        EXPECT_EQ(Station() == nullptr, c.hired);
        if (c.hired) {
            // The third case starts with the unlocked mark missing, so here the record must have
            // been corrected as the helper was hired.
            EXPECT_EQ(Saved(), R"({"paid":100,"isUnlocked":true})");
        }
        if (c.label) {
            EXPECT_EQ(Label("Price"), c.label);
            // 40 of 100 paid leaves 60 on the label and fills 0.4 of the ring.
            EXPECT_FLOAT_EQ(Progress(), 0.4f);
        }
    }
}

TEST_F(AddHelperTest, WithoutASavedRecordTheSceneValuesStay) {
    StationLevel({.price = 100});
    Seconds(0.6f);
    // The label keeps the text from the level's data, since without a record there is no paid
    // amount to show.
    EXPECT_EQ(Label("Price"), "scene");
    // Starting the level does not write a record by itself; that is left to the first payment.
    EXPECT_FALSE(SecuredPrefs::HasKey("InteractionArea0"));
    EXPECT_EQ(Station()->SaveKey(), "InteractionArea0");
}

// With a price of 0 the debt is settled by paying nothing. No note is in the air to wait for, so
// the helper must come with the ring and not with a landing.
TEST_F(AddHelperTest, AFreeStationHiresAtItsFirstFullRing) {
    StationLevel({.money = 0, .price = 0});
    StandUntilPaid();
    Step();
    EXPECT_EQ(Helpers().size(), 1u);
}

}  // namespace
}  // namespace ik::test
