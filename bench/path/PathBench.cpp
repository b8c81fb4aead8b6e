// Cost of building a smooth path through a flight's points and of following it every step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/path/BezierPath.h"
#include "engine/path/SampledPath.h"

namespace {

// Times two costs over the same rising spiral of points: building a sampled path from scratch, and
// looking up position and rotation on one built beforehand.
std::vector<ik::Vector3> Points(int count) {
    std::vector<ik::Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 0.9f;
        points.push_back({3.0f * std::cos(a), 0.5f * static_cast<float>(i), 3.0f * std::sin(a)});
    }
    return points;
}

void BM_PathBuildAndSample(benchmark::State& state) {
    const auto points = Points(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Points are made before the loop, so each pass times only the curve's construction and
        // its sampling.
        ik::SampledPath path(ik::BezierPath(points, {0.04f, 90.0f}));
        benchmark::DoNotOptimize(path.length());
    }
}
BENCHMARK(BM_PathBuildAndSample)->Arg(2)->Arg(5)->Arg(20);

void BM_PathPointAndRotationAtTime(benchmark::State& state) {
    const ik::SampledPath path(ik::BezierPath(Points(20), {0.04f, 90.0f}));
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.0137f;
        // Subtracting 1 instead of resetting to 0 keeps the overshoot: 0.995 steps to 1.0087, then
        // wraps to 0.0087.
        if (t > 1.0f) t -= 1.0f;
        benchmark::DoNotOptimize(path.PointAtTime(t));
        benchmark::DoNotOptimize(path.RotationAtTime(t));
    }
}
BENCHMARK(BM_PathPointAndRotationAtTime);

}  // namespace
