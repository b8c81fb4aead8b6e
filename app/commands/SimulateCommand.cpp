// ironkeep simulate: many seeded runs of the player robot on the first level, in parallel worker processes,
// each writing a timeline; a summary of the milestone times over the seeds, charts and a page for designers.
//
// The workers are processes (this executable's `run --autoplay --timeline`), not threads: the engine keeps
// process-wide state that a second scene in the same process would share (the one random generator, the
// active scene, the managers' single instances, the asset cache, the default preference store), and a
// process per run is what makes a seed's timeline the same whatever the number of workers.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Command.h"
#include "app/GameSetup.h"
#include "app/commands/SimulateOverrides.h"
#include "app/commands/SimulateSummary.h"
#include "engine/scene/Asset.h"

// POSIX leaves this declaration to the program; Environment() walks the list up to its closing
// null pointer.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Limits a single range as well as the whole list, and is checked before a range is expanded, so a
// huge range is refused without filling memory.
constexpr std::size_t kMostSeeds = 10000;
constexpr double kMostMinutes = 24.0 * 60.0;
// Applies to a number given with --jobs; the default taken from Cores() is limited by the count of
// seeds alone.
constexpr int kMostJobs = 256;
// The exit code of the chart script when matplotlib is missing.
constexpr int kNoPlotter = 3;

// CLI11 writes the parsed values straight into these members, so their initial values are the
// defaults of the command line.
struct SimulateOptions {
    std::string seeds = "1-20";
    double minutes = 30.0;
    std::string out;
    std::vector<std::string> sets;
    // -1 stands for "not given", which is why the range check in Simulate lets it through.
    int jobs = -1;  // the cores
    // Empty for a sweep; otherwise exactly two folders, which `expected(2)` enforces, and Simulate
    // then compares and runs no workers.
    std::vector<std::string> compare;
};

// The affinity mask counts the processors this process may run on, so a process pinned to 4 of 16
// gets 4 workers. The fallback may report 0 when the number is unknown, hence the floor of 1.
int Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

/// "1-50", "7", "1,3,10-12": the seeds in the order given; false with `error` set.
bool ParseSeeds(const std::string& text, std::vector<std::uint64_t>& seeds, std::string& error) {
    // The whole word has to be consumed, so "7x", " 7" and an empty word fail, and so does a
    // number too large for 64 bits.
    auto number = [](const std::string& word, std::uint64_t& v) {
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        return !word.empty() && ec == std::errc() && end == word.data() + word.size();
    };
    // Kept beside the vector because `seeds` must hold the given order. A repeated seed would have
    // two workers writing the same seed-N files.
    std::set<std::uint64_t> seen;
    std::size_t from = 0;
    // With `<=` an empty part at the end is still looked at: "1," gives "1" and then "", which is
    // refused, and so is an empty text. After the last part `from` is size + 1 and the loop ends.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string part = text.substr(from, comma - from);
        from = comma + 1;
        // The split is at the first dash, so "-5" becomes "" and "5", and "1-2-3" becomes "1" and
        // "2-3"; both are refused as ranges.
        const std::size_t dash = part.find('-');
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (dash == std::string::npos) {
            if (!number(part, first)) {
                error = fmt::format(
                    "--seeds '{}': '{}' is not a seed (a whole number of 0 or more, or a range like 1-50)", text, part);
                return false;
            }
            last = first;
        } else if (!number(part.substr(0, dash), first) || !number(part.substr(dash + 1), last)) {
            error = fmt::format("--seeds '{}': '{}' is not a range of seeds (like 1-50)", text, part);
            return false;
        } else if (last < first) {
            error =
                fmt::format("--seeds '{}': the range {} ends before it starts (write {}-{})", text, part, last, first);
            return false;
        }
        // The difference is tested first because last - first + 1 wraps to 0 for the full 64-bit
        // range. Once it is known to be small, the sum with the seeds already taken cannot
        // overflow.
        if (last - first >= kMostSeeds || seeds.size() + (last - first + 1) > kMostSeeds) {
            error = fmt::format("--seeds '{}': more than {} seeds", text, kMostSeeds);
            return false;
        }
        // The end is tested after the seed is stored. A condition `s <= last` would stay true for
        // a range that ends at the largest 64-bit number, as `s` would wrap to 0.
        for (std::uint64_t s = first;; ++s) {
            if (!seen.insert(s).second) {
                error = fmt::format("--seeds '{}': seed {} is given twice", text, s);
                return false;
            }
            seeds.push_back(s);
            if (s == last) break;
        }
    }
    return true;
}

