// The hash a run ends with, over a scene of drawn objects that share model meshes (as a level's scenery does),
// beside printing the same state as JSON text and hashing that (the peer).
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <memory>
#include <string>

#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PrimitiveMesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/Transform.h"

namespace {

// 300 objects in 30 groups; each draws one of three meshes of a few thousand vertices.
struct DrawnScene {
    ik::Scene scene{"bench"};
    DrawnScene() {
        ik::RegisterGraphicsComponents();
        std::shared_ptr<ik::Mesh> meshes[] = {ik::PrimitiveMesh::Create(ik::PrimitiveType::Sphere),
                                              ik::PrimitiveMesh::Create(ik::PrimitiveType::Capsule),
                                              ik::PrimitiveMesh::Create(ik::PrimitiveType::Cylinder)};
        for (int g = 0; g < 30; ++g) {
            ik::GameObject& group = scene.CreateObject("group" + std::to_string(g));
            for (int i = 0; i < 10; ++i) {
                ik::GameObject& o = scene.CreateObject("piece" + std::to_string(i), &group.transform());
                o.transform().SetLocalPosition({static_cast<float>(i), 0.5f, static_cast<float>(g)});
                o.AddComponent<ik::MeshRenderer>().SetMesh(meshes[(g + i) % 3]);
            }
        }
    }
};

void BM_SceneHash(benchmark::State& state) {
    DrawnScene drawn;
    for (auto _ : state) benchmark::DoNotOptimize(ik::HashScene(drawn.scene));
}

void BM_SceneHashOfDumpText(benchmark::State& state) {
    DrawnScene drawn;
    for (auto _ : state) {
        const std::string text = ik::DumpScene(drawn.scene).dump();
        benchmark::DoNotOptimize(XXH64(text.data(), text.size(), 0));
    }
}

}  // namespace

BENCHMARK(BM_SceneHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneHashOfDumpText)->Unit(benchmark::kMillisecond);
