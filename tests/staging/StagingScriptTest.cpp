// The staging scenes run headless by the ironkeep executable under the input scripts of scripts/, which press
// each scenario's keys: the runs end with their JSON line, say once that there is no screen to capture, and
// play the same way twice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/support/RunCommand.h"

namespace {

ik::test::CommandResult Ironkeep(const std::string& arguments, const std::string& folder = {}) {
    ik::test::RunOptions options;
    options.folder = folder;
    return ik::test::RunIronkeep(ik::test::Words(arguments), options);
}

TEST(StagingScriptTest, BothScenesRunUnderTheirScriptsAndRepeatThemselves) {
    struct Case {
        const char* scene;
        const char* script;
    };
    for (const Case& c : {Case{"staging_fences", "fences"}, Case{"staging_towers", "towers"}}) {
        SCOPED_TRACE(c.scene);
        const std::string line = std::string("run --scene ") + IRONKEEP_ASSETS_DIR + "/scenes/" + c.scene +
                                 ".scene.json --seconds 20 --seed 3 --input " + IRONKEEP_SCRIPTS + "/" + c.script +
                                 ".jsonl";
        // A fresh working folder without "Test": the recorder says so and leaves it empty.
        char pattern[] = "/tmp/ironkeep-staging-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::filesystem::path folder = pattern;
        const ik::test::CommandResult first = Ironkeep(line, folder.string());
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const nlohmann::json report = nlohmann::json::parse(first.out);
        EXPECT_EQ(report["frames"], 1200);
        EXPECT_NE(first.err.find("no screenshots"), std::string::npos) << first.err;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing made in the working folder";
        EXPECT_EQ(Ironkeep(line, folder.string()).out, first.out) << "one script and one seed, one run";
        std::filesystem::remove_all(folder);
    }
}

TEST(StagingScriptTest, AnUnknownKeyInAScriptIsRefusedWithItsLine) {
    const std::string script = std::string(::testing::TempDir()) + "/bad_keys.jsonl";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("{\"t\": 0.5, \"keys\": [\"Alpha1\"]}\n{\"t\": 1, \"keys\": [\"Hold A\"]}\n", f);
    fclose(f);
    const ik::test::CommandResult r = Ironkeep(std::string("run --scene ") + IRONKEEP_ASSETS_DIR +
                                               "/scenes/staging_towers.scene.json --seconds 1 "
                                               "--input " +
                                               script);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

}  // namespace