/// The environment of this process with `extra` ("NAME=value") put in.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env(extra);
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // The names are compared up to and including the '=', so A=1 replaces A=2 but leaves AB=2
        // alone. An entry of `extra` must contain an '=': without one the compared length is 0 and
        // every inherited variable would be dropped.
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
            return entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        });
        if (!replaced) env.push_back(entry);
    }
    return env;
}

/// Starts a program with its output and errors in files; -1 when it cannot start.
pid_t Spawn(const std::string& program, std::vector<std::string> args, const std::vector<std::string>& environment,
            const fs::path& outPath, const fs::path& errPath, bool searchPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child gets an empty input, so that it can neither wait for the terminal nor take keys
    // typed there.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // posix_spawn wants pointers to writable text, which is why `args` is taken by value. The
    // vector must not change after this loop, or the pointers would dangle.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText(environment);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = -1;
    // These calls return an error number and do not set errno, so any value but 0 means that no
    // child was started. The path search is needed for a bare name such as "python3".
    const int failed = searchPath ? posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data())
                                  : posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The caller has to wait for the child, or it stays behind as a zombie until this process
    // ends.
    return failed ? -1 : child;
}

// Folds the wait status into one number as a shell does: an ordinary exit gives its own code, a
// death by signal 128 plus the signal, so SIGKILL (9) gives 137. A killed child can therefore not
// pass for a success.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Picks the line to quote in an error message: the last one that is neither empty nor starts with
// "run: ". The result is empty when the file cannot be opened or has no such line.
std::string LastLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty() && line.rfind("run: ", 0) != 0) last = line;
    }
    return last;
}

/// Follows the rows a worker has written so far.
struct RowCounter {
    // Bytes counted so far; the next Update starts here, so a growing timeline is not read from
    // its beginning at each poll.
    std::streamoff offset = 0;
    std::int64_t lines = 0;
    void Update(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The worker may not have created its timeline yet; the counts then stay as they are until
        // the next poll.
        if (!in) return;
        in.seekg(offset);
        char buffer[8192];
        // A short read at the end of the file fails but still leaves its bytes in the buffer,
        // which gcount() reports. The read after that yields 0 bytes and ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            const auto n = in.gcount();
            lines += std::count(buffer, buffer + n, '\n');
            offset += n;
        }
    }
    // One line is taken off for the header row, and the floor covers a file that is still empty.
    std::int64_t rows() const { return std::max<std::int64_t>(0, lines - 1); }
};

// Rounding comes before the split, so 59.6 gives "1:00" and not "60 s"; 125 gives "2:05". Minutes
// are not carried into hours: 3700 gives "61:40".
std::string Duration(double seconds) {
    const auto s = static_cast<long>(std::lround(seconds));
    return s >= 60 ? fmt::format("{}:{:02}", s / 60, s % 60) : fmt::format("{} s", s);
}

/// The script that draws the charts and the page, beside the asset folder in the source tree.
fs::path PlotScript() { return fs::weakly_canonical(ik::Assets::Root()).parent_path() / "tools" / "sim" / "plot.py"; }

/// The Python that draws: IRONKEEP_PYTHON, else the system's (where Debian puts python3-matplotlib), else the
/// first python3 on the path.
std::string Python() {
    // A variable that is set but empty counts as not set.
    if (const char* chosen = std::getenv("IRONKEEP_PYTHON"); chosen && *chosen) return chosen;
    if (fs::exists("/usr/bin/python3")) return "/usr/bin/python3";
    return "python3";
}

