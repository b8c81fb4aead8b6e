// The interface's per-frame costs: the layout pass over a HUD of many elements (grids and fitters included),
// a pointer hit test against all of them, and building a ring image's triangles for a fill.
#include <benchmark/benchmark.h>

#include "engine/graphics/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace {

// `panels` panels, each a fitted grid of eight images.
ik::Canvas& BuildHud(ik::Scene& scene, int panels) {
    ik::Screen::SetSize(1080, 1920);
    ik::GameObject& root = scene.CreateObject("Hud");
    ik::Canvas& canvas = root.AddComponent<ik::Canvas>();
    for (int p = 0; p < panels; ++p) {
        ik::GameObject& panel = scene.CreateObject("Panel", &root.transform());
        auto& r = panel.AddComponent<ik::RectTransform>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetAnchoredPosition({static_cast<float>(40 * (p % 20)), static_cast<float>(80 * (p / 20))});
        panel.AddComponent<ik::Image>();
        auto& grid = panel.AddComponent<ik::GridLayoutGroup>();
        grid.SetCellSize({30, 30});
        grid.SetConstraint(ik::GridLayoutGroup::Constraint::FixedColumnCount);
        grid.SetConstraintCount(4);
        auto& fit = panel.AddComponent<ik::ContentSizeFitter>();
        fit.SetHorizontalFit(ik::ContentSizeFitter::FitMode::PreferredSize);
        fit.SetVerticalFit(ik::ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 8; ++i) {
            ik::GameObject& cell = scene.CreateObject("Cell", &panel.transform());
            cell.AddComponent<ik::RectTransform>();
            cell.AddComponent<ik::Image>();
        }
    }
    return canvas;
}

void BM_UiLayoutPass(benchmark::State& state) {
    ik::Scene scene("bench");
    const auto panels = static_cast<int>(state.range(0));
    BuildHud(scene, panels);
    for (auto _ : state) ik::UiLayout::Run(scene);
    state.SetItemsProcessed(state.iterations() * panels * 9);
    ik::Screen::Reset();
}
BENCHMARK(BM_UiLayoutPass)->Arg(10)->Arg(100);

// A full layout pass after the screen changed size, over `elements` rectangles hung in chains `depth` deep
// under the canvas, each stretched inside its parent: every rectangle's size and place depend on all above it.
// The time should grow with the elements and stay flat in the depth.
void BM_UiLayoutChanged(benchmark::State& state) {
    ik::Scene scene("bench");
    const auto elements = static_cast<int>(state.range(0));
    const auto depth = static_cast<int>(state.range(1));
    ik::Screen::SetSize(1080, 1920);
    ik::GameObject& root = scene.CreateObject("Hud");
    root.AddComponent<ik::Canvas>();
    for (int made = 0; made < elements;) {
        ik::Transform* parent = &root.transform();
        for (int level = 0; level < depth && made < elements; ++level, ++made) {
            ik::GameObject& o = scene.CreateObject("Element", parent);
            auto& r = o.AddComponent<ik::RectTransform>();
            r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            r.SetSizeDelta({-2.0f, -2.0f});
            r.SetAnchoredPosition({0.5f, -0.5f});
            parent = &o.transform();
        }
    }
    ik::UiLayout::Run(scene);
    int width = 1080;
    for (auto _ : state) {
        width = width == 1080 ? 1081 : 1080;
        ik::Screen::SetSize(width, 1920);
        ik::UiLayout::Run(scene);
    }
    state.SetItemsProcessed(state.iterations() * elements);
    ik::Screen::Reset();
}
BENCHMARK(BM_UiLayoutChanged)
    ->ArgNames({"elements", "depth"})
    ->Args({64, 1})
    ->Args({256, 1})
    ->Args({1024, 1})
    ->Args({256, 8})
    ->Args({256, 32})
    ->Args({1024, 32});

void BM_UiRaycast(benchmark::State& state) {
    ik::Scene scene("bench");
    const auto panels = static_cast<int>(state.range(0));
    BuildHud(scene, panels);
    ik::UiLayout::Run(scene);
    auto& events = scene.System<ik::EventSystem>();
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1000.0f ? 0.0f : x + 7.0f;
        benchmark::DoNotOptimize(events.Raycast({x, 60.0f}));
    }
    state.SetItemsProcessed(state.iterations() * panels * 9);
    ik::Screen::Reset();
}
BENCHMARK(BM_UiRaycast)->Arg(10)->Arg(100);

void BM_RingFillMesh(benchmark::State& state) {
    ik::Scene scene("bench");
    ik::GameObject& o = scene.CreateObject("Ring");
    o.AddComponent<ik::RectTransform>();
    auto& image = o.AddComponent<ik::Image>();
    image.SetSprite(ik::Sprite::CreateShape(ik::SpriteShape::Ring, {128, 128}, 0.25f));
    image.SetType(ik::ImageType::Filled);
    image.SetFillMethod(ik::FillMethod::Radial360);
    float fill = 0.0f;
    for (auto _ : state) {
        fill = fill >= 1.0f ? 0.0f : fill + 0.01f;
        image.SetFillAmount(fill);
        ik::UiMesh mesh;
        image.PopulateMesh(mesh);
        benchmark::DoNotOptimize(mesh.indices().data());
    }
}
BENCHMARK(BM_RingFillMesh);

}  // namespace
