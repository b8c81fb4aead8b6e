// ironkeep simulate as a designer runs it: seeded sweeps of the player robot, their timelines and summary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Result = ik::test::CommandResult;

// Runs the simulate command in a child process and judges it by its exit code, its two output
// streams and the files it leaves. The SimulateTest suite makes one sweep of seeds 1 to 3 up front
// and keeps its result in statics. Its tests read that sweep and put further output in sibling
// folders, so none of them may change the "one" folder. Each of them first asserts that the shared
// sweep succeeded, because a failed sweep would make every later check misleading. The chart and
// argument tests stand apart and use scratch folders of their own.
Result Ironkeep(const std::string& arguments, std::vector<std::string> env = {}) {
    return ik::test::RunIronkeep(ik::test::Words(arguments), {.folder = IRONKEEP_SOURCE_DIR, .env = std::move(env)});
}

// Binary mode keeps line endings as stored, so comparing two results compares bytes. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing file reads as empty text, which the parser rejects with an exception, so the calling
// test fails.
nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(ReadText(path)); }

// A timeline held as whole numbers, with cells looked up by column name so that tests do not
// depend on column positions.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<long>> rows;
    long At(std::size_t row, const std::string& column) const {
        // An unknown column gives the index one past the header, 13 for a header of 13 names. The
        // checked at() then throws for a row of that width instead of reading a wrong cell.
        const auto c = std::find(header.begin(), header.end(), column) - header.begin();
        return rows.at(row).at(static_cast<std::size_t>(c));
    }
};

// The first line that yields cells becomes the header and every later line a row. A blank line
// after the header still adds an empty row, so it shows in the row count. A missing file leaves
// both parts empty.
Csv ReadCsv(const fs::path& path) {
    Csv csv;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        if (csv.header.empty()) {
            csv.header = cells;
        } else {
            std::vector<long> row;
            // stol throws on text that does not start with a number, but reads "3.7" as 3, so a
            // fraction would pass unnoticed.
            for (const auto& cell : cells) row.push_back(std::stol(cell));
            csv.rows.push_back(row);
        }
    }
    return csv;
}

// The header is compared with this list as a whole, so order counts as well as names.
const std::vector<std::string> kColumns = {
    "second",        "money",           "iron",          "kills",           "enemies",    "top_T0", "top_T1", "top_T2",
    "tutorial_step", "towers_unlocked", "helpers_hired", "upgrades_bought", "hero_deaths"};

// Three seeds of two minutes, swept with one worker.
class SimulateTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The scratch folder must exist before its path is
    // taken, and the path before the command is built. The exit code is only stored here; the
    // tests assert it.
    static void SetUpTestSuite() {
        scratch = std::make_unique<ik::test::ScratchFolder>("simulate");
        folder = scratch->Path();
        one = Ironkeep("simulate --seeds 1-3 --minutes 2 --jobs 1 --out " + (folder / "one").string());
    }
    // Releases the folder when the suite ends rather than when the program's statics are
    // destroyed.
    static void TearDownTestSuite() { scratch.reset(); }

    static std::unique_ptr<ik::test::ScratchFolder> scratch;
    static fs::path folder;
    static Result one;
};
std::unique_ptr<ik::test::ScratchFolder> SimulateTest::scratch;
fs::path SimulateTest::folder;
Result SimulateTest::one;

TEST_F(SimulateTest, EveryRunWritesATimelineRowPerGameSecond) {
    ASSERT_EQ(one.exitCode, 0) << one.err;
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const Csv csv = ReadCsv(folder / "one" / "runs" / ("seed-" + std::to_string(seed) + ".csv"));
        EXPECT_EQ(csv.header, kColumns);
        // Two minutes are 120 game seconds. This has to be an ASSERT, because the checks after the
        // loop index row 119.
        ASSERT_EQ(csv.rows.size(), 120u);
        for (std::size_t i = 0; i < csv.rows.size(); ++i) {
            ASSERT_EQ(csv.rows[i].size(), kColumns.size());
            // Seconds count from 1: row 0 is second 1 and row 119 is second 120, with no row for
            // the starting state.
            EXPECT_EQ(csv.At(i, "second"), static_cast<long>(i + 1));
            for (long v : csv.rows[i]) EXPECT_GE(v, 0);
            // Kills are a running total that may stand still but not fall; the first row has no
            // earlier one to compare with.
            if (i > 0) {
                EXPECT_GE(csv.At(i, "kills"), csv.At(i - 1, "kills"));
            }
        }
        EXPECT_EQ(csv.At(0, "towers_unlocked"), 1);
        // The last row is the state the run's own line reports at its end.
        const nlohmann::json end = ReadJson(folder / "one" / "runs" / ("seed-" + std::to_string(seed) + ".json"));
        EXPECT_EQ(csv.At(119, "money"), end["money"].get<long>());
        EXPECT_EQ(csv.At(119, "iron"), end["iron"].get<long>());
        EXPECT_EQ(csv.At(119, "kills"), end["kills"].get<long>());
        EXPECT_EQ(csv.At(119, "tutorial_step"), end["tutorialStep"].get<long>());
        // The run's JSON lists the helpers themselves, so the column is compared with the length
        // of that list.
        EXPECT_EQ(csv.At(119, "helpers_hired"), static_cast<long>(end["helpers"].size()));
    }
}