/// Runs the chart script; returns the exit code for the command (0 also when charts are skipped).
int DrawCharts(const std::vector<std::string>& args, const fs::path& logFolder) {
    // A missing script, Python or matplotlib costs only the charts: the sweep's data is already on
    // disk, so these cases warn and return 0. A script that ran and failed returns 1.
    const fs::path script = PlotScript();
    const fs::path log = logFolder / "charts.log";
    if (!fs::exists(script)) {
        std::cerr << "simulate: charts skipped: no chart script at " << script.string()
                  << "; the timelines and summary.json are written\n";
        return 0;
    }
    const std::string python = Python();
    std::vector<std::string> argv = {python, script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // The script's output and errors share one log, from which LastLine takes the reason when the
    // script fails.
    const pid_t child = Spawn(python, argv, Environment({}), log, log, true);
    int status = 0;
    // A Python that cannot be run shows up either as a failed start or as exit code 127, the usual
    // code for a command that was not found.
    if (child < 0 || waitpid(child, &status, 0) < 0 || ExitStatus(status) == 127) {
        std::cerr << "simulate: charts skipped: python3 is not installed (bash scripts/setup.sh installs it and "
                     "matplotlib); the timelines and summary.json are written\n";
        return 0;
    }
    if (ExitStatus(status) == kNoPlotter) {
        std::cerr << "simulate: charts skipped: python3-matplotlib is not installed (bash scripts/setup.sh installs "
                     "it); the timelines and summary.json are written\n";
        return 0;
    }
    if (ExitStatus(status) != 0) {
        ik::app::PrintError("the charts failed (exit " + std::to_string(ExitStatus(status)) + "): " + LastLine(log) +
                            " (see " + log.string() + ")");
        return 1;
    }
    // The log goes after a success, so a charts.log that remains belongs to charts that were
    // skipped or failed.
    fs::remove(log);
    return 0;
}

// Prints its own error before it returns false, so Compare has only to choose the exit code. An
// empty or broken file ends in the parse exception.
bool ReadSummary(const std::string& folder, json& summary) {
    const fs::path path = fs::path(folder) / "summary.json";
    std::ifstream in(path);
    if (!in) {
        ik::app::PrintError("--compare: no summary.json in '" + folder + "' (a folder that `simulate --out` wrote)");
        return false;
    }
    try {
        summary = json::parse(in);
    } catch (const json::exception& e) {
        ik::app::PrintError("--compare: " + path.string() + " is not valid JSON: " + e.what());
        return false;
    }
    // contains() is false for JSON that is not an object, so a file holding a bare list or number
    // is refused here too.
    if (!summary.contains("milestones") || !summary["milestones"].is_array()) {
        ik::app::PrintError("--compare: " + path.string() + " has no milestone list");
        return false;
    }
    return true;
}

// Returns 2 when an input folder is unusable and 1 when the output cannot be made, the same
// meaning the codes have in Simulate.
int Compare(const SimulateOptions& o) {
    json a;
    json b;
    if (!ReadSummary(o.compare[0], a) || !ReadSummary(o.compare[1], b)) return 2;
    std::cout << ik::app::CompareTable(a, b, fs::path(o.compare[0]).filename().string(),
                                       fs::path(o.compare[1]).filename().string());
    // Without --out the result goes into a subfolder of the second sweep, so that its own
    // index.html is not overwritten.
    const fs::path out = o.out.empty() ? fs::path(o.compare[1]) / "compare" : fs::path(o.out);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        ik::app::PrintError("--out: cannot make the folder '" + out.string() + "': " + ec.message());
        return 1;
    }
    const int drawn = DrawCharts({"compare", o.compare[0], o.compare[1], out.string()}, out);
    // DrawCharts also returns 0 when it skipped the charts, so the page is announced only if it is
    // there.
    if (drawn == 0 && fs::exists(out / "index.html")) std::cout << "charts: " << (out / "index.html").string() << '\n';
    return drawn;
}

