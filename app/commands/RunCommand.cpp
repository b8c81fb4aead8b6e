// ironkeep run: steps a scene headless at a fixed frame time and prints one JSON line at the end.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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
/// with the same seed and input print the same line whatever earlier runs saved.
class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironkeep-run-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            _folder = pattern;
            ik::PlayerPrefs::SetDefault(ik::PlayerPrefs::Open(_folder));
        }
    }
    ~ScratchStore() {
        if (_folder.empty()) return;
        ik::PlayerPrefs::SetDefault({}).reset();  // closes the store before its folder goes
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

private:
    std::filesystem::path _folder;
};

struct RunOptions {
    std::string scene;
    double seconds = 10.0;
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::string dataDir;
    std::string input;
    bool autoplay = false;
    std::string journal;
    std::string timeline;
};

int Run(const RunOptions& o) {
    using namespace ik;
    app::RegisterAllComponents();
    if (!(o.seconds >= 0.0) || !std::isfinite(o.seconds)) {
        app::PrintError("--seconds must be a finite number of seconds, 0 or more");
        return 2;
    }
    if (!(o.dt > 0.0) || o.dt > 1.0) {
        app::PrintError("--dt must be above 0 and at most 1 second");
        return 2;
    }
    std::string scenePath = o.scene.empty() ? app::DefaultScenePath() : o.scene;
    if (!std::filesystem::exists(scenePath) && !std::filesystem::exists(Assets::Resolve(scenePath))) {
        app::PrintError("no scene file '" + scenePath + "'");
        return 1;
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
        script = InputScript::Load(o.input, error);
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
    std::optional<ScratchStore> scratch;
    if (o.dataDir.empty()) {
        scratch.emplace();
    } else {
        PlayerPrefs::SetDefault(PlayerPrefs::Open(o.dataDir));
    }
    // The navigation mesh baked by an earlier run is kept in the cache folder, never beside saved progress, so
    // that later runs do not voxelise the level again.
    NavBake::SetFolder(NavBake::DefaultFolder());
    Log::SetMinimumLevel(LogLevel::Warning);
    Random::InitState(o.seed);
    LoadResult loaded = SceneManager::LoadScene(scenePath);
    if (!loaded.ok()) {
        for (const auto& e : loaded.errors) std::cerr << e << '\n';
        app::PrintError("the scene did not load");
        return 1;
    }
    const auto frames = static_cast<std::uint64_t>(std::llround(o.seconds / o.dt));
    const auto startedAt = std::chrono::steady_clock::now();
    auto lastReport = startedAt;
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (autoplayer) {
            autoplayer->Feed(*SceneManager::Active(), static_cast<float>(o.dt));
        } else if (script) {
            script->Feed(*SceneManager::Active(), static_cast<float>(o.dt));
        }
        SceneManager::Tick(static_cast<float>(o.dt));
        if (timeline) timeline->Frame(*SceneManager::Active(), static_cast<double>(i + 1) * o.dt);
        auto now = std::chrono::steady_clock::now();
        if (now - lastReport > std::chrono::seconds(2)) {
            lastReport = now;
            std::cerr << fmt::format("run: {:.0f}% ({} of {} frames)\n", 100.0 * (i + 1) / frames, i + 1, frames);
        }
    }
    Scene* scene = SceneManager::Active();
    nlohmann::json report = {{"frames", scene->time().frameCount},
                             {"seconds", std::round(scene->time().time * 1e6) / 1e6},
                             {"objects", scene->objectCount()},
                             {"hash", fmt::format("{:016x}", HashScene(*scene))}};
    app::WriteReport(*scene, report);
    std::cout << report.dump() << std::endl;
    SceneManager::Unload();
    PlayerPrefs::SaveDefault();
    return 0;
}

const ik::app::CommandRegistration kRun{
    10, [](CLI::App& root) {
        auto options = std::make_shared<RunOptions>();
        CLI::App* sub =
            root.add_subcommand("run", "Run a scene headless at a fixed frame time and print a JSON summary");
        sub->add_option("--scene", options->scene, "Scene file (default: the first level)");
        sub->add_option("--seconds", options->seconds, "Game seconds to run")->capture_default_str();
        sub->add_option("--seed", options->seed, "Seed of the engine random generator")->capture_default_str();
        sub->add_option("--dt", options->dt, "Frame time in seconds (default 1/60)");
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
        sub->callback([options] { ik::app::SetExitCode(Run(*options)); });
    }};

}  // namespace
