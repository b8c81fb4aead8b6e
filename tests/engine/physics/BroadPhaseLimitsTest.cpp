// The grid pair search with sizes and places no level should have (a sphere of radius 1e9, boxes at 1e30 or
// reaching infinity, a broken cell size): its cell arithmetic stays in range and it still finds exactly the
// pairs that testing every pair finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/BroadPhaseGrid.h"

namespace ik {
namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Bounds Box(Vector3 centre, float half) {
    Bounds b;
    b.min = centre - Vector3(half);
    b.max = centre + Vector3(half);
    return b;
}

Pairs AllPairs(const std::vector<Bounds>& boxes) {
    Pairs pairs;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].Intersects(boxes[j])) pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

Pairs GridPairs(const std::vector<Bounds>& boxes, float cellSize) {
    BroadPhaseGrid grid;
    const std::vector<std::uint8_t> flags(boxes.size(),
                                          BroadPhaseGrid::kInclude | BroadPhaseGrid::kNeedA | BroadPhaseGrid::kNeedB);
    Pairs pairs;
    grid.FindPairs(
        boxes, flags, cellSize, [](std::uint32_t, std::uint32_t) { return true; },
        [&](std::uint32_t i, std::uint32_t j) { pairs.emplace_back(i, j); });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST(BroadPhaseLimitsTest, HugeFarAndEndlessBoxesGiveThePairsOfTestingEveryPair) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Bounds> boxes = {
        Box({0, 0, 0}, 1e9f),                                                 // a sphere of radius 1e9
        Box({1, 0, 0}, 0.5f),                                                 // ordinary boxes inside it
        Box({1.5f, 0, 0}, 0.5f),        Box({1e30f, 0, 0}, 1.0f),             // far beyond the grid's keys
        Box({1e30f, 0, 0.5f}, 1.0f),    Box({-3e7f, 2e7f, 0}, 0.5f),          // just beyond them
        Box({-3e7f, 2e7f, 0.5f}, 0.5f), Bounds{Vector3(-inf), Vector3(inf)},  // reaching everywhere
        Box({4e5f, 0, 0}, 0.5f),                                              // far apart, so the cells are hashed
        Box({4e5f, 0.2f, 0}, 0.5f),
    };
    const Pairs expected = AllPairs(boxes);
    for (float cellSize : {0.25f, 1.0f, 64.0f, 1e-30f, 1e30f, 0.0f, -1.0f, inf, std::nanf("")}) {
        SCOPED_TRACE(cellSize);
        EXPECT_EQ(GridPairs(boxes, cellSize), expected);
    }
}

}  // namespace
}  // namespace ik
