// Level 1 played by the ironkeep executable under the input scripts of scripts/: the hero carries packs to the
// start tower's gun, mans it through the tutorial's gun step and collects the money of its kills; and, with the
// tutorial done so the start tower's phases run, he stands on a shoot-down spot until the enemies on top punch
// him down and he comes back at the start point.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Result = ik::test::CommandResult;

Result Ironkeep(const std::string& arguments) { return ik::test::RunIronkeep(ik::test::Words(arguments)); }

class CombatScriptTest : public ::testing::Test {
protected:
    /// Tutorial steps done when the gun tray is the next target, and more steps than the level has.
    static constexpr int kGunTrayStep = 6;
    static constexpr int kAllSteps = 12;

    /// A fresh store with the first `stepsDone` tutorial steps done, plus one saved value.
    void Prepare(int stepsDone, const std::string& key = {}, const std::string& value = {}) {
        _data.Clear();
        for (int i = 0; i < stepsDone; ++i) Set("Tutorial" + std::to_string(i), "true", "bool");
        if (!key.empty()) Set(key, value, "int");
    }
    void Set(const std::string& key, const std::string& value, const std::string& type) {
        Result r = Ironkeep("prefs --data-dir " + _data.String() + " set " + key + " " + value + " --type " + type);
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }
    nlohmann::json Play(const std::string& script, double seconds) {
        Result r =
            Ironkeep("run --scene levels/level1.scene.json --seed 1 --seconds " + std::to_string(seconds) +
                     " --data-dir " + _data.String() + " --input " + std::string(IRONKEEP_SCRIPTS) + "/" + script);
        return ik::test::Report(r);
    }
    static const nlohmann::json* Named(const nlohmann::json& list, const std::string& name) {
        for (const auto& entry : list) {
            if (entry["name"] == name) return &entry;
        }
        return nullptr;
    }

    ik::test::ScratchFolder _data{"combat"};
};

TEST_F(CombatScriptTest, TheHeroFeedsAndMansTheStartTowersGunWhichKillsAndUsesItsBullets) {
    // Six packs wait on the machine's tray and the tutorial is at its gun-tray step: the hero takes four packs
    // to the gun's tray and sits down at the gun, the tutorial sends its gun enemies, the gun shoots them and
    // the hero walks over to the money tray for their notes.
    Prepare(kGunTrayStep, "Carrier1Product", "6");
    const nlohmann::json seated = Play("man_the_gun.jsonl", 8.5);
    ASSERT_TRUE(seated.contains("guns")) << seated.dump();
    const nlohmann::json* gun = Named(seated["guns"], "T0Gun");
    ASSERT_NE(gun, nullptr) << seated.dump();
    EXPECT_EQ((*gun)["user"], "Hero") << seated.dump();
    EXPECT_TRUE((*gun)["firing"].get<bool>()) << seated.dump();
    const int bulletsThen = (*gun)["bullets"].get<int>();
    EXPECT_GT(bulletsThen, 0) << seated.dump();
    EXPECT_LE(bulletsThen, 16) << "four packs delivered";
    EXPECT_GT(seated["enemies"]["active"].get<int>(), 0) << "the gun step's enemies are on their way";

    Prepare(kGunTrayStep, "Carrier1Product", "6");
    const nlohmann::json later = Play("man_the_gun.jsonl", 16.0);
    const nlohmann::json* gunLater = Named(later["guns"], "T0Gun");
    ASSERT_NE(gunLater, nullptr);
    EXPECT_LT((*gunLater)["bullets"].get<int>(), bulletsThen) << later.dump();
    EXPECT_GT(later["kills"].get<int>(), 0) << later.dump();
    EXPECT_EQ((*gunLater)["user"], nullptr) << "the hero got up again";
    EXPECT_GT(later["money"].get<int>(), 0) << "the notes of the gun's kills were collected: " << later.dump();
    EXPECT_EQ(later["enemies"]["active"].get<int>(), 0);
}

TEST_F(CombatScriptTest, AHeroStandingOnAShootDownSpotIsPunchedDownAndRespawnsAtTheStartAfterTheCountdown) {
    // On the spot he shoots only down the wall, so the enemies that reach the top punch him freely.
    Prepare(kAllSteps);
    const nlohmann::json down = Play("punched_to_death.jsonl", 19.5);
    EXPECT_LE(down["hero"]["health"].get<int>(), 0) << down.dump();
    EXPECT_LT(down["hero"]["position"][0].get<double>(), -6.0) << "still lying on the spot";

    Prepare(kAllSteps);
    const nlohmann::json back = Play("punched_to_death.jsonl", 21.5);
    EXPECT_EQ(back["hero"]["health"].get<int>(), 100) << back.dump();
    EXPECT_NEAR(back["hero"]["position"][0].get<double>(), 0.0, 1e-3);
    EXPECT_NEAR(back["hero"]["position"][2].get<double>(), 0.0, 1e-3);
}

}  // namespace
