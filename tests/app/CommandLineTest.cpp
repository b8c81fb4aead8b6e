// The ironkeep executable as a user runs it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"

namespace {

using Result = ik::test::CommandResult;

// Runs `ironkeep <arguments>` from the source folder; standard error follows the output when `withStderr`.
Result Ironkeep(const std::string& arguments, bool withStderr = true) {
    Result r = ik::test::RunIronkeep(ik::test::Words(arguments), {.folder = IRONKEEP_SOURCE_DIR, .env = {}});
    if (withStderr) r.out += r.err;
    return r;
}

TEST(CommandLineTest, RunPrintsAJsonSummaryOfTheSandbox) {
    Result r = Ironkeep("run --scene assets/scenes/sandbox.scene.json --seconds 5 --seed 1", false);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frames"], 300);
    EXPECT_NEAR(j["seconds"].get<double>(), 5.0, 1e-6);
    EXPECT_GT(j["objects"].get<int>(), 5);
    EXPECT_EQ(j["hash"].get<std::string>().size(), 16u);
}

TEST(CommandLineTest, SameSeedSameRunOtherSeedOtherRun) {
    const std::string args = "run --scene assets/scenes/sandbox.scene.json --seconds 3 --dt 0.02 --seed ";
    Result a = Ironkeep(args + "7", false);
    Result b = Ironkeep(args + "7", false);
    Result c = Ironkeep(args + "8", false);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(nlohmann::json::parse(a.out)["hash"], nlohmann::json::parse(c.out)["hash"]);
    EXPECT_EQ(nlohmann::json::parse(a.out)["frames"], 150);
}

TEST(CommandLineTest, ValidateReportsOneLinePerFault) {
    Result good = Ironkeep("validate assets/scenes/sandbox.scene.json assets/templates/sandbox_orb.template.json");
    EXPECT_EQ(good.exitCode, 0) << good.out;
    EXPECT_EQ(good.out, "");
    const std::string bad = "tests/app/data/slow_spinner.scene.json";
    Result r = Ironkeep("validate " + bad + " assets/scenes/sandbox.scene.json", false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, bad +
                         ": object 'Tower/Top', component 'Spinner', field 'degreesPerSecond': expected a number, "
                         "got the string \"fast\"\n" +
                         bad +
                         ": object 'Spawner', component 'OrbSpawner', field 'orb': templates/none.template.json: "
                         "cannot open file '" +
                         std::string(IRONKEEP_SOURCE_DIR) + "/assets/templates/none.template.json'\n");
}

TEST(CommandLineTest, ValidateAcceptsEveryShippedAssetFile) {
    // Every kind the game reads: scenes, templates, controllers, sounds, materials, sprites, GlobalData.json.
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(IRONKEEP_SOURCE_DIR) + "/assets")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(std::filesystem::relative(entry.path(), IRONKEEP_SOURCE_DIR).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 20u);
    std::string arguments = "validate";
    for (const auto& file : files) arguments += " " + file;
    Result r = Ironkeep(arguments);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

TEST(CommandLineTest, ValidateNamesADesignerValueOutsideItsDeclaredRange) {
    char pattern[] = "/tmp/ironkeep-validate-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    nlohmann::json hero;
    std::ifstream(std::string(IRONKEEP_SOURCE_DIR) + "/assets/templates/hero.template.json") >> hero;
    for (auto& component : hero["components"]) {
        if (component["type"] == "Player") component["_walkSpeed"] = -3.5;
    }
    const std::string copy = (folder / "hero.template.json").string();
    std::ofstream(copy) << hero.dump(1);
    Result r = Ironkeep("validate " + copy, false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, copy +
                         ": object 'Hero', component 'Player', field '_walkSpeed': expected a number of at least 0, "
                         "got the number -3.5\n");
    std::filesystem::remove_all(folder);
}

TEST(CommandLineTest, MistakesGiveOneLineAndAnErrorExit) {
    struct Case {
        const char* args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"run --scene no/such.scene.json --seconds 1", 1, "no scene file 'no/such.scene.json'"},
        {"run --seconds soon", 2, "--seconds"},
        {"run --seconds 1 --dt 0", 2, "--dt must be above 0"},
        {"run --bogus", 2, "--bogus"},
        {"validate", 2, "paths"},
        {"validate no/such.json", 1, "cannot open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Ironkeep(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("terminate"), std::string::npos);
    }
}

TEST(CommandLineTest, HelpAndVersionOnEveryCommand) {
    for (const char* command : {"", "run ", "validate ", "prefs ", "prefs get "}) {
        SCOPED_TRACE(command);
        Result help = Ironkeep(std::string(command) + "--help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("Usage"), std::string::npos);
        Result version = Ironkeep(std::string(command) + "--version");
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_NE(version.out.find("ironkeep "), std::string::npos);
    }
}

}  // namespace
