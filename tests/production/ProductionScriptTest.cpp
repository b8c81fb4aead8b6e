// Level 1 played by the ironkeep executable under the input scripts of scripts/: the production chain from
// the ore to the gun tray, and a staircase bought with iron.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Result = ik::test::CommandResult;

// Drives the ironkeep command line and judges it by the JSON report it prints and by the values it
// leaves in a data folder. A test seeds saved values where it needs them, plays a scene for a
// fixed number of seconds, reads the report, and then asks for single saved values through further
// commands. That data folder is what carries state from one command to the next, so seeding has to
// come before the run and reading after it. The last test writes small scenes of its own to check
// how a carrier type is read.
Result Ironkeep(const std::string& arguments) { return ik::test::RunIronkeep(ik::test::Words(arguments)); }

class ProductionScriptTest : public ::testing::Test {
protected:
    /// Plays a script for `seconds` on level 1 and returns the report.
    nlohmann::json Play(const std::string& script, double seconds) {
        // std::to_string writes a double with six decimals, so 21.0 reaches the command line as
        // "21.000000".
        Result r =
            Ironkeep("run --scene levels/level1.scene.json --seconds " + std::to_string(seconds) + " --data-dir " +
                     _data.String() + " --input " + std::string(IRONKEEP_SCRIPTS) + "/" + script);
        return ik::test::Report(r);
    }
    /// A saved value as the prefs command prints it.
    std::string Saved(const std::string& key, const std::string& type) {
        // This is a command of its own, so it sees the data folder as the latest run left it.
        Result r = Ironkeep("prefs --data-dir " + _data.String() + " get " + key + " --type " + type);
        // EXPECT is needed here because the ASSERT macros can only be used in functions returning
        // void. After a failure the text is still returned, and the caller's comparison runs on
        // it.
        EXPECT_EQ(r.exitCode, 0) << key;
        while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
        return r.out;
    }
    // Returns the first entry of that type, or nullptr if there is none. The pointer leads into
    // `list`, so the report must outlive it; pass a named report, not a temporary.
    static const nlohmann::json* Find(const nlohmann::json& list, const std::string& type) {
        for (const auto& entry : list) {
            if (entry["type"] == type) return &entry;
        }
        return nullptr;
    }

    // GoogleTest builds a new fixture object for each test, so every test has its own folder
    // object, shared by all the commands it runs.
    ik::test::ScratchFolder _data{"script"};
};

TEST_F(ProductionScriptTest, DiggingRidingAndDeliveringFeedsTheGunTray) {
    const nlohmann::json report = Play("production_chain.jsonl", 21.0);
    // The key has to be checked first: the report is const, and operator[] on a const json must
    // not be given a missing key.
    ASSERT_TRUE(report.contains("carriers")) << report.dump();
    const nlohmann::json* cart = Find(report["carriers"], "ironCart");
    const nlohmann::json* gunTray = Find(report["carriers"], "mountedGunTray");
    ASSERT_NE(cart, nullptr);
    ASSERT_NE(gunTray, nullptr);
    EXPECT_GT((*gunTray)["stock"].get<int>(), 0) << "packs were delivered: " << report.dump();
    // Every dug lump was credited and the machine charged what it took, so the iron left is what the cart kept.
    EXPECT_EQ(report["iron"].get<int>(), (*cart)["stock"].get<int>()) << report.dump();
    // Carrier keys are built from the save index in the report: index 2 gives "Carrier2", and
    // "Carrier2Product" for the stock.
    const std::string cartKey = "Carrier" + std::to_string((*cart)["saveIndex"].get<int>());
    EXPECT_EQ(Saved(cartKey, "int"), "0");
    EXPECT_EQ(Saved(cartKey + "Product", "int"), std::to_string((*cart)["stock"].get<int>()));
    const std::string trayKey = "Carrier" + std::to_string((*gunTray)["saveIndex"].get<int>()) + "Product";
    // The tray's saved number counts groups of four: a stock of 12 is saved as 3. The cart's
    // number above is saved as it is.
    EXPECT_EQ(std::stoi(Saved(trayKey, "int")) * 4, (*gunTray)["stock"].get<int>());
}

