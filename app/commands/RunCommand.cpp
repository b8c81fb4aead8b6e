// ironkeep run: steps a scene headless at a fixed frame time and prints one JSON line at the end.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/Command.h"
#include "app/GameSetup.h"
#include "app/commands/SimulateTimeline.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavBake.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/InputScript.h"
#include "game/autoplay/Autoplayer.h"

namespace {

/// Without --data-dir a run starts from an empty store of its own, thrown away at the end, so that two runs
/// with the same seed and input print the same line whatever earlier runs saved. When that folder cannot be
/// made the run stops: it never falls back to the player's own saved progress.
class ScratchStore {
public:
    // Makes the folder, opens a store in it and installs that store as the default. The first step
    // to fail records its reason in _error and ends the construction, so the caller must test
    // error() before going on.
    ScratchStore() {
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) {
            _error = "no folder for temporary files: " + ec.message();
            return;
        }
        // mkdtemp replaces the six X characters in place and creates the folder under that unique
        // name, so runs at the same time do not share one. This is why the pattern is a writable
        // string.
        std::string pattern = (temp / "ironkeep-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            _error = fmt::format("cannot make a folder in {}: {}", temp.string(), std::strerror(errno));
            return;
        }
        // Set only once the folder exists, because the destructor takes a non-empty path as its
        // cue to delete.
        _folder = pattern;
        auto prefs = ik::PlayerPrefs::Open(_folder);
        if (!prefs->IsPersistent()) {
            _error = "cannot open a store in " + _folder.string();
            return;
        }
        ik::PlayerPrefs::SetDefault(std::move(prefs));
    }
    ~ScratchStore() {
        // Three states end here: no folder, so nothing to do; a folder whose store failed to open,
        // so only the folder goes; and a store in use, which is closed first.
        if (_folder.empty()) return;
        if (_error.empty()) ik::PlayerPrefs::SetDefault({}).reset();  // closes the store before its folder goes
        // A destructor has nobody to report to, so a folder that cannot be removed is left behind
        // without failing the run.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Two copies would both try to delete the same folder.
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    /// Why the scratch store could not be made; empty when it is in use.
    const std::string& error() const { return _error; }

private:
    std::filesystem::path _folder;
    std::string _error;
};

// The most frames one run may step: far beyond any balance run, short of running for ever.
constexpr double kMostFrames = 1e8;
// These two limits do not bound the work by themselves: 1e6 seconds at 1e-4 would be 1e10 frames,
// a hundred times kMostFrames, so Run checks the quotient as well.
constexpr double kMostSeconds = 1e6;
constexpr double kLeastDt = 1e-4;

// Whether `text` is well-formed UTF-8 (the report is JSON, and JSON text is UTF-8).
bool IsUtf8(std::string_view text) {
    // Handles one character a turn: the lead byte gives the number of bytes to follow and, for a
    // few leads, a narrower range for the second byte. Empty text is valid.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t need = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            need = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            // After E0, a second byte below A0 would spell a character that fits in two bytes;
            // after ED, one above 9F would give a surrogate, which UTF-8 forbids.
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            // F0 90 starts at U+10000, the first character that needs four bytes, and F4 8F ends
            // at U+10FFFF, the last there is.
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Catches text cut off inside a character: a lone C3 at the end needs one more byte and
        // has none. The subtraction cannot wrap, since i is below the size.
        if (text.size() - i - 1 < need) return false;
        for (std::size_t k = 1; k <= need; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Only the byte right after the lead uses the narrowed range; later ones may be
            // anything from 80 to BF.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += need + 1;
    }
    return true;
}

// The scene's name for the run: relative to the asset folder when it lies there, else its canonical path, so
// that the hash does not depend on how the path was spelled.
std::string CanonicalScenePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A path that exists as given wins over one in the asset folder. The error code overloads keep
    // file system trouble from throwing.
    fs::path file = fs::exists(path, ec) ? fs::path(path) : fs::path(ik::Assets::Resolve(path));
    fs::path full = fs::weakly_canonical(file, ec);
    if (ec) return path;
    fs::path root = fs::weakly_canonical(ik::Assets::Root(), ec);
    if (!ec) {
        fs::path relative = full.lexically_relative(root);
        // With the root at /g/assets, /g/assets/levels/a.json becomes levels/a.json, whereas
        // /g/other/a.json would begin with ".." and so keeps its full path. An empty result means
        // no relative path exists.
        if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    }
    return full.generic_string();
}

struct RunOptions {
    std::string scene;
    double seconds = 10.0;
    // Kept as text so that Run can parse it strictly and quote it in the error.
    std::string seed = "1";
    double dt = 1.0 / 60.0;
    std::string dataDir;
    bool dataDirGiven = false;
    std::string input;
    bool autoplay = false;
    std::string journal;
    std::string timeline;
    std::string dump;
};

