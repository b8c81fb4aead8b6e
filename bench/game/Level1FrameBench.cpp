// One frame of level 1 with the hero running in circles under the stick: the managers, the hero's movement
// and shooting checks, its agent, the camera and the HUD, as the game steps them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/game/AllocationCount.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/LevelComponents.h"

namespace {

void BM_Level1Frame(benchmark::State& state) {
    // Everything the level names, as the game registers it.
    ik::RegisterLevelComponents();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ironkeep-bench-level1";
    auto previous = ik::PlayerPrefs::SetDefault(ik::PlayerPrefs::Open(folder));
    {
        ik::Scene scene("level1");
        ik::LoadResult loaded = ik::SceneLoader::LoadScene("levels/level1.scene.json", scene);
        if (!loaded.ok()) {
            state.SkipWithError(loaded.errors.front().c_str());
        } else {
            constexpr float dt = 1.0f / 60.0f;
            int frame = 0;
            auto step = [&] {
                // The keys swing the stick round a circle, so the hero keeps turning and running.
                ik::Input::NewFrame();
                const int quarter = (frame++ / 30) % 4;
                ik::Input::SetKey(ik::KeyCode::W, quarter == 0 || quarter == 1);
                ik::Input::SetKey(ik::KeyCode::D, quarter == 1 || quarter == 2);
                ik::Input::SetKey(ik::KeyCode::S, quarter == 2 || quarter == 3);
                ik::Input::SetKey(ik::KeyCode::A, quarter == 3 || quarter == 0);
                scene.Step(dt);
            };
            // Long enough for every first-time allocation (pools, crowd buffers, kept snapshots) to be behind.
            for (int i = 0; i < 600; ++i) step();
            const std::uint64_t allocationsBefore = ik::bench::AllocationsSoFar();
            for (auto _ : state) step();
            state.counters["allocs_per_frame"] =
                static_cast<double>(ik::bench::AllocationsSoFar() - allocationsBefore) /
                static_cast<double>(state.iterations());
            state.SetItemsProcessed(state.iterations());
        }
    }
    ik::PlayerPrefs::SetDefault(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);