TEST_F(SimulateTest, SummaryGivesMilestoneTimesPerSeedWithMedianAndSpread) {
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const nlohmann::json summary = ReadJson(folder / "one" / "summary.json");
    EXPECT_EQ(summary["seeds"], nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(summary["seconds"], 120);
    // Points into summary, so summary must outlive it. The loop below has to iterate by reference,
    // since the address of a copy would dangle.
    const nlohmann::json* tutorial = nullptr;
    for (const auto& m : summary["milestones"]) {
        // Done before the early continue, so a tutorial that no seed finished is still found and
        // fails on its reached count, not as a missing entry.
        if (m["key"] == "tutorial_done") tutorial = &m;
        // The spread brackets the median wherever a milestone was reached.
        if (m["reached"].get<int>() == 0) {
            EXPECT_TRUE(m["median"].is_null());
            continue;
        }
        EXPECT_LE(m["min"].get<double>(), m["p10"].get<double>());
        EXPECT_LE(m["p10"].get<double>(), m["median"].get<double>());
        EXPECT_LE(m["median"].get<double>(), m["p90"].get<double>());
        EXPECT_LE(m["p90"].get<double>(), m["max"].get<double>());
    }
    ASSERT_NE(tutorial, nullptr);
    // All three seeds must have finished the tutorial, or the per-seed times read below would not
    // all be numbers.
    ASSERT_EQ((*tutorial)["reached"], 3);
    // The tutorial ends within the game second the run's line gives for its last step.
    std::vector<double> times;
    for (int seed = 1; seed <= 3; ++seed) {
        const nlohmann::json end = ReadJson(folder / "one" / "runs" / ("seed-" + std::to_string(seed) + ".json"));
        const double reached = end["elapsedToStep"].back().get<double>();
        const double listed = (*tutorial)["seeds"][std::to_string(seed)].get<double>();
        // The summary works in whole timeline seconds, so a step reached at 61.2 is listed as 62,
        // while exactly 61.0 stays 61.
        EXPECT_EQ(listed, std::ceil(reached)) << "seed " << seed;
        times.push_back(listed);
    }
    std::sort(times.begin(), times.end());
    // With three sorted times the median is simply the middle one, and no averaging is involved.
    EXPECT_EQ((*tutorial)["median"].get<double>(), times[1]);
    EXPECT_EQ((*tutorial)["min"].get<double>(), times[0]);
    EXPECT_EQ((*tutorial)["max"].get<double>(), times[2]);
    // The terminal gets the same table; the page shows the charts (unless matplotlib is missing).
    EXPECT_NE(one.out.find("tutorial done"), std::string::npos) << one.out;
    if (one.err.find("charts skipped") == std::string::npos) {
        for (const char* file :
             {"index.html", "charts/money_iron.png", "charts/kills_enemies.png", "charts/milestones.png"}) {
            EXPECT_TRUE(fs::exists(folder / "one" / file)) << file;
        }
        EXPECT_NE(ReadText(folder / "one" / "index.html").find("tutorial done"), std::string::npos);
    }
}

// The number of workers may affect only how the runs are shared out, so the summary and timelines
// must match byte for byte.
TEST_F(SimulateTest, OneWorkerAndThreeWorkersWriteTheSameFiles) {
    ASSERT_EQ(one.exitCode, 0) << one.err;
    Result three = Ironkeep("simulate --seeds 1-3 --minutes 2 --jobs 3 --out " + (folder / "three").string());
    ASSERT_EQ(three.exitCode, 0) << three.err;
    std::vector<std::string> names = {"summary.json"};
    for (int seed = 1; seed <= 3; ++seed) names.push_back("runs/seed-" + std::to_string(seed) + ".csv");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string a = ReadText(folder / "one" / name);
        // Two missing files would both read as empty and compare equal; this check rules that out.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, ReadText(folder / "three" / name));
    }
    // If the seed had no effect, the comparisons above would still hold, so two different seeds
    // must give different timelines.
    EXPECT_NE(ReadText(folder / "one" / "runs/seed-1.csv"), ReadText(folder / "one" / "runs/seed-2.csv"));
}