// Checks the options first, then opens the files, the store and the scene, so a bad option costs
// no work. Returns 2 for unusable options or an unreadable input script and 1 for other failures.
// The scratch store is a local here, so it outlives the unload and the save and is removed on
// every return.
int Run(const RunOptions& o) {
    using namespace ik;
    app::RegisterAllComponents();
    // Written as negated comparisons so that NaN, which compares false with everything, is refused
    // too.
    if (!(o.seconds >= 0.0) || !(o.seconds <= kMostSeconds)) {
        app::PrintError(fmt::format("--seconds must be from 0 to {:.0f} seconds, got {}", kMostSeconds, o.seconds));
        return 2;
    }
    if (!(o.dt >= kLeastDt) || !(o.dt <= 1.0)) {
        app::PrintError(fmt::format("--dt must be above 0: from {} to 1 second, got {}", kLeastDt, o.dt));
        return 2;
    }
    if (o.seconds / o.dt > kMostFrames) {
        app::PrintError(fmt::format("--seconds {} at --dt {} is {:.0f} frames, more than the {:.0f} a run may take",
                                    o.seconds, o.dt, o.seconds / o.dt, kMostFrames));
        return 2;
    }
    std::uint64_t seed = 0;
    {
        const char* first = o.seed.data();
        const char* last = first + o.seed.size();
        // from_chars skips no spaces and takes no sign for an unsigned number. "12x" stops before
        // the end and a number above the 64-bit range sets the error, so both are refused.
        auto [end, error] = std::from_chars(first, last, seed);
        if (o.seed.empty() || error != std::errc() || end != last) {
            app::PrintError(fmt::format("--seed must be a whole number from 0 to {}, got '{}'",
                                        std::numeric_limits<std::uint64_t>::max(), o.seed));
            return 2;
        }
    }
    if (o.dataDirGiven && o.dataDir.empty()) {
        app::PrintError("--data-dir is empty: give a folder, or leave the option out for a store of the run's own");
        return 2;
    }
    if (!IsUtf8(o.scene)) {
        app::PrintError("--scene: the path is not valid UTF-8");
        return 2;
    }
    std::error_code ec;
    std::string scenePath = o.scene.empty() ? app::DefaultScenePath() : o.scene;
    if (!std::filesystem::exists(scenePath, ec) && !std::filesystem::exists(Assets::Resolve(scenePath), ec)) {
        app::PrintError("no scene file '" + scenePath + "'");
        return 1;
    }
    scenePath = CanonicalScenePath(scenePath);
    // Resolving symbolic links or the working folder can bring in bytes that the option did not
    // contain, hence the second check.
    if (!IsUtf8(scenePath)) {
        app::PrintError("--scene: the file's full path is not valid UTF-8");
        return 2;
    }
    if (o.autoplay && !o.input.empty()) {
        app::PrintError("--autoplay and --input both play the game: give one of them");
        return 2;
    }
    std::optional<Autoplayer> autoplayer;
    std::shared_ptr<std::ofstream> journal;
    if (o.autoplay) {
        autoplayer.emplace();
        if (!o.journal.empty()) {
            // Shared with the callback below, so the stream stays open for as long as the robot
            // can write to it.
            journal = std::make_shared<std::ofstream>(o.journal);
            if (!*journal) {
                app::PrintError("--journal: cannot write '" + o.journal + "'");
                return 1;
            }
            autoplayer->journal = [journal](const std::string& line) { *journal << line << '\n'; };
        }
    }
    std::optional<InputScript> script;
    if (!o.input.empty()) {
        std::string error;
        script = InputScript::Open(o.input, error);
        if (!script) {
            app::PrintError("--input: " + error);
            return 2;
        }
    }
    std::optional<app::Timeline> timeline;
    if (!o.timeline.empty()) {
        std::string error;
        if (!timeline.emplace().Open(o.timeline, error)) {
            app::PrintError("--timeline: " + error);
            return 1;
        }
    }
    // Stays empty when a data folder was given; that folder is kept after the run.
    std::optional<ScratchStore> scratch;
    if (o.dataDir.empty()) {
        scratch.emplace();
        if (!scratch->error().empty()) {
            app::PrintError("cannot make an empty saved-progress store for the run (" + scratch->error() +
                            "); give --data-dir DIR");
            return 1;
        }
    } else {
        auto prefs = PlayerPrefs::Open(o.dataDir);
        if (!prefs->IsPersistent()) {
            app::PrintError("--data-dir: cannot use the saved-progress store " + prefs->DatabasePath().string());
            return 1;
        }
        PlayerPrefs::SetDefault(std::move(prefs));
    }
    // The navigation mesh baked by an earlier run is kept in the cache folder, never beside saved progress, so
    // that later runs do not voxelise the level again.
    NavBake::SetFolder(NavBake::DefaultFolder());
    Log::SetMinimumLevel(LogLevel::Warning);
    // Seeded before the scene loads, so numbers drawn during loading repeat from run to run as
    // well.
    Random::InitState(seed);
    LoadResult loaded = SceneManager::LoadScene(scenePath);
    if (!loaded.ok()) {
        for (const auto& e : loaded.errors) std::cerr << e << '\n';
        app::PrintError("the scene did not load");
        return 1;
    }
    // Rounded and not cut off, because the quotient of two binary fractions can fall just below a
    // whole number. One second at --dt 0.3 gives 3.33, so 3 frames and 0.9 seconds of game time.
    // Zero seconds skips the loop and reports the scene as loaded.
    const auto frames = static_cast<std::uint64_t>(std::llround(o.seconds / o.dt));
    const auto startedAt = std::chrono::steady_clock::now();
    auto lastReport = startedAt;
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (autoplayer) {
            // Input goes in before the Tick so that the same frame acts on it. The active scene is
            // asked for again at each use, so no pointer is held across a Tick.
            autoplayer->Feed(*SceneManager::Active(), static_cast<float>(o.dt));
        } else if (script) {
            script->Feed(*SceneManager::Active(), static_cast<float>(o.dt));
        }
        SceneManager::Tick(static_cast<float>(o.dt));
        // The time at the end of the frame, multiplied out and not summed so that rounding errors
        // do not pile up: at 1/60, i = 599 gives 10 seconds.
        if (timeline) timeline->Frame(*SceneManager::Active(), static_cast<double>(i + 1) * o.dt);
        auto now = std::chrono::steady_clock::now();
        // Progress follows real time, at most one line every two seconds or so, and goes to
        // stderr, which leaves stdout to the JSON line. The clock does not feed into the
        // simulation.
        if (now - lastReport > std::chrono::seconds(2)) {
            lastReport = now;
            std::cerr << fmt::format("run: {:.0f}% ({} of {} frames)\n", 100.0 * (i + 1) / frames, i + 1, frames);
        }
    }
    Scene* scene = SceneManager::Active();
    // Time is rounded to a millionth to hide summing noise, and the hash is padded to 16 hex
    // digits so that its width never varies.
    nlohmann::json report = {{"frames", scene->time().frameCount},
                             {"seconds", std::round(scene->time().time * 1e6) / 1e6},
                             {"objects", scene->objectCount()},
                             {"hash", fmt::format("{:016x}", HashScene(*scene))}};
    // Runs after the basic fields are in place, so a writer that reuses one of their names would
    // replace the value.
    app::WriteReport(*scene, report);
    std::cout << report.dump() << std::endl;
    // A failed dump is remembered and not returned at once, so that the scene is still unloaded
    // and the progress saved.
    bool dumped = true;
    if (!o.dump.empty()) {
        std::ofstream out(o.dump);
        out << DumpScene(*scene).dump(1) << '\n';
        dumped = static_cast<bool>(out);
        if (!dumped) app::PrintError("--dump: cannot write '" + o.dump + "'");
    }
    // The report and the dump need the scene, so they come before this, and `scene` must not be
    // used after it. Saving comes later so that changes made during the teardown are included.
    SceneManager::Unload();
    if (!PlayerPrefs::SaveDefault()) {
        app::PrintError("the saved progress could not be written to " + PlayerPrefs::Default().DatabasePath().string() +
                        " (see the log above)");
        return 1;
    }
    // Reached only when the save succeeded, so a failed dump alone decides between the two codes.
    return dumped ? 0 : 1;
}

