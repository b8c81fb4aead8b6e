// Navigation costs: agents re-planning and moving every frame on a level with tower tops and ramps,
// switching one stair-step obstacle then asking for a path again, and a cart-sized obstacle rolling between two
// parking places while agents walk about.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Scene.h"

namespace {

using ik::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// 120 x 120 ground; three towers 3, 4 and 5 high, each with a ramp from the ground and joined to each other by
// long ramps; a stair of ten steps up the first tower, each step with an obstacle (on = not built yet).
struct Level {
    ik::Scene scene{"bench"};
    ik::NavMeshSurface* surface = nullptr;
    std::vector<ik::NavMeshObstacle*> steps;

    ik::NavMeshSource& Box(const Vector3& center, const Vector3& size, const ik::Quaternion& rotation) {
        ik::GameObject& o = scene.CreateObject("Box");
        o.transform().SetPosition(center);
        o.transform().SetRotation(rotation);
        auto& source = o.AddComponent<ik::NavMeshSource>();
        source.SetSize(size);
        return source;
    }
    void Box(const Vector3& center, const Vector3& size) { Box(center, size, ik::QuaternionIdentity()); }
    void Ramp(const Vector3& from, const Vector3& to, float width) {
        const Vector3 d = to - from;
        const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        const ik::Quaternion rotation =
            ik::Euler(-glm::degrees(std::atan2(d.y, horizontal)), glm::degrees(std::atan2(d.x, d.z)), 0.0f);
        const Vector3 along = ik::Normalized(d);
        const Vector3 up = rotation * ik::vec3::up;
        const Vector3 center = (from + to) * 0.5f - along * 0.225f - up * 0.25f;
        Box(center, {width, 0.5f, ik::Magnitude(d) + 0.75f}, rotation);
    }

    Level() {
        ik::RegisterNavComponents();
        Box({0, -0.5f, 0}, {120, 1, 120});
        Box({-35, 1.5f, -35}, {18, 3, 18});
        Box({35, 2.0f, -35}, {18, 4, 18});
        Box({0, 2.5f, 35}, {18, 5, 18});
        Ramp({-35, 0, -10}, {-35, 3, -26}, 3);
        Ramp({0, 0, 5}, {0, 5, 26}, 3);
        Ramp({-26, 3, -35}, {26, 4, -35}, 3);
        Ramp({30, 4, -26}, {5, 5, 26}, 3);
        for (int i = 0; i < 10; ++i) {
            const float top = 0.3f * static_cast<float>(i + 1);
            const float x = -58.0f + 1.4f * static_cast<float>(i) + 0.7f;
            Box({x, top * 0.5f, -35}, {1.4f, top, 3});
            ik::GameObject& o = scene.CreateObject("Step" + std::to_string(i));
            o.transform().SetPosition({x, top * 0.5f + 0.25f, -35});
            auto& obstacle = o.AddComponent<ik::NavMeshObstacle>();
            obstacle.SetSize({1.4f, top + 0.5f, 3.0f});
            steps.push_back(&obstacle);
        }
        ik::GameObject& nav = scene.CreateObject("Navigation");
        surface = &nav.AddComponent<ik::NavMeshSurface>();
        surface->EnsureUpToDate();
    }

    /// A random point of the surface (on the ground or a tower top).
    Vector3 RandomPoint(ik::RandomGenerator& random) {
        for (;;) {
            ik::NavMeshHit hit;
            const Vector3 probe(random.Range(-56.0f, 56.0f), 8.0f, random.Range(-56.0f, 56.0f));
            if (surface->SamplePosition(probe, 10.0f, hit)) return hit.position;
        }
    }
};

struct Walker {
    ik::NavMeshAgent* agent;
    Vector3 base;
    float phase;
};

std::vector<Walker> AddWalkers(Level& level, int count, ik::RandomGenerator& random) {
    std::vector<Walker> walkers;
    for (int i = 0; i < count; ++i) {
        ik::GameObject& o = level.scene.CreateObject("Agent");
        o.transform().SetPosition(level.RandomPoint(random));
        walkers.push_back({&o.AddComponent<ik::NavMeshAgent>(), level.RandomPoint(random), random.Range(0.0f, 6.28f)});
    }
    return walkers;
}

// Every agent chases a point that circles round its own goal (as enemies chase moving characters, and the
// hero's goal moves with the stick); now and then an agent picks a new goal anywhere on the level.
void BM_NavAgents(benchmark::State& state) {
    Level level;
    ik::RandomGenerator random(7);
    std::vector<Walker> walkers = AddWalkers(level, static_cast<int>(state.range(0)), random);
    int frame = 0;
    auto oneFrame = [&] {
        const float t = static_cast<float>(frame) * kFrame;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            Walker& w = walkers[i];
            if ((frame + static_cast<int>(i) * 37) % 240 == 0) w.base = level.RandomPoint(random);
            const float a = t + w.phase;
            w.agent->SetDestination(w.base + Vector3(5.0f * std::cos(a), 0.0f, 5.0f * std::sin(a)));
        }
        level.scene.Step(kFrame);
        ++frame;
    };
    for (int i = 0; i < 60; ++i) oneFrame();
    for (auto _ : state) oneFrame();
    int moving = 0;
    for (const Walker& w : walkers) moving += ik::Magnitude(w.agent->velocity()) > 0.1f ? 1 : 0;
    state.counters["moving"] = moving;
    state.counters["polygons"] = level.surface->polygonCount();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walkers.size()));
}

