// Level 1's settings panel through the input layer, in the headless game: taps open the panel and turn sound,
// vibration and language over; the choices are in the data folder for the next start and the prefs command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace ik::test {
namespace {

namespace fs = std::filesystem;

class SettingsPanelRunTest : public ::testing::Test {
protected:
    // One headless second of level 1 with taps at points of the 1080 x 1920 reference frame.
    void Play(const std::string& name, const std::vector<std::pair<double, std::pair<int, int>>>& taps) {
        const fs::path script = folder / (name + ".jsonl");
        std::ofstream out(script);
        for (const auto& [t, at] : taps) {
            out << "{\"t\": " << t << ", \"tap\": [" << at.first << ", " << at.second << "]}\n";
        }
        out.close();
        const CommandResult r = RunIronkeep(
            {"run", "--seconds", "1", "--input", script.string(), "--data-dir", (folder / "data").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string Get(const std::string& key) {
        const CommandResult r =
            RunIronkeep({"prefs", "--data-dir", (folder / "data").string(), "get", key, "--type", "string"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string value = r.out;
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
        return value;
    }

    ScratchFolder scratch{"settings"};
    const fs::path& folder = scratch.Path();
};

// The settings button at the top, and the three switches of the open panel.
constexpr std::pair<int, int> kSettings{540, 85}, kSound{710, 730}, kVibration{710, 860}, kLanguage{710, 990};

TEST_F(SettingsPanelRunTest, TheSwitchesAreSavedAndHoldAtTheNextStart) {
    Play("first", {{0.1, kSettings}, {0.3, kSound}, {0.5, kVibration}, {0.7, kLanguage}});
    EXPECT_EQ(Get("sound"), "0");
    EXPECT_EQ(Get("vibration"), "1");
    EXPECT_EQ(Get("lang"), "tr");

    // The next start reads them: one more language tap goes round to English, the rest stays.
    Play("second", {{0.1, kSettings}, {0.3, kLanguage}});
    EXPECT_EQ(Get("sound"), "0");
    EXPECT_EQ(Get("vibration"), "1");
    EXPECT_EQ(Get("lang"), "en");

    // A tap on the switches' places while the panel is closed changes nothing.
    Play("closed", {{0.3, kSound}});
    EXPECT_EQ(Get("sound"), "0");
}

}  // namespace
}  // namespace ik::test
