// One busy frame of level 1: all three towers unlocked from a prepared save, at least 40 enemies climbing and
// hunting, the three mounted guns manned and firing, and the hero shooting on the start tower. Between timed
// frames the enemies, the trays and the hero's health are topped up so the fight never thins out.
// Counters: allocs_per_frame (heap allocations of the game thread inside the timed frames). With
// IRONKEEP_BENCH_ALLOC_SITES=N in the environment the N most frequent call stacks of those allocations are
// written to stderr at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/game/AllocationCount.h"
#include "characters/Character.h"
#include "characters/Player.h"
#include "combat/EnemyManager.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/LevelComponents.h"
#include "production/ProductCarrier.h"

namespace {

constexpr int kEnemies = 42;
constexpr int kTrayPacks = 10;

/// The save a player has after buying both staircases and every gun tray's last level, tutorial done.
void PrepareSave() {
    for (int i = 0; i < 12; ++i) ik::SecuredPrefs::SetBool("Tutorial" + std::to_string(i), true);
    ik::SecuredPrefs::SetBool("isUnlocked1", true);
    ik::SecuredPrefs::SetBool("isUnlocked2", true);
    for (const char* tray : {"Carrier2", "Carrier4", "Carrier6"}) {
        ik::SecuredPrefs::SetInt(tray, 3);
        ik::SecuredPrefs::SetInt(std::string(tray) + "Product", kTrayPacks);
    }
}

void BM_BusyLevelFrame(benchmark::State& state) {
    ik::RegisterLevelComponents();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ironkeep-bench-busy";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    auto previous = ik::PlayerPrefs::SetDefault(ik::PlayerPrefs::Open(folder));
    PrepareSave();
    {
        ik::Scene scene("level1");
        ik::LoadResult loaded = ik::SceneLoader::LoadScene("levels/level1.scene.json", scene);
        if (!loaded.ok()) {
            state.SkipWithError(loaded.errors.front().c_str());
        } else {
            constexpr float dt = 1.0f / 60.0f;
            ik::Input::NewFrame();
            scene.Step(dt);
            std::vector<ik::Tower*> towers = scene.FindObjectsOfType<ik::Tower>();
            std::vector<ik::MountedGun*> guns = scene.FindObjectsOfType<ik::MountedGun>();
            // Stand-ins for the gunners: characters that only hold the guns.
            for (ik::MountedGun* gun : guns) {
                ik::GameObject& gunner = scene.CreateObject("Gunner");
                gunner.transform().SetPosition(gun->GetUsePoint()->position());
                gun->SetCanShoot(true, &gunner.AddComponent<ik::Character>());
            }
            ik::EnemyManager* enemies = ik::EnemyManager::instance.Get();
            ik::Player* hero = ik::GameManager::instance->player();
            int next = 0;
            auto topUp = [&] {
                while (enemies->ActiveEnemyCount() < kEnemies) {
                    ik::Tower* tower = towers[static_cast<std::size_t>(next % static_cast<int>(towers.size()))];
                    if (next++ % 2 == 0) {
                        enemies->CreateEnemyOnLeft(tower);
                    } else {
                        enemies->CreateEnemyOnRight(tower);
                    }
                }
                for (ik::MountedGun* gun : guns) {
                    ik::ProductCarrier* tray = gun->GetProductCarrier();
                    if (tray->GetCurrentStock() < 8) {
                        tray->DestroyProduct(tray->GetCurrentStock());
                        tray->CreateProduct(kTrayPacks);
                    }
                }
                if (hero->health() < 50 && !hero->isDeath()) hero->SetHealth(ik::Player::kMaxHealth);
            };
            auto step = [&] {
                ik::Input::NewFrame();
                scene.Step(dt);
            };
            // The fight builds up: enemies on every wall and top, guns warmed up.
            for (int i = 0; i < 600; ++i) {
                topUp();
                step();
            }
            const char* sites = std::getenv("IRONKEEP_BENCH_ALLOC_SITES");
            long long allocations = 0;
            long long frames = 0;
            // What the fight held over the timed frames, not at their end: guns firing and the hero shooting.
            long long firingFrames = 0;
            long long shootingFrames = 0;
            for (auto _ : state) {
                state.PauseTiming();
                topUp();
                const long long before = static_cast<long long>(ik::bench::AllocationsSoFar());
                if (sites) ik::bench::StartRecordingSites();
                state.ResumeTiming();
                step();
                state.PauseTiming();
                ik::bench::StopRecordingSites();
                allocations += static_cast<long long>(ik::bench::AllocationsSoFar()) - before;
                ++frames;
                for (ik::MountedGun* gun : guns) firingFrames += gun->isFiring() ? 1 : 0;
                shootingFrames += hero->canShoot ? 1 : 0;
                state.ResumeTiming();
            }
            const auto perFrame = [frames](long long count) {
                return frames ? static_cast<double>(count) / static_cast<double>(frames) : 0.0;
            };
            state.counters["allocs_per_frame"] = perFrame(allocations);
            state.counters["enemies"] = enemies->ActiveEnemyCount();
            state.counters["guns_firing"] = perFrame(firingFrames);      // guns firing in an average frame
            state.counters["hero_shooting"] = perFrame(shootingFrames);  // share of frames the hero shot in
            state.SetItemsProcessed(state.iterations());
            if (sites) ik::bench::PrintSites(stderr, std::atoi(sites), static_cast<double>(frames ? frames : 1));
        }
    }
    ik::PlayerPrefs::SetDefault(previous);
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