TEST_F(ProductionScriptTest, EnoughIronBuysTheStaircaseAndUnlocksTheTower) {
    // The iron must be in the data folder before the run, which starts from the saved values.
    Result set = Ironkeep("prefs --data-dir " + _data.String() + " set CurrentIron 200 --type int");
    ASSERT_EQ(set.exitCode, 0) << set.out;
    // The staircase shows once the tutorial is over.
    for (int step = 0; step < 9; ++step) {
        // Sets Tutorial0 to Tutorial8, one command each. A failed command ends the test, since the
        // script would then play against a staircase that is not shown.
        Result done = Ironkeep("prefs --data-dir " + _data.String() + " set Tutorial" + std::to_string(step) +
                               " true --type bool");
        ASSERT_EQ(done.exitCode, 0) << done.out;
    }
    const nlohmann::json report = Play("buy_stairs.jsonl", 14.0);
    ASSERT_TRUE(report.contains("stairs")) << report.dump();
    // Entry 0 is read next, so an empty list has to stop the test here.
    ASSERT_FALSE(report["stairs"].empty());
    const nlohmann::json& stair = report["stairs"][0];
    EXPECT_TRUE(stair["unlocked"].get<bool>()) << report.dump();
    EXPECT_EQ(stair["paid"], stair["price"]);
    // The price comes from the report, so the check holds if the level's price changes: a price of
    // 60 must leave 140.
    EXPECT_EQ(report["iron"].get<int>(), 200 - stair["price"].get<int>());
    EXPECT_EQ(Saved("isUnlocked1", "bool"), "True");
    // The record is compared as text, so the order of its keys and the absence of spaces count as
    // well as the values.
    EXPECT_EQ(Saved("Stairs" + std::to_string(stair["saveIndex"].get<int>()), "string"),
              "{\"paid\":" + std::to_string(stair["price"].get<int>()) + ",\"isUnlocked\":true}");
}

TEST_F(ProductionScriptTest, AHiredDiggerAndABoughtCartLevelAreThereAtTheNextStart) {
    for (int step = 0; step < 9; ++step) {
        ASSERT_EQ(Ironkeep("prefs --data-dir " + _data.String() + " set Tutorial" + std::to_string(step) +
                           " true --type bool")
                      .exitCode,
                  0);
    }
    // 160 is exactly the station's 100 plus the upgrade's 60, so the zero balance checked below
    // shows that both were paid.
    ASSERT_EQ(Ironkeep("prefs --data-dir " + _data.String() + " set CurrentMoney 160 --type int").exitCode, 0);
    // Stand on the digger's station (100), then on the cart's upgrade area, and tap the panel's button (60).
    const nlohmann::json first = Play("hire_digger.jsonl", 10.0);
    ASSERT_TRUE(first.contains("helpers")) << first.dump();
    ASSERT_EQ(first["helpers"].size(), 1u) << first.dump();
    EXPECT_EQ(first["helpers"][0]["task"], "Digger");
    EXPECT_EQ(first["money"], 0) << first.dump();
    const nlohmann::json* cart = Find(first["carriers"], "ironCart");
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ((*cart)["level"], 1) << "the tap bought the cart's next level";
    EXPECT_EQ(Saved("InteractionArea0", "string"), "{\"paid\":100,\"isUnlocked\":true}");

    // This run has no input script, so the hired digger and the cart's level can only come from
    // what the first run saved.
    Result again = Ironkeep("run --scene levels/level1.scene.json --seconds 1 --data-dir " + _data.String());
    ASSERT_EQ(again.exitCode, 0) << again.out;
    // With the last argument false, a parse error gives a discarded value instead of an exception,
    // which the next line checks for.
    const nlohmann::json second = nlohmann::json::parse(again.out, nullptr, false);
    ASSERT_FALSE(second.is_discarded()) << again.out;
    ASSERT_EQ(second["helpers"].size(), 1u) << second.dump();
    EXPECT_EQ(second["helpers"][0]["task"], "Digger");
    EXPECT_EQ(second["helpers"][0]["state"], "Dig") << "at work from the start: " << second.dump();
    const nlohmann::json* cartAgain = Find(second["carriers"], "ironCart");
    ASSERT_NE(cartAgain, nullptr);
    EXPECT_EQ((*cartAgain)["level"], 1);
    // `cart` still points into `first`, so this compares the stock at the end of both runs.
    EXPECT_GT((*cartAgain)["stock"].get<int>(), (*cart)["stock"].get<int>()) << "the digger fills the larger cart";
    const nlohmann::json& station = second["stations"][0];
    EXPECT_EQ(station["saveIndex"], 0);
    EXPECT_TRUE(station["hired"].get<bool>());
}