// The worst case: every agent gets a new goal anywhere on the level every frame (a full search each).
void BM_NavAgentsRandomGoals(benchmark::State& state) {
    Level level;
    ik::RandomGenerator random(11);
    std::vector<Walker> walkers = AddWalkers(level, static_cast<int>(state.range(0)), random);
    std::vector<Vector3> goals;
    for (int i = 0; i < 512; ++i) goals.push_back(level.RandomPoint(random));
    std::size_t next = 0;
    for (auto _ : state) {
        for (Walker& w : walkers) w.agent->SetDestination(goals[next++ % goals.size()]);
        level.scene.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walkers.size()));
}

// One stair step switched (built or unbuilt), then a path from the foot of the stair to the tower top.
void BM_NavObstacleToggle(benchmark::State& state) {
    Level level;
    for (ik::NavMeshObstacle* step : level.steps) step->SetEnabled(false);
    ik::NavMeshObstacle& step = *level.steps[5];
    ik::NavMeshPath path;
    level.surface->CalculatePath({-59, 0, -35}, {-35, 3, -35}, path);
    const std::uint64_t before = level.surface->data()->tileRebuilds();
    const std::uint64_t cutsBefore = level.surface->data()->tileCuts();
    bool on = false;
    int partialOrLong = 0;
    for (auto _ : state) {
        on = !on;
        step.SetEnabled(on);
        level.surface->CalculatePath({-59, 0, -35}, {-35, 3, -35}, path);
        // Up the stair the path is about 25 long; round by the ramp it is far longer.
        partialOrLong += path.Length() > 40.0f ? 1 : 0;
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["tilesPerSwitch"] =
        static_cast<double>(level.surface->data()->tileRebuilds() - before) / static_cast<double>(state.iterations());
    // Every switch after the first two puts back a kept tile.
    state.counters["tilesCutPerSwitch"] =
        static_cast<double>(level.surface->data()->tileCuts() - cutsBefore) / static_cast<double>(state.iterations());
    state.counters["longWay"] = static_cast<double>(partialOrLong) / static_cast<double>(state.iterations());
}

// A cart rolls 20 units to the other parking place in 3 s, stands there 3 s and rolls back, while 20 agents walk
// about; argument 1 carves only when stationary, 0 cuts again at every move past the threshold. One iteration
// is one frame.
void BM_NavObstacleRolling(benchmark::State& state) {
    Level level;
    ik::RandomGenerator random(5);
    std::vector<Walker> walkers = AddWalkers(level, 20, random);
    for (Walker& w : walkers) w.agent->SetDestination(w.base);
    ik::GameObject& o = level.scene.CreateObject("Cart");
    o.transform().SetPosition({-10, 0.5f, 10});
    auto& cart = o.AddComponent<ik::NavMeshObstacle>();
    cart.SetSize({1.4f, 1.0f, 1.8f});
    cart.SetCarveOnlyStationary(state.range(0) != 0);
    constexpr int kRoll = 180;
    constexpr int kStand = 180;
    int frame = 0;
    const std::uint64_t cutsBefore = level.surface->data()->tileCuts();
    for (auto _ : state) {
        const int phase = frame % (2 * (kRoll + kStand));
        const int leg = phase / (kRoll + kStand);
        const int into = phase % (kRoll + kStand);
        const float along = std::min(1.0f, static_cast<float>(into) / kRoll);
        const float x = leg == 0 ? -10.0f + 20.0f * along : 10.0f - 20.0f * along;
        o.transform().SetPosition({x, 0.5f, 10});
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            if ((frame + static_cast<int>(i) * 37) % 240 == 0)
                walkers[i].agent->SetDestination(level.RandomPoint(random));
        }
        level.scene.Step(kFrame);
        ++frame;
    }
    state.counters["tilesCutPerFrame"] =
        static_cast<double>(level.surface->data()->tileCuts() - cutsBefore) / static_cast<double>(state.iterations());
}

// Building the whole level from nothing.
void BM_NavBuildLevel(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.surface->BuildNavMesh();
    state.counters["tiles"] = level.surface->tileCount();
    state.counters["keptMB"] = static_cast<double>(level.surface->data()->keptBytes()) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_NavAgents)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavAgentsRandomGoals)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavObstacleToggle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavObstacleRolling)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavBuildLevel)->Unit(benchmark::kMillisecond);
