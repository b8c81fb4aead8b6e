// The player robot played by `ironkeep run --autoplay` on level 1: a first session ends the tutorial and opens
// both further towers on every seed, the same command prints the same line, and a run stopped in the middle
// of the tutorial resumes where the saved steps say.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace {

#ifdef IRONKEEP_SHORT_RUNS
constexpr double kSessionSeconds = 120.0;
#else
constexpr double kSessionSeconds = 1200.0;
#endif
// Steps of the tutorial, the last one being "all done".
constexpr int kAllDone = 9;

nlohmann::json Autoplay(const std::string& arguments) {
    return ik::test::Report(ik::test::RunIronkeep(ik::test::Words("run --autoplay " + arguments)));
}

std::string Seconds(double s) { return std::to_string(s); }

class AutoplayRunTest : public ::testing::Test {
protected:
    ik::test::ScratchFolder _data{"autoplay"};
};

class FirstSessionTest : public ::testing::TestWithParam<int> {};

TEST_P(FirstSessionTest, EndsTheTutorialAndOpensBothTowers) {
    const nlohmann::json report =
        Autoplay("--seconds " + Seconds(kSessionSeconds) + " --seed " + std::to_string(GetParam()));
    ASSERT_TRUE(report.contains("tutorialStep")) << report.dump();
    EXPECT_EQ(report["tutorialStep"], kAllDone);
    const nlohmann::json& reached = report["elapsedToStep"];
    ASSERT_EQ(reached.size(), static_cast<std::size_t>(kAllDone + 1));
    for (std::size_t i = 1; i < reached.size(); ++i) {
        ASSERT_TRUE(reached[i].is_number()) << "step " << i << ": " << reached.dump();
        EXPECT_GT(reached[i].get<double>(), reached[i - 1].get<double>()) << "step " << i;
    }
    EXPECT_LT(reached[kAllDone].get<double>(), 600.0) << "a first session ends the tutorial within ten minutes";
#ifndef IRONKEEP_SHORT_RUNS
    ASSERT_EQ(report["stairs"].size(), 2u) << report.dump();
    for (const nlohmann::json& stair : report["stairs"]) EXPECT_TRUE(stair["unlocked"].get<bool>()) << stair.dump();
#endif
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstSessionTest, ::testing::Values(1, 2, 3, 4, 5));

TEST_F(AutoplayRunTest, TheSameCommandPrintsTheSameLine) {
    const std::string arguments = "--seconds 90 --seed 3";
    const nlohmann::json first = Autoplay(arguments);
    EXPECT_EQ(Autoplay(arguments), first);
    EXPECT_NE(Autoplay("--seconds 90 --seed 4")["hash"], first["hash"]) << "the seed is played";
}

TEST_F(AutoplayRunTest, ARunStoppedInTheTutorialResumesAtTheStepTheSavedStepsGive) {
    // One run shows when each step is reached; runs stopped halfway through step 1 and step 4 play the same
    // timeline up to the stop, so they stop in those steps.
    const nlohmann::json timeline = Autoplay("--seconds 120 --seed 1");
    const nlohmann::json& at = timeline["elapsedToStep"];
    ASSERT_TRUE(at[5].is_number()) << timeline.dump();
    struct Case {
        int stoppedIn;
        int resumesAt;
    };
    for (Case c : {Case{1, 0}, Case{4, 3}}) {
        SCOPED_TRACE(testing::Message() << "stopped in step " << c.stoppedIn);
        const std::filesystem::path folder = _data.Path() / std::to_string(c.stoppedIn);
        const double stop = (at[c.stoppedIn].get<double>() + at[c.stoppedIn + 1].get<double>()) / 2.0;
        const std::string store = " --data-dir " + folder.string() + " --seed 1";
        const nlohmann::json stopped = Autoplay("--seconds " + Seconds(stop) + store);
        ASSERT_EQ(stopped["tutorialStep"], c.stoppedIn) << stopped.dump();

        const nlohmann::json resumed = Autoplay("--seconds 180" + store);
        const nlohmann::json& again = resumed["elapsedToStep"];
        for (int i = 0; i < c.resumesAt; ++i) EXPECT_TRUE(again[i].is_null()) << "step " << i << " stays done";
        ASSERT_TRUE(again[c.resumesAt].is_number()) << resumed.dump();
        EXPECT_LT(again[c.resumesAt].get<double>(), 0.1) << "the resumed step is current from the start";
        EXPECT_EQ(resumed["tutorialStep"], kAllDone) << "and the tutorial still finishes";
    }
}

}  // namespace
