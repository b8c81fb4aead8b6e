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
#include "tests/support/ScratchFolder.h"

namespace {

using Result = ik::test::CommandResult;

// Runs `ironkeep <arguments>` from the source folder; standard error follows the output when `withStderr`.
Result Ironkeep(const std::string& arguments, bool withStderr = true) {
    // The source folder is the working folder, so the tests can name assets by relative paths.
    // Without `withStderr` the error text stays in r.err, and r.out can be parsed as JSON or
    // compared exactly.
    Result r = ik::test::RunIronkeep(ik::test::Words(arguments), {.folder = IRONKEEP_SOURCE_DIR, .env = {}});
    if (withStderr) r.out += r.err;
    return r;
}

// No --dt is given, so 300 frames for 5 seconds also pins the default step at 1/60 s.
TEST(CommandLineTest, RunPrintsAJsonSummaryOfTheSandbox) {
    Result r = Ironkeep("run --scene assets/scenes/sandbox.scene.json --seconds 5 --seed 1", false);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frames"], 300);
    EXPECT_NEAR(j["seconds"].get<double>(), 5.0, 1e-6);
    EXPECT_GT(j["objects"].get<int>(), 5);
    EXPECT_EQ(j["hash"].get<std::string>().size(), 16u);
}

// Equal seeds must give the same output to the last character, while for another seed the hash has
// to differ. The step is set by hand here: 3 s / 0.02 s = 150 frames.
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

// Checks that the dump holds the scene's canonical name and its objects, and that a dump which
// cannot be written ends the run with an error.
TEST(CommandLineTest, RunWritesTheFinalStateItHashesWhenAsked) {
    ik::test::ScratchFolder folder("run-dump");
    const std::string file = (folder.Path() / "end.json").string();
    const std::string args = "run --scene assets/scenes/sandbox.scene.json --seconds 2 --seed 3 --dump ";
    Result r = Ironkeep(args + file, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(file);
    const nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["name"], "scenes/sandbox.scene.json");
    ASSERT_TRUE(dump["objects"].is_array());
    EXPECT_FALSE(dump["objects"].empty());
    // The second run uses the same arguments and writes over the first dump, so its summary must
    // match the first one exactly.
    EXPECT_EQ(Ironkeep(args + file, false).out, r.out) << "the summary does not depend on the dump";
    // The parent folders of this path do not exist, so the file cannot be created.
    Result refused = Ironkeep(args + (folder.Path() / "no" / "such" / "end.json").string());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("--dump: cannot write"), std::string::npos) << refused.out;
}

// Good files print nothing on either stream. The faulty scene comes first and a good one after it,
// so the exact comparison also shows that the good file adds no line of its own. The faults name
// the scene by the path given on the command line, but the missing template by its full path.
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
            // Paths are made relative to the source folder because the command runs from there.
            files.push_back(std::filesystem::relative(entry.path(), IRONKEEP_SOURCE_DIR).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the command line the same from run to
    // run.
    std::sort(files.begin(), files.end());
    // Without this check, a scan that found no files would leave the test with nothing to
    // validate.
    ASSERT_GT(files.size(), 20u);
    std::string arguments = "validate";
    for (const auto& file : files) arguments += " " + file;
    Result r = Ironkeep(arguments);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

// Changes one value in a copy of the shipped hero template, leaving the asset itself alone. The
// expected line holds the object, component, field, allowed range and the value found.
TEST(CommandLineTest, ValidateNamesADesignerValueOutsideItsDeclaredRange) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ironkeep-validate-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    nlohmann::json hero;
    std::ifstream(std::string(IRONKEEP_SOURCE_DIR) + "/assets/templates/hero.template.json") >> hero;
    for (auto& component : hero["components"]) {
        if (component["type"] == "Player") component["_walkSpeed"] = -3.5;
    }
    const std::string copy = (folder / "hero.template.json").string();
    // The unnamed stream closes at the end of this statement, so the copy is fully written before
    // the command reads it.
    std::ofstream(copy) << hero.dump(1);
    Result r = Ironkeep("validate " + copy, false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, copy +
                         ": object 'Hero', component 'Player', field '_walkSpeed': expected a number of at least 0, "
                         "got the number -3.5\n");
    std::filesystem::remove_all(folder);
}