TEST_F(ProductionScriptTest, IronTheHeroDigsHimselfBuysTheStaircaseThatHeThenClimbsOntoTheTower) {
    // No iron to start with: thirteen rounds of digging at the ore site and paying at the foot of the
    // staircase, then up the built steps onto the top of T1. The staircase shows once the tutorial is over.
    for (int step = 0; step < 9; ++step) {
        ASSERT_EQ(Ironkeep("prefs --data-dir " + _data.String() + " set Tutorial" + std::to_string(step) +
                           " true --type bool")
                      .exitCode,
                  0);
    }
    // The run is long because the hero earns the whole price himself.
    const nlohmann::json report = Play("dig_buy_climb.jsonl", 525.0);
    ASSERT_TRUE(report.contains("stairs")) << report.dump();
    const nlohmann::json& stair = report["stairs"][0];
    EXPECT_TRUE(stair["unlocked"].get<bool>()) << report.dump();
    EXPECT_EQ(stair["paid"], stair["price"]);
    EXPECT_EQ(stair["builtSteps"], 10);
    const nlohmann::json& at = report["hero"]["position"];
    // The position is listed as x, y, z. The tolerances accept a height of 7.7 to 8.3, x from 36
    // to 44 and z from -10 to 10.
    EXPECT_NEAR(at[1].get<double>(), 8.0, 0.3) << "on the tower top: " << report["hero"].dump();
    EXPECT_NEAR(at[0].get<double>(), 40.0, 4.0) << "on T1: " << report["hero"].dump();
    EXPECT_NEAR(at[2].get<double>(), 0.0, 10.0) << "on T1: " << report["hero"].dump();
}

TEST_F(ProductionScriptTest, FourHiredHelpersKeepTheGunFedAndKillingWhileTheStickIsLeftAlone) {
    for (int step = 0; step < 9; ++step) {
        ASSERT_EQ(Ironkeep("prefs --data-dir " + _data.String() + " set Tutorial" + std::to_string(step) +
                           " true --type bool")
                      .exitCode,
                  0);
    }
    ASSERT_EQ(Ironkeep("prefs --data-dir " + _data.String() + " set CurrentMoney 750 --type int").exitCode, 0);
    // The hero pays the four stations, then stands beside the gun and is not steered again.
    const std::filesystem::path start = _data.String() + "-start";
    std::filesystem::copy(_data.Path(), start, std::filesystem::copy_options::recursive);
    const nlohmann::json early = Play("hire_all_and_idle.jsonl", 90.0);
    // Read now, because the folder holding this count is removed on the next line.
    const int earlyKills = std::stoi(Saved("TotalKilledEnemyCount", "int"));
    std::filesystem::remove_all(_data.Path());
    // The old folder has to be gone first, since a directory cannot be renamed onto one that has
    // content. The rename also uses up the copy, leaving nothing beside the data folder.
    std::filesystem::rename(start, _data.Path());
    const nlohmann::json late = Play("hire_all_and_idle.jsonl", 150.0);
    const int lateKills = std::stoi(Saved("TotalKilledEnemyCount", "int"));

    ASSERT_EQ(late["helpers"].size(), 4u) << late.dump();
    for (const auto& station : late["stations"]) EXPECT_TRUE(station["hired"].get<bool>()) << late.dump();
    EXPECT_EQ(early["hero"]["position"], late["hero"]["position"]) << "the hero stood still all along";
    EXPECT_GT(earlyKills, 10);
    // The second run lasts 150 seconds against 90. With 12 early kills, at least 23 are needed
    // here.
    EXPECT_GT(lateKills, earlyKills + 10)
        << "a minute more of the idle loop kills more: " << earlyKills << " then " << lateKills;
}

TEST_F(ProductionScriptTest, CarrierTypesAreReportedByNameAndUnknownNumbersRefused) {
    // A type given by name or by number is reported by name; a number that names no type is a load error
    // (the carrier code indexes its tables by the type).
    const std::pair<nlohmann::json, nlohmann::json> cases[] = {
        {"bulletMachineTray", "bulletMachineTray"}, {2, "mountedGunTray"}, {9, nullptr}, {-1, nullptr}};
    // A null in the second place marks a type that must be refused; 9 and -1 lie on either side of
    // the valid 0 to 2.
    for (const auto& [written, reported] : cases) {
        const std::filesystem::path scene = _data.Path() / "carrier.scene.json";
        nlohmann::json carrier = {{"type", "ProductCarrier"}, {"carrierType", written}};
        nlohmann::json file = {{"name", "carrier"}, {"objects", {{{"name", "Carrier"}, {"components", {carrier}}}}}};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the executable opens it. Each case overwrites the same file.
        std::ofstream(scene) << file.dump();
        const std::string run = "run --scene " + scene.string() + " --seconds 0.1 --data-dir " + _data.String();
        if (reported.is_null()) {
            Result failed = Ironkeep(run);
            EXPECT_EQ(failed.exitCode, 1) << written;
            // The whole message is matched, so it has to name the object, component, field and
            // range as well as the refused number.
            EXPECT_NE(failed.err.find("object 'Carrier', component 'ProductCarrier', field 'carrierType': expected a "
                                      "value number 0..2, got the number " +
                                      written.dump()),
                      std::string::npos)
                << failed.err;
            continue;
        }
        Result r = Ironkeep(run);
        ASSERT_EQ(r.exitCode, 0) << written << ": " << r.out;
        const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << r.out;
        ASSERT_EQ(report["carriers"].size(), 1u) << r.out;
        EXPECT_EQ(report["carriers"][0]["type"], reported) << written;
    }
}

}  // namespace
