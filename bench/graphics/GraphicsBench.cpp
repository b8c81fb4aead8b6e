// Camera maths that game code runs every frame (labels placed over the world, taps turned into rays) and
// the world bounds of renderers.
#include <benchmark/benchmark.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace {

// The returned camera belongs to an object of the scene, so the reference must not be used after
// the scene is gone.
ik::Camera& MakeCamera(ik::Scene& scene) {
    ik::GameObject& o = scene.CreateObject("Camera");
    o.transform().SetPosition({0, 20, -12});
    o.transform().SetRotation(ik::Euler(50, 0, 0));
    return o.AddComponent<ik::Camera>();
}

void BM_WorldToScreenPoint(benchmark::State& state) {
    ik::Scene scene("bench");
    ik::Camera& cam = MakeCamera(scene);
    ik::Vector3 p{0.0f};
    for (auto _ : state) {
        // Sweeps x in steps of 0.1 and jumps back to -10 once past 10, so each iteration projects
        // a different point from the one before.
        p.x = p.x > 10.0f ? -10.0f : p.x + 0.1f;
        benchmark::DoNotOptimize(cam.WorldToScreenPoint(p));
    }
}
BENCHMARK(BM_WorldToScreenPoint);

void BM_ScreenPointToRay(benchmark::State& state) {
    ik::Scene scene("bench");
    ik::Camera& cam = MakeCamera(scene);
    ik::Vector2 s{0.0f, 500.0f};
    for (auto _ : state) {
        s.x = s.x > 1000.0f ? 0.0f : s.x + 3.0f;
        // Keeps the compiler from dropping a call whose result is not used.
        benchmark::DoNotOptimize(cam.ScreenPointToRay(s));
    }
}
BENCHMARK(BM_ScreenPointToRay);

// The renderer is rotated about all three axes but never moves between iterations, so this times
// repeated queries of an unchanged object.
void BM_RendererBounds(benchmark::State& state) {
    ik::Scene scene("bench");
    auto& r = scene.CreateObject("Box").AddComponent<ik::MeshRenderer>();
    r.SetPrimitive(ik::PrimitiveType::Sphere);
    r.transform().SetRotation(ik::Euler(10, 20, 30));
    for (auto _ : state) benchmark::DoNotOptimize(r.bounds());
}
BENCHMARK(BM_RendererBounds);

}  // namespace