// Order 10 puts `run` ahead of `play` at 15 and `prefs` at 40.
const ik::app::CommandRegistration kRun{
    10, [](CLI::App& root) {
        // Owned by the callback as well, because parsing fills it after this setup has returned.
        auto options = std::make_shared<RunOptions>();
        CLI::App* sub =
            root.add_subcommand("run", "Run a scene headless at a fixed frame time and print a JSON summary");
        sub->add_option("--scene", options->scene, "Scene file (default: the first level)");
        sub->add_option("--seconds", options->seconds, "Game seconds to run")->capture_default_str();
        sub->add_option("--seed", options->seed, "Seed of the engine random generator")->capture_default_str();
        sub->add_option("--dt", options->dt, "Frame time in seconds (default 1/60)");
        CLI::Option* dataDir =
            sub->add_option("--data-dir", options->dataDir,
                            "Folder of the saved-progress store (default: an empty store thrown away at the end)");
        sub->add_option(
            "--input", options->input,
            "Input script: JSON lines {\"t\": seconds, \"axes\": [x, y]} and {\"t\": seconds, \"keys\": [...]}");
        sub->add_flag(
            "--autoplay", options->autoplay,
            "Let the player robot play: it follows the tutorial, then keeps playing, through the stick and taps");
        sub->add_option("--journal", options->journal,
                        "With --autoplay: write a line to this file for every job the robot takes up");
        sub->add_option("--timeline", options->timeline,
                        "Write a CSV row per game second to this file (money, iron, kills, enemies on the tops, ...)");
        sub->add_option("--dump", options->dump,
                        "Write the scene's state at the end (every object, its pose and fields) to this JSON file");
        sub->callback([options, dataDir] {
            // Lets Run refuse an explicit empty folder, which would otherwise look like a request
            // for the scratch store.
            options->dataDirGiven = dataDir->count() > 0;
            ik::app::SetExitCode(Run(*options));
        });
    }};

}  // namespace