TEST_F(SimulateTest, ASetValueChangesTheSweepAndIsRecorded) {
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // The digger's station, the cheapest, made dear: the robot hires its first helper later.
    const fs::path out = folder / "dear";
    // The dotted path names file, object, component and field in turn. Only seed 1 is run, so the
    // comparison below uses that seed's entry from the shared sweep.
    Result r = Ironkeep("simulate --seeds 1 --minutes 2 --out " + out.string() +
                        " --set level1.DiggerStation.AddHelper._price=1000");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json summary = ReadJson(out / "summary.json");
    ASSERT_EQ(summary["overrides"].size(), 1u);
    EXPECT_EQ(summary["overrides"][0]["file"], "levels/level1.scene.json");
    EXPECT_EQ(summary["overrides"][0]["field"], "Level/DiggerStation, AddHelper, _price");
    EXPECT_EQ(summary["overrides"][0]["value"], 1000);
    // Gives seed 1's time for the first helper, or null if the milestone is not listed at all.
    auto firstHelper = [](const nlohmann::json& s) {
        for (const auto& m : s["milestones"]) {
            if (m["key"] == "helpers_1") return m["seeds"]["1"];
        }
        return nlohmann::json();
    };
    const nlohmann::json shipped = firstHelper(ReadJson(folder / "one" / "summary.json"));
    const nlohmann::json dear = firstHelper(summary);
    ASSERT_TRUE(shipped.is_number());
    // Null counts as later: the robot hired nobody within the two minutes. It is tested first
    // because converting null to a number would throw.
    EXPECT_TRUE(dear.is_null() || dear.get<double>() > shipped.get<double>()) << dear << " against " << shipped;
    // The shipped file is untouched; the sweep's copy holds the value.
    nlohmann::json copy = ReadJson(out / "assets-set" / "levels" / "level1.scene.json");
    // dump() writes no space after the colon, whereas the shipped file is searched below as raw
    // text, where a space follows it. The two search strings differ for that reason.
    EXPECT_NE(copy.dump().find("\"_price\":1000"), std::string::npos);
    EXPECT_EQ(ReadText(std::string(IRONKEEP_SOURCE_DIR) + "/assets/levels/level1.scene.json").find("\"_price\": 1000"),
              std::string::npos);
}

