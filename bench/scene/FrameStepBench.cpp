// One frame of a scene with many active objects, each with two trivial updating components.
#include <benchmark/benchmark.h>

#include "engine/scene/Scene.h"

namespace {

class Tick : public ik::Component {
public:
    float value = 0.0f;
    void Update() override { value += 1.0f; }
};

class Drift : public ik::Component {
public:
    void Update() override { transform().SetLocalPosition(transform().localPosition() + ik::Vector3(0.001f, 0, 0)); }
};

void BM_FrameStep(benchmark::State& state) {
    ik::Scene scene("bench");
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        ik::GameObject& o = scene.CreateObject("o");
        o.AddComponent<Tick>();
        o.AddComponent<Drift>();
    }
    scene.Step(1.0f / 60.0f);  // every component starts here
    for (auto _ : state) scene.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_FrameStep)->Arg(10000)->Unit(benchmark::kMicrosecond);