// Returns 2 for options it refuses, 1 when the work fails, and otherwise what DrawCharts returns.
// The numeric options and --out are checked before anything is created or removed on disk.
int Simulate(const SimulateOptions& o) {
    using namespace ik;
    // Comes first because BuildAssetOverrides looks up component types and their fields in the
    // registry.
    app::RegisterAllComponents();
    if (!o.compare.empty()) {
        if (!o.sets.empty()) {
            app::PrintError("--compare reads two finished sweeps: it takes no --set");
            return 2;
        }
        return Compare(o);
    }
    std::vector<std::uint64_t> seeds;
    std::string error;
    if (!ParseSeeds(o.seeds, seeds, error)) {
        app::PrintError(error);
        return 2;
    }
    // Written as a negated comparison so that NaN is refused as well; `o.minutes <= 0.0` would let
    // it through.
    if (!(o.minutes > 0.0) || o.minutes > kMostMinutes) {
        app::PrintError(
            fmt::format("--minutes must be above 0 and at most {:.0f} (a day), got {}", kMostMinutes, o.minutes));
        return 2;
    }
    // The workers take whole seconds: 0.5 minutes gives 30, and 0.001 minutes, which rounds to 0,
    // is raised to 1.
    const auto seconds = std::max<std::int64_t>(1, std::llround(o.minutes * 60.0));
    if (o.jobs != -1 && (o.jobs < 1 || o.jobs > kMostJobs)) {
        app::PrintError(fmt::format("--jobs must be from 1 to {}, got {}", kMostJobs, o.jobs));
        return 2;
    }
    // More workers than seeds would have nothing to do: 8 jobs for seeds 1-3 become 3.
    const int jobs = std::min<int>(o.jobs == -1 ? Cores() : o.jobs, static_cast<int>(seeds.size()));
    if (o.out.empty()) {
        app::PrintError("--out DIR is needed: the folder for the timelines, the summary and the charts");
        return 2;
    }
    const fs::path out(o.out);
    const fs::path runsFolder = out / "runs";
    std::error_code ec;
    fs::create_directories(runsFolder, ec);
    if (ec) {
        app::PrintError("--out: cannot make the folder '" + out.string() + "': " + ec.message());
        return 1;
    }
    // What an earlier sweep left in the same folder would mix with this one's (or outlive it when this one
    // fails or draws no charts).
    for (const auto& entry : fs::directory_iterator(runsFolder)) {
        // Only names that start with "seed-" are removed; other files that someone put into the
        // folder stay.
        if (entry.path().filename().string().rfind("seed-", 0) == 0) fs::remove(entry.path(), ec);
    }
    for (const char* stale : {"summary.json", "index.html", "charts.log", "charts/money_iron.png",
                              "charts/kills_enemies.png", "charts/milestones.png"}) {
        fs::remove(out / stale, ec);
    }

    const std::string level = app::DefaultScenePath();
    app::AssetOverrides overrides;
    std::vector<std::string> faults;
    // Called even without a --set, because it also removes the assets-set folder that an earlier
    // sweep left here.
    if (!app::BuildAssetOverrides(o.sets, Assets::Root(), out / "assets-set", level, overrides, faults)) {
        for (const std::string& f : faults) app::PrintError(f);
        return 2;
    }
    // Goes into the summary, so that the results carry the changes they were made with.
    json applied = json::array();
    for (const auto& a : overrides.applied) {
        applied.push_back({{"set", a.given}, {"file", a.file}, {"field", a.field}, {"value", a.value}});
    }

    // Every worker runs this very program, even when its file is rebuilt during the sweep.
    const std::string exe = "/proc/self/exe";
    std::vector<std::string> extra;
    // Made absolute so that its meaning does not depend on a working directory. Without overrides
    // nothing is added, and the workers inherit the variable as this process has it.
    if (!overrides.folder.empty()) extra.push_back("IRONKEEP_ASSETS=" + fs::absolute(overrides.folder).string());
    const std::vector<std::string> environment = Environment(extra);

    auto timelinePath = [&](std::uint64_t seed) { return runsFolder / fmt::format("seed-{}.csv", seed); };
    // `index` is the position of the seed in `seeds`, `exitCodes` and `rowsDone`, which run in
    // parallel.
    struct Worker {
        std::size_t index;
        RowCounter rows;
    };
    std::map<pid_t, Worker> running;
    // The value -1 marks a run without a result; anything but 0 counts as a failure below.
    std::vector<int> exitCodes(seeds.size(), -1);
    std::vector<std::int64_t> rowsDone(seeds.size(), 0);
    std::size_t next = 0;
    std::size_t finished = 0;
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    // Progress reckons with one row per game second: 20 seeds of 30 minutes make 20 * 1800 = 36000
    // rows.
    const auto totalRows = static_cast<double>(seconds) * static_cast<double>(seeds.size());
    std::cerr << fmt::format("simulate: {} runs of {} game seconds on {} worker{}\n", seeds.size(), seconds, jobs,
                             jobs == 1 ? "" : "s");
    while (finished < seeds.size()) {
        // Tops up the free places at each pass, so a new run starts as soon as another has ended.
        while (running.size() < static_cast<std::size_t>(jobs) && next < seeds.size()) {
            const std::uint64_t seed = seeds[next];
            const fs::path base = runsFolder / fmt::format("seed-{}", seed);
            // For seed 7 the output goes to seed-7.json, the errors to seed-7.log and the timeline
            // to seed-7.csv.
            const pid_t child = Spawn(exe,
                                      {"ironkeep", "run", "--autoplay", "--seed", std::to_string(seed), "--seconds",
                                       std::to_string(seconds), "--timeline", timelinePath(seed).string()},
                                      environment, base.string() + ".json", base.string() + ".log", false);
            if (child < 0) {
                app::PrintError("cannot start a worker for seed " + std::to_string(seed));
                // A run that could not start is counted as finished; otherwise the outer loop
                // would wait for it forever.
                exitCodes[next] = 1;
                ++finished;
            } else {
                running.emplace(child, Worker{next, {}});
            }
            ++next;
        }
        int status = 0;
        // WNOHANG keeps the loop free to update the progress while the workers are busy. The call
        // may return any child of this process, which is why the pid is looked up before it is
        // used.
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            if (auto it = running.find(done); it != running.end()) {
                const std::size_t i = it->second.index;
                exitCodes[i] = ExitStatus(status);
                // An ended run counts in full even if it failed or wrote fewer rows, so that the
                // bar can reach the end.
                rowsDone[i] = seconds;
                running.erase(it);
                ++finished;
                if (!terminal) {
                    std::cerr << fmt::format("simulate: seed {} {} ({} of {} runs, {})\n", seeds[i],
                                             exitCodes[i] == 0 ? "done" : "FAILED", finished, seeds.size(),
                                             Duration(elapsed()));
                }
            }
            // Goes straight back without the pause, to refill the free place and collect other
            // workers that have ended.
            continue;
        }
        // After the top-up nothing is running only if no seeds are left, so the outer loop ends
        // here without a last pause.
        if (running.empty()) continue;
        for (auto& [pid, w] : running) {
            w.rows.Update(timelinePath(seeds[w.index]));
            // The cap keeps a timeline with extra rows from pushing the total above 100%, which
            // would make the count of dashes in the bar negative.
            rowsDone[w.index] = std::min<std::int64_t>(w.rows.rows(), seconds);
        }
        if (terminal) {
            double rows = 0;
            for (std::int64_t r : rowsDone) rows += static_cast<double>(r);
            const double part = rows / totalRows;
            constexpr int kWidth = 30;
            const int filled = static_cast<int>(part * kWidth);
            // The time left is scaled from the time used: 60 s at 25% gives 60 * 0.75 / 0.25 = 180
            // s, shown as "3:00". Up to 2% it is left out, which also avoids a division by 0.
            const std::string left = part > 0.02 ? ", " + Duration(elapsed() * (1.0 - part) / part) + " left" : "";
            // The carriage return and the erase code redraw the same line, so the text has no
            // newline and must be flushed.
            std::cerr << fmt::format("\r\x1b[Ksimulate [{}{}] {:3.0f}%  {}/{} runs{}", std::string(filled, '#'),
                                     std::string(kWidth - filled, '-'), part * 100.0, finished, seeds.size(), left)
                      << std::flush;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    if (terminal) std::cerr << "\r\x1b[K";
    std::cerr << fmt::format("simulate: {} runs in {:.1f} s of wall time on {} worker{}\n", seeds.size(), elapsed(),
                             jobs, jobs == 1 ? "" : "s");

    int failed = 0;
    std::vector<app::SweepRun> runs;
    // Goes by the order of the seeds and not by that in which the runs ended, so the number of
    // workers does not affect the order in the summary. Failures are collected so that every one
    // is reported.
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const fs::path base = runsFolder / fmt::format("seed-{}", seeds[i]);
        if (exitCodes[i] != 0) {
            app::PrintError(fmt::format("the run of seed {} failed (exit {}): {} (see {}.log)", seeds[i], exitCodes[i],
                                        LastLine(base.string() + ".log"), base.string()));
            ++failed;
            continue;
        }
        // The path in the summary is relative to the output folder, so it still holds when the
        // folder is moved.
        app::SweepRun run{seeds[i], fmt::format("runs/seed-{}.csv", seeds[i]), {}};
        if (!app::ReadTimeline(timelinePath(seeds[i]).string(), run.table, error)) {
            app::PrintError(error);
            ++failed;
            continue;
        }
        runs.push_back(std::move(run));
    }
    // One failed run is enough to withhold the summary, so its figures never rest on fewer seeds
    // than were asked for.
    if (failed) return 1;
    const json summary = app::Summarise(runs, o.minutes, seconds, applied);
    {
        // The block closes the stream, so the summary is written out before the chart script is
        // started on the same folder.
        std::ofstream file(out / "summary.json", std::ios::trunc);
        file << summary.dump(1) << '\n';
        if (!file) {
            app::PrintError("cannot write " + (out / "summary.json").string());
            return 1;
        }
    }
    std::cout << app::MilestoneTable(summary);
    const int drawn = DrawCharts({"sweep", out.string()}, out);
    // Printed whatever became of the charts, since the summary exists by now; the exit code still
    // reports a chart failure.
    std::cout << "summary: " << (out / "summary.json").string() << '\n';
    if (drawn == 0 && fs::exists(out / "index.html")) std::cout << "charts: " << (out / "index.html").string() << '\n';
    return drawn;
}