// Pointing IRONKEEP_PYTHON at a path that does not exist stands in for a machine without the tool.
// The sweep must still exit with 0.
TEST(SimulateChartsTest, WithoutThePlottingToolTheDataIsWrittenAndOneLineSaysSo) {
    const ik::test::ScratchFolder scratch("simulate-noplot");
    const fs::path out = scratch.Path();
    // A page and a chart of an earlier sweep into the same folder do not outlive it.
    fs::create_directories(out / "charts");
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the command starts.
    std::ofstream(out / "index.html") << "earlier";
    std::ofstream(out / "charts" / "milestones.png") << "earlier";
    // 0.2 minutes is 12 game seconds, enough to write the data without a long run.
    Result r =
        Ironkeep("simulate --seeds 4 --minutes 0.2 --out " + out.string(), {"IRONKEEP_PYTHON=/nonexistent/python3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(out / "summary.json"));
    EXPECT_TRUE(fs::exists(out / "runs" / "seed-4.csv"));
    EXPECT_FALSE(fs::exists(out / "index.html"));
    EXPECT_FALSE(fs::exists(out / "charts" / "milestones.png"));
    // Counts every occurrence by resuming one character past the last hit, so a notice repeated
    // per chart would fail.
    std::size_t lines = 0;
    for (std::size_t at = r.err.find("charts skipped"); at != std::string::npos;
         at = r.err.find("charts skipped", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << r.err;
}

TEST_F(SimulateTest, CompareSetsTwoSweepsSideBySide) {
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const fs::path out = folder / "compared";
    // The copy gives identical data under a second folder name, so the header can show two labels
    // while every difference has to be zero.
    fs::copy(folder / "one", folder / "again", fs::copy_options::recursive);
    Result r = Ironkeep("simulate --compare " + (folder / "one").string() + " " + (folder / "again").string() +
                        " --out " + out.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_NE(header.find("one"), std::string::npos) << r.out;
    EXPECT_NE(header.find("again"), std::string::npos) << r.out;
    // The same sweep twice: every milestone that was reached is unchanged.
    bool tutorialRow = false;
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line, making this a prefix test.
        if (line.rfind("tutorial done", 0) != 0) continue;
        tutorialRow = true;
        EXPECT_NE(line.find("+0 s"), std::string::npos) << line;
    }
    // Without the flag, a table lacking the tutorial row would pass, as the check inside the loop
    // would never run.
    EXPECT_TRUE(tutorialRow) << r.out;
    EXPECT_TRUE(fs::exists(out / "index.html") || r.err.find("charts skipped") != std::string::npos) << r.err;
}

TEST(SimulateArgumentsTest, MistakesAreRefusedWithAClearMessage) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Messages are fragments searched for in the error text. In "3,1-4" seed 3 is named once alone
    // and again inside the range; index 9 lies beyond the last index, 3.
    const Case cases[] = {
        {"--seeds 5-1", "--seeds '5-1': the range 5-1 ends before it starts (write 1-5)"},
        {"--seeds 1-x", "'1-x' is not a range of seeds"},
        {"--seeds 3,1-4", "seed 3 is given twice"},
        {"--seeds 1-20000", "more than 10000 seeds"},
        {"--minutes 0", "--minutes must be above 0 and at most 1440"},
        {"--minutes 2000", "--minutes must be above 0 and at most 1440"},
        {"--jobs 0", "--jobs must be from 1 to 256"},
        {"--set enemy_basic.Enemy._speedy=3",
         "templates/enemy_basic.template.json has no designer field 'Enemy._speedy'"},
        {"--set nothing.Enemy._health=3", "no level or template file 'nothing'"},
        {"--set enemy_basic.Enemy._health", "expected FILE.field=value"},
        {"--set enemy_basic.Enemy._health=-5",
         "--set enemy_basic.Enemy._health=-5: templates/enemy_basic.template.json: object 'EnemyBasic', component "
         "'Enemy', field '_health': expected a number of at least 0, got the number -5"},
        {"--set enemy_basic.Enemy._health=lots", "field '_health': expected a number, got the string \"lots\""},
        {"--set level1.AddHelper._price=5", "4 fields of levels/level1.scene.json have that name"},
        {"--set cart._upgradePrices.9=1", "'_upgradePrices' is a list of 4 entries: expected an index from 0 to 3"},
        {"--set managers.PhaseManager._activeState.phases.0.delay=0",
         "field '_activeState.phases[0].delay': expected a number of at least 0.1"},
    };
    const ik::test::ScratchFolder scratch("simulate-bad");
    const std::string out = scratch.String();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = std::string("simulate --out ") + out + " " + c.args;
        // Fills in what a case leaves out, so its own mistake is the only one: "--jobs 0" also
        // gets "--seeds 1 --minutes 1".
        if (args.find("--seeds") == std::string::npos) args += " --seeds 1";
        if (args.find("--minutes") == std::string::npos) args += " --minutes 1";
        Result r = Ironkeep(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Arguments must be refused before anything is written. All cases share one folder, so a
        // file left by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(fs::path(out) / "summary.json"));
        EXPECT_FALSE(fs::exists(fs::path(out) / "runs" / "seed-1.csv"));
    }
    Result noOut = Ironkeep("simulate --seeds 1");
    EXPECT_EQ(noOut.exitCode, 2);
    EXPECT_NE(noOut.err.find("--out DIR is needed"), std::string::npos) << noOut.err;
    // The folder exists but holds no summary, since every sweep aimed at it was refused.
    Result noSweep = Ironkeep("simulate --compare " + out + " " + out);
    EXPECT_EQ(noSweep.exitCode, 2);
    EXPECT_NE(noSweep.err.find("no summary.json in"), std::string::npos) << noSweep.err;
}

}  // namespace