// Exit code 2 stands for a command line that is refused, 1 for a well-formed one whose file cannot
// be opened.
TEST(CommandLineTest, MistakesGiveOneLineAndAnErrorExit) {
    struct Case {
        const char* args;
        int exitCode;
        const char* message;
    };
    // Several rows sit just past a limit. 18446744073709551616 is 2^64, one more than the largest
    // seed, and 100000 s at 0.0001 s a step would be 1000000000 steps, ten times what a run may
    // take. "12abc" starts with a valid number, so the whole text has to be checked, not just its
    // beginning.
    const Case cases[] = {
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"run --scene no/such.scene.json --seconds 1", 1, "no scene file 'no/such.scene.json'"},
        {"run --seconds soon", 2, "--seconds"},
        {"run --seconds 1 --dt 0", 2, "--dt must be above 0"},
        {"run --bogus", 2, "--bogus"},
        {"validate", 2, "paths"},
        {"validate no/such.json", 1, "cannot open file"},
        {"run --seconds 1e20", 2, "--seconds must be from 0 to 1000000"},
        {"run --seconds 1 --dt 1e-40", 2, "--dt must be above 0"},
        {"run --seconds 100000 --dt 0.0001", 2, "more than the 100000000 a run may take"},
        {"run --seconds 1 --seed -1", 2, "--seed must be a whole number from 0 to 18446744073709551615"},
        {"run --seconds 1 --seed 18446744073709551616", 2, "--seed must be a whole number"},
        {"run --seconds 1 --seed 12abc", 2, "--seed must be a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Standard error is joined to the output, so a message is found on either stream.
        Result r = Ironkeep(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // The C++ runtime commonly prints "terminate" when an exception goes uncaught, so this
        // tells a reported mistake from a crash.
        EXPECT_EQ(r.out.find("terminate"), std::string::npos);
    }
}

// Arguments a words table cannot hold: an empty folder name, a path that is not UTF-8.
TEST(CommandLineTest, AnEmptyDataFolderOrAPathThatIsNotUtf8IsRefusedBeforeTheRun) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. An empty folder is refused by both
    // commands, but `run` ends with 2 and `prefs` with 1.
    const Case cases[] = {
        {{"run", "--seconds", "1", "--data-dir", ""}, 2, "--data-dir is empty"},
        {{"prefs", "--data-dir", "", "has", "CurrentMoney"}, 1, "--data-dir is empty"},
        {{"run", "--seconds", "1", "--scene", "assets/scenes/\xff\xfe.scene.json"}, 2, "not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.message);
        Result r = ik::test::RunIronkeep(c.args, {.folder = IRONKEEP_SOURCE_DIR, .env = {}});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // An empty output shows that the command stopped before it printed a summary or a value.
        EXPECT_EQ(r.out, "");
    }
}

// The scene's name in the hash is its canonical one, however the path was spelled.
TEST(CommandLineTest, TheHashDoesNotDependOnHowTheScenePathIsSpelled) {
    std::vector<std::string> hashes;
    // The same file in four spellings: from the source folder, with extra "." and ".." parts and a
    // doubled slash, from the asset folder, and as an absolute path.
    for (const char* scene : {"assets/scenes/sandbox.scene.json", "./assets/../assets/scenes//sandbox.scene.json",
                              "scenes/sandbox.scene.json", IRONKEEP_SOURCE_DIR "/assets/scenes/sandbox.scene.json"}) {
        Result r = Ironkeep(std::string("run --seconds 1 --seed 3 --scene ") + scene, false);
        ASSERT_EQ(r.exitCode, 0) << scene << ": " << r.out;
        hashes.push_back(nlohmann::json::parse(r.out)["hash"].get<std::string>());
    }
    // Counting the hashes equal to the first one compares all four at once; the list includes the
    // first itself.
    EXPECT_EQ(std::count(hashes.begin(), hashes.end(), hashes.front()), 4)
        << hashes[0] << " " << hashes[1] << " " << hashes[2] << " " << hashes[3];
}

// Without --data-dir a run needs a scratch store of its own; when none can be made it stops, and the player's
// own saved progress is never touched.
TEST(CommandLineTest, ARunWithoutAScratchStoreStopsAndLeavesThePlayersProgressAlone) {
    char pattern[] = "/tmp/ironkeep-scratch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path home = pattern;
    // TMPDIR points to a folder that does not exist, so no scratch store can be made.
    // IRONKEEP_DATA_DIR stands for the player's own folder and lies inside the temporary one, so
    // the test can look there for a store without going near real progress.
    Result r = ik::test::RunIronkeep(
        ik::test::Words("run --seconds 1"),
        {.folder = IRONKEEP_SOURCE_DIR,
         .env = {"TMPDIR=/nonexistent/ironkeep-tmp", "IRONKEEP_DATA_DIR=" + (home / "progress").string()}});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("cannot make an empty saved-progress store for the run"), std::string::npos) << r.err;
    // The missing database shows that the run did not fall back on the player's folder.
    EXPECT_FALSE(std::filesystem::exists(home / "progress" / "prefs.sqlite3"));
    std::filesystem::remove_all(home);
}

