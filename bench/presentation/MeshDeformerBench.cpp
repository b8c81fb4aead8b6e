// The mesh deformer's job on a 256 x 256-vertex patch: the same job on one thread and in batches of 64 on
// the task library's workers, in the same run (compare the two times; the worker count is reported).
#include <benchmark/benchmark.h>
#include <tbb/info.h>

#include <memory>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "presentation/MeshDeformerJob.h"
#include "presentation/PatchMesh.h"

namespace {

constexpr int kSide = 256;

struct Patch {
    std::vector<ik::Vector3> vertices;
    std::vector<ik::Vector3> normals;
    ik::MeshDeformerJob job;
    Patch() {
        const auto mesh = ik::MakePatchMesh(kSide, 10.0f);
        vertices = mesh->vertices();
        normals = mesh->normals();
        job.center = {0.5f, 0.0f, -1.0f};
        job.radius = 3.0f;  // about a third of the vertices are lifted
        job.force = 0.4f;
        job.vertices = &vertices;
        job.normals = &normals;
    }
};

void BM_MeshDeformerSerial(benchmark::State& state) {
    Patch patch;
    for (auto _ : state) {
        patch.job.RunSerial();
        benchmark::DoNotOptimize(patch.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.counters["cores"] = static_cast<double>(tbb::info::default_concurrency());
}
BENCHMARK(BM_MeshDeformerSerial)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MeshDeformerParallel(benchmark::State& state) {
    Patch patch;
    for (auto _ : state) {
        patch.job.RunParallel();
        benchmark::DoNotOptimize(patch.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.counters["cores"] = static_cast<double>(tbb::info::default_concurrency());
    state.counters["batches"] = static_cast<double>(patch.job.BatchCount());
}
BENCHMARK(BM_MeshDeformerParallel)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
