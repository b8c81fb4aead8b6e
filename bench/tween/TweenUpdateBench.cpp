// One update of many float tweens (1 s, out-quad, each writing a field through a callback), against tweeny,
// a public C++ tween library. Both loop their tweens, so every iteration does real interpolation work.
// `heapBytes` is the growth of the heap in use across the timed loop (0: nothing allocated per update).
#include <cstdint>  // tweeny's headers use the fixed-width types without including it

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

namespace {

enum class Library { Ironkeep, Tweeny };

constexpr float kFrame = 1.0f / 60.0f;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void RunIronkeep(benchmark::State& state, int count, std::vector<float>& fields) {
    ik::Scene scene("bench");
    for (int i = 0; i < count; ++i) {
        float* field = &fields[static_cast<std::size_t>(i)];
        ik::Tween::To([field] { return *field; }, [field](float v) { *field = v; }, 1.0f, 1.0f)
            .SetEase(ik::Ease::OutQuad)
            .SetLoops(-1);
    }
    scene.Step(kFrame);  // the first update: every tween starts
    const std::size_t heapBefore = HeapInUse();
    for (auto _ : state) {
        scene.Step(kFrame);
        benchmark::ClobberMemory();
    }
    state.counters["heapBytes"] = static_cast<double>(HeapInUse() - heapBefore);
}

void RunTweeny(benchmark::State& state, int count, std::vector<float>& fields) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float* field = &fields[static_cast<std::size_t>(i)];
        // Durations are 16-bit milliseconds in tweeny: at most 65,535 ms per tween point.
        tweens.push_back(
            tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut).onStep([field](float v) {
                *field = v;
                return false;
            }));
    }
    // step(float) advances by a fraction of the whole tween: 1/60 of 1 s.
    for (auto& t : tweens) t.step(kFrame);
    const std::size_t heapBefore = HeapInUse();
    for (auto _ : state) {
        for (auto& t : tweens) {
            t.step(kFrame);
            if (t.progress() >= 1.0f) t.seek(0.0f, true);
        }
        benchmark::ClobberMemory();
    }
    state.counters["heapBytes"] = static_cast<double>(HeapInUse() - heapBefore);
}

void BM_TweenUpdate(benchmark::State& state, Library library) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> fields(static_cast<std::size_t>(count), 0.0f);
    if (library == Library::Ironkeep) {
        RunIronkeep(state, count, fields);
    } else {
        RunTweeny(state, count, fields);
    }
    benchmark::DoNotOptimize(fields.data());
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK_CAPTURE(BM_TweenUpdate, ironkeep, Library::Ironkeep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, tweeny, Library::Tweeny)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