// Hostile files: each is checked, each fault names its file, and the files after it are checked too.
TEST(CommandLineTest, ValidateChecksEveryFileWhateverItHoldsAndNamesIt) {
    char pattern[] = "/tmp/ironkeep-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    // Writes a file and returns its path, so the table below can create each file in the row that
    // names it.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    nlohmann::json level;
    std::ifstream(std::string(IRONKEEP_SOURCE_DIR) + "/assets/levels/level1.scene.json") >> level;
    // Two staircases with one save index, and one with a negative index.
    std::vector<nlohmann::json*> stairs;
    // Walks the level with a stack of its own, looking into objects and arrays at any depth. The
    // pointers stay valid because the walk adds and removes nothing in the document.
    std::vector<nlohmann::json*> open = {&level["objects"]};
    while (!open.empty()) {
        nlohmann::json* j = open.back();
        open.pop_back();
        if (j->is_object() && j->contains("type") && (*j)["type"] == "Stair" && j->contains("_saveIndex"))
            stairs.push_back(j);
        if (j->is_structured()) {
            for (auto& child : *j) open.push_back(&child);
        }
    }
    // The next line copies the index of one staircase to another, so two are needed.
    ASSERT_GE(stairs.size(), 2u);
    (*stairs[1])["_saveIndex"] = (*stairs[0])["_saveIndex"];
    // 6000 open brackets, far beyond the 96 levels allowed; the text is never closed, but the
    // fault expected is the depth.
    std::string deep(6000, '[');
    struct Case {
        std::string file;
        std::string fault;
    };
    // 1e400 is too large for a double, so that file counts as invalid JSON. /dev/zero has no end,
    // so it has to be refused by its kind and not by reading it. The looping path is just named
    // here; its link is made after the table.
    const Case cases[] = {
        {write("absolute.scene.json", R"({"objects": [{"name": "A", "template": "/etc/passwd"}]})"),
         "'/etc/passwd' lies outside the asset folder"},
        {write("climbing.scene.json", R"({"objects": [{"name": "A", "template": "../../../../etc/passwd"}]})"),
         "leads out of the asset folder"},
        {write("huge.scene.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})"), "not valid JSON"},
        {write("deep.scene.json", deep), "nested deeper than the 96 levels"},
        {write("longname.scene.json", R"({"objects": [{"name": ")" + std::string(300, 'n') + R"("}]})"),
         "a name of 300 characters"},
        {write("stairs.scene.json", level.dump()), "the save index"},
        {"/dev/zero", "is not a regular file"},
        {(folder / "loop.scene.json").string(), "cannot open file"},
    };
    // A link to itself leads to no file, so opening it fails.
    std::filesystem::create_symlink(folder / "loop.scene.json", folder / "loop.scene.json");
    std::string args = "validate";
    // One command takes the whole list, so a file that stopped the checking would leave the later
    // ones without their lines.
    for (const Case& c : cases) args += " " + c.file;
    Result r = Ironkeep(args, false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("terminate"), std::string::npos);
    for (const Case& c : cases) {
        bool found = false;
        std::size_t at = 0;
        // Steps through the output line by line: `at` is the start of a line and `end` its
        // newline. For "one\ntwo\n" the pairs are 0 and 3, then 4 and 7. Text after the last
        // newline is not looked at.
        for (std::size_t end = r.out.find('\n'); end != std::string::npos; at = end + 1, end = r.out.find('\n', at)) {
            const std::string line = r.out.substr(at, end - at);
            // Path and fault must stand on the same line, so a fault reported for another file
            // does not count.
            found = found || (line.find(c.file) != std::string::npos && line.find(c.fault) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.file << ": " << c.fault << "\n" << r.out;
    }
    std::filesystem::remove_all(folder);
}

// A run stopped at some moment and started again on its folder shows the same saved progress.
TEST(CommandLineTest, ARunStoppedAndStartedAgainOnItsFolderHasTheSameProgress) {
    struct Stop {
        int seed;
        double seconds;
    };
    // Moments spread over the tutorial, the first purchases and later play, picked once at random.
    const Stop stops[] = {{11, 7.35}, {12, 23.9}, {13, 52.15}, {14, 77.6}, {15, 133.45}, {16, 301.3}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(testing::Message() << "seed " << stop.seed << ", stopped at " << stop.seconds << " s");
        char pattern[] = "/tmp/ironkeep-resume-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string folder = pattern;
        // The first run plays by itself and leaves its progress in the folder. to_string writes
        // the seconds with six decimals, so 7.35 is passed as 7.350000.
        Result first = Ironkeep("run --autoplay --seconds " + std::to_string(stop.seconds) + " --seed " +
                                    std::to_string(stop.seed) + " --data-dir " + folder,
                                false);
        ASSERT_EQ(first.exitCode, 0);
        // The second run loads that folder without autoplay and lasts 0.02 s, which leaves little
        // time for play to change what was loaded.
        Result again = Ironkeep("run --seconds 0.02 --data-dir " + folder, false);
        ASSERT_EQ(again.exitCode, 0);
        const auto a = nlohmann::json::parse(first.out);
        const auto b = nlohmann::json::parse(again.out);
        for (const char* field : {"money", "iron", "kills", "stations"}) EXPECT_EQ(a[field], b[field]) << field;
        // A staircase's record is the same; steps whose opening was still under way when the run stopped stand
        // built once the record is loaded.
        ASSERT_EQ(a["stairs"].size(), b["stairs"].size());
        for (std::size_t i = 0; i < a["stairs"].size(); ++i) {
            nlohmann::json stopped = a["stairs"][i];
            nlohmann::json resumed = b["stairs"][i];
            // A staircase may come back with more steps built, but not with fewer: 3 before and 4
            // after passes, 4 before and 3 after fails.
            EXPECT_GE(resumed["builtSteps"].get<int>(), stopped["builtSteps"].get<int>()) << stopped["name"];
            // The step count was compared above, so it is removed from both copies; what is left
            // of the record must then be equal.
            stopped.erase("builtSteps");
            resumed.erase("builtSteps");
            EXPECT_EQ(stopped, resumed);
        }
        // A step of the tutorial left halfway is played again from its start (AutoplayRunTest pins that), so the
        // step is the same once the tutorial is over.
        if (a["tutorialStep"] == 9) {
            // Step 9 is where the tutorial is over; for a run stopped earlier the step is not
            // compared.
            EXPECT_EQ(b["tutorialStep"], 9);
        }
        ASSERT_EQ(a["carriers"].size(), b["carriers"].size());
        for (std::size_t i = 0; i < a["carriers"].size(); ++i) {
            // Carriers are matched by their place in the list, and just their level is compared.
            EXPECT_EQ(a["carriers"][i]["level"], b["carriers"][i]["level"]) << a["carriers"][i]["name"];
        }
        // For helpers the number is compared, not what each one holds.
        EXPECT_EQ(a["helpers"].size(), b["helpers"].size());
        std::filesystem::remove_all(folder);
    }
}

TEST(CommandLineTest, HelpAndVersionOnEveryCommand) {
    // The trailing spaces let an option be appended directly: "prefs get " gives "prefs get
    // --help", and the empty string tests the program without a command.
    for (const char* command : {"", "run ", "validate ", "prefs ", "prefs get "}) {
        SCOPED_TRACE(command);
        Result help = Ironkeep(std::string(command) + "--help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("Usage"), std::string::npos);
        Result version = Ironkeep(std::string(command) + "--version");
        EXPECT_EQ(version.exitCode, 0);
        // The space after the name is part of the search, so the name has to be followed by more
        // text.
        EXPECT_NE(version.out.find("ironkeep "), std::string::npos);
    }
}

}  // namespace