// Built during static initialisation, so the command registers itself without being named in a
// central list.
const ik::app::CommandRegistration kSimulate{
    12, [](CLI::App& root) {
        // CLI11 keeps references to these members and fills them after this function has returned.
        // The copy of the pointer in the callback keeps them alive until then.
        auto options = std::make_shared<SimulateOptions>();
        CLI::App* sub = root.add_subcommand(
            "simulate", "Run the player robot on level 1 for many seeds in parallel: timelines, milestones, charts");
        sub->add_option("--seeds", options->seeds, "Seeds: a range and/or a list (1-50, 7, 1,3,10-12)")
            ->capture_default_str();
        sub->add_option("--minutes", options->minutes, "Game minutes per run")->capture_default_str();
        sub->add_option("--out", options->out, "Folder for the timelines, summary.json, the charts and index.html");
        sub->add_option("--set", options->sets,
                        "Change a designer value for the sweep: FILE.field=value (enemy_basic.Enemy._health=80, "
                        "level1.DiggerStation.AddHelper._price=50); may be given again");
        sub->add_option("--jobs", options->jobs, "Worker processes (default: the cores this process may use)");
        sub->add_option("--compare", options->compare,
                        "Two folders of finished sweeps: print their milestones side by side and draw the charts "
                        "over each other (into --out, default DIR_B/compare)")
            ->expected(2);
        sub->callback([options] { ik::app::SetExitCode(Simulate(*options)); });
    }};

}  // namespace
