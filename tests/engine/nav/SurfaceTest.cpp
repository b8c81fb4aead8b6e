// Building surfaces from level boxes, and queries on them: nearest points, paths, rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/nav/NavFixture.h"

namespace ik::test {
namespace {

// The least ground-plane distance between the segment a-b and the rectangle [minX, maxX] x [minZ, maxZ].
float DistanceToRect(const Vector3& a, const Vector3& b, float minX, float maxX, float minZ, float maxZ) {
    // Starts at infinity so that the first sample replaces it; the loop runs at least once, so the
    // result is finite.
    float best = std::numeric_limits<float>::infinity();
    constexpr int kSamples = 400;
    // Takes 401 points, both ends included. Each lies on the segment, so the result can come out
    // too large but not too small, by at most half the spacing: 0.025 for a segment of 20 units.
    for (int i = 0; i <= kSamples; ++i) {
        const Vector3 p = a + (b - a) * (static_cast<float>(i) / kSamples);
        // The gap to the range on one axis, 0 inside it. For p.x = -1 and the range -0.5 to 0.5
        // this is max(0.5, 0, -1.5) = 0.5. A point inside the rectangle gets 0 on both axes.
        const float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
        const float dz = std::max({minZ - p.z, 0.0f, p.z - maxZ});
        best = std::min(best, std::hypot(dx, dz));
    }
    return best;
}

TEST_F(NavTest, GroundIsBuiltInTilesThatCoverIt) {
    AddGround(40.0f);
    NavMeshSurface& surface = AddSurface();
    surface.EnsureUpToDate();
    ASSERT_TRUE(surface.isBuilt());
    // The reference is taken after the assertion above, which ends the test if nothing was built.
    const NavMeshData& data = *surface.data();
    // 64 voxels of 1/6 unit: tiles of 10.67 units, four each way over 40 units.
    EXPECT_EQ(data.tilesX(), 4);
    EXPECT_EQ(data.tilesZ(), 4);
    EXPECT_EQ(surface.tileCount(), 16);
    // One polygon per tile is the least that covers full ground; how finely a tile is split is
    // left open.
    EXPECT_GE(surface.polygonCount(), 16);
}

struct SampleCase {
    const char* name;
    Vector3 probe;
    float maxDistance;
    bool found;
    // Compared only when a point is expected; the cases that miss carry 0 as filler.
    float height;
};

class Sampling : public NavTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(Sampling, NearestPointLiesOnTheWalkableTopOfTheLevel) {
    const SampleCase& c = GetParam();
    AddTowerLevel();
    NavMeshSurface& surface = AddSurface();
    NavMeshHit hit;
    // Asserted, because the position checks below make sense only if the outcome is the expected
    // one. The hit flag must agree with the return value on a miss too.
    ASSERT_EQ(surface.SamplePosition(c.probe, c.maxDistance, hit), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) return;
    // Voxels round heights up: on a slope the surface may sit up to two voxel heights plus a cell's rise high.
    EXPECT_NEAR(hit.position.y, c.height, 0.25f);
    // The distance is measured in space, not on the ground plane: the probe at y = 4 over the
    // tower top at y = 3 uses up about 1 of its reach of 2.
    EXPECT_NEAR(hit.distance, Distance(hit.position, c.probe), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
}

// The ramp rises 3 over 6 units, so its height is half of x: 1.5 at x = 3 and 0.75 at x = 1.5. The
// case name becomes the test's suffix, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Surface, Sampling,
    ::testing::Values(SampleCase{"Ground", {-10, 0.5f, 5}, 1.0f, true, 0.0f},
                      SampleCase{"TowerTop", {10, 4.0f, 0}, 2.0f, true, 3.0f},
                      SampleCase{"RampMiddle", {3, 2.0f, 0}, 1.0f, true, 1.5f},
                      SampleCase{"RampQuarter", {1.5f, 1.2f, 0}, 1.0f, true, 0.75f},
                      SampleCase{"TooFarAbove", {-10, 5.0f, 5}, 1.0f, false, 0.0f},
                      SampleCase{"OutsideTheLevel", {100, 0, 0}, 5.0f, false, 0.0f},
                      // The tower's side is not walkable and the ground by it is kept one radius away.
                      SampleCase{"AgainstTheTowerWall", {14.2f, 0.0f, 0}, 0.3f, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct WallCase {
    const char* name;
    Vector3 from;
    Vector3 to;
};

class AroundAWall : public NavTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(AroundAWall, PathGoesAroundItsEnd) {
    const WallCase& c = GetParam();
    AddGround();
    // A wall from z = -10 to z = 10 across x = 0, too high to climb.
    AddBox("Wall", {0.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 20.0f}, false);
    NavMeshSurface& surface = AddSurface();
    NavMeshPath path;
    ASSERT_TRUE(surface.CalculatePath(c.from, c.to, path));
    // The ground reaches z = -20 and 20, which leaves 10 units of open ground past each end of the
    // wall.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Both ends and at least one bend. Asserted, because the front and back corners are read next.
    ASSERT_GE(path.corners.size(), 3u);
    // Compared on the ground plane, so a surface that sits a little high does not count as a miss.
    EXPECT_LT(DistanceXZ(path.corners.front(), c.from), 0.05f);
    EXPECT_LT(DistanceXZ(path.corners.back(), c.to), 0.05f);
    bool passesAnEnd = false;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        // The agent's centre keeps its radius (0.5) from the wall, give or take a voxel.
        EXPECT_GT(DistanceToRect(path.corners[i - 1], path.corners[i], -0.5f, 0.5f, -10.0f, 10.0f), 0.4f)
            << "segment " << i << " from (" << path.corners[i - 1].x << ", " << path.corners[i - 1].z << ") to ("
            << path.corners[i].x << ", " << path.corners[i].z << ")";
        // The ends of the cases lie no further out than z = 8, so only a bend in the path can set
        // this.
        if (std::abs(path.corners[i].z) > 10.0f) passesAnEnd = true;
    }
    EXPECT_TRUE(passesAnEnd);
    // The tightest case is NearTheEnd: 4 units straight across, while going from z = 8 to z = 10
    // at x = 0 and back is already 2 * hypot(2, 2) = 5.66.
    EXPECT_GT(path.Length(), Distance(c.from, c.to) + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Surface, AroundAWall,
                         ::testing::Values(WallCase{"Straight", {-5, 0, 0}, {5, 0, 0}},
                                           WallCase{"Diagonal", {-8, 0, 6}, {4, 0, -7}},
                                           WallCase{"NearTheEnd", {-2, 0, 8}, {2, 0, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
    const char* name;
    float rampTopHeight;  // the ramp rises this much over 6 units
    float maxSlope;
    bool reachable;
};

class RampSlope : public NavTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RampSlope, TowerTopIsReachableOnlyUpAWalkableSlope) {
    const ReachCase& c = GetParam();
    AddGround();
    // Centred at half its height, so the tower stands on y = 0 and its top is level with the
    // ramp's high end, which meets its face at x = 6.
    AddBox("Tower", {10.0f, c.rampTopHeight * 0.5f, 0.0f}, {8.0f, c.rampTopHeight, 8.0f});
    AddRamp({0, 0, 0}, {6, c.rampTopHeight, 0}, 3.0f);
    NavBuildSettings settings;
    settings.agentMaxSlope = c.maxSlope;
    NavMeshSurface& surface = AddSurface(settings);
    NavMeshPath path;
    // A path is returned in the unreachable cases as well; the status and the last corner tell
    // them apart.
    ASSERT_TRUE(surface.CalculatePath({-5, 0, 0}, {10, c.rampTopHeight, 0}, path));
    EXPECT_EQ(path.status, c.reachable ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
    // A partial path must also end clearly below the top, so a wrong status cannot hide behind a
    // right end point, or the other way round.
    EXPECT_EQ(path.corners.back().y > c.rampTopHeight - 0.2f, c.reachable);
}

// Each ramp is tried with a limit above its angle and one below it, so the limit alone decides the
// result.
INSTANTIATE_TEST_SUITE_P(Surface, RampSlope,
                         ::testing::Values(ReachCase{"GentleRamp", 3.0f, 45.0f, true},  // 26.6 degrees
                                           ReachCase{"GentleRampStrictLimit", 3.0f, 20.0f, false},
                                           ReachCase{"SteepRamp", 5.0f, 45.0f, true},  // 39.8 degrees
                                           ReachCase{"SteepRampStrictLimit", 5.0f, 35.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    const char* name;
    float stepHeight;
    float maxClimb;
    bool reachable;
};

class StepUp : public NavTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepUp, PlatformIsReachableOnlyWithinTheClimb) {
    const StepCase& c = GetParam();
    AddGround();
    // The platform spans x = 5 to 11 with no ramp, so the path from x = -5 has to take its edge in
    // one step.
    AddBox("Platform", {8.0f, c.stepHeight * 0.5f, 0.0f}, {6.0f, c.stepHeight, 6.0f});
    NavBuildSettings settings;
    settings.agentMaxClimb = c.maxClimb;
    NavMeshSurface& surface = AddSurface(settings);
    NavMeshPath path;
    ASSERT_TRUE(surface.CalculatePath({-5, 0, 0}, {8, c.stepHeight, 0}, path));
    EXPECT_EQ(path.status, c.reachable ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
}

// The step of 0.7 appears with a climb of 0.4 and of 0.9, which shows that the setting, not the
// shape of the level, decides.
INSTANTIATE_TEST_SUITE_P(Surface, StepUp,
                         ::testing::Values(StepCase{"LowStep", 0.3f, 0.4f, true},
                                           StepCase{"HighStep", 0.7f, 0.4f, false},
                                           StepCase{"HighStepBigClimb", 0.7f, 0.9f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeadroomCase {
    const char* name;
    float ceilingBottom;
    bool walkableBeneath;
};

class Headroom : public NavTest, public ::testing::WithParamInterface<HeadroomCase> {};

TEST_P(Headroom, GroundUnderALowCeilingIsNotWalkable) {
    const HeadroomCase& c = GetParam();
    AddGround();
    // The box is 0.5 thick, so lifting its centre by 0.25 puts its underside exactly at
    // ceilingBottom.
    AddBox("Ceiling", {0.0f, c.ceilingBottom + 0.25f, 0.0f}, {8.0f, 0.5f, 8.0f}, false);
    NavMeshSurface& surface = AddSurface();
    NavMeshHit hit;
    // The ceiling covers 4 units each way from the origin, far more than the reach of 0.5, so open
    // ground beside it cannot answer for the ground beneath.
    EXPECT_EQ(surface.SamplePosition({0, 0.1f, 0}, 0.5f, hit), c.walkableBeneath);
}

INSTANTIATE_TEST_SUITE_P(Surface, Headroom,
                         ::testing::Values(HeadroomCase{"LowerThanTheAgent", 1.5f, false},
                                           HeadroomCase{"HigherThanTheAgent", 2.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CollectCase {
    const char* name;
    // Bit n admits layer n, so -1, with every bit set, admits them all.
    int layerMask;
    NavMeshSurface::CollectObjects collect;
    bool islandUnderSurface;
    bool islandFound;
};

class Collecting : public NavTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(Collecting, OnlySourcesTheDesignerPicksAreBuilt) {
    const CollectCase& c = GetParam();
    NavMeshSurface& surface = AddSurface();
    surface.SetLayerMask(c.layerMask);
    surface.SetCollectObjects(c.collect);
    NavMeshSource& ground = AddGround(20.0f);
    // The ground is a child of the surface in each case, so it is collected in Children mode too.
    // Finding it below shows that a missing island is not just an empty mesh.
    ground.transform().SetParent(&surface.transform());
    // Spans x = 35 to 45 while the ground ends at x = 10, so a probe at x = 40 with a reach of 0.5
    // can find nothing but the island.
    NavMeshSource& island = AddBox("Island", {40.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    island.gameObject().SetLayer(3);
    if (c.islandUnderSurface) island.transform().SetParent(&surface.transform());
    NavMeshHit hit;
    EXPECT_TRUE(surface.SamplePosition({0, 0, 0}, 0.5f, hit));
    EXPECT_EQ(surface.SamplePosition({40, 0, 0}, 0.5f, hit), c.islandFound);
}

// The shift binds tighter than the bar, so 1 << 3 | 1 is 9: bit 3 for the island and bit 0 for the
// ground. ~(1 << 3) clears bit 3 alone.
INSTANTIATE_TEST_SUITE_P(
    Surface, Collecting,
    ::testing::Values(CollectCase{"EveryLayer", -1, NavMeshSurface::CollectObjects::All, false, true},
                      CollectCase{"LayerLeftOut", ~(1 << 3), NavMeshSurface::CollectObjects::All, false, false},
                      CollectCase{"OnlyThatLayer", 1 << 3 | 1, NavMeshSurface::CollectObjects::All, false, true},
                      CollectCase{"ChildrenOnlyOutside", -1, NavMeshSurface::CollectObjects::Children, false, false},
                      CollectCase{"ChildrenOnlyInside", -1, NavMeshSurface::CollectObjects::Children, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, DisabledSourcesAreLeftOut) {
    NavMeshSurface& surface = AddSurface();
    AddGround(20.0f);
    NavMeshSource& island = AddBox("Island", {40.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    // Switched off before the first query, so the first mesh is made without it.
    island.SetEnabled(false);
    NavMeshHit hit;
    EXPECT_FALSE(surface.SamplePosition({40, 0, 0}, 0.5f, hit));
    island.SetEnabled(true);
    // The rebuild is asked for explicitly; the test does not expect a query to notice the switched
    // source by itself.
    EXPECT_TRUE(surface.BuildNavMesh());
    EXPECT_TRUE(surface.SamplePosition({40, 0, 0}, 0.5f, hit));
}

TEST_F(NavTest, RaysStopAtTheEdgeOfTheSurface) {
    AddGround();
    AddBox("Wall", {0.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 20.0f}, false);
    NavMeshSurface& surface = AddSurface();
    NavMeshHit hit;
    // True means the ray was stopped, unlike the other queries, where true means success.
    ASSERT_TRUE(surface.Raycast({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_TRUE(hit.hit);
    // Stopped one agent radius before the wall's face at x = -0.5.
    EXPECT_NEAR(hit.position.x, -1.0f, 0.25f);
    // The normal points back towards the side the ray came from.
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 4.0f, 0.25f);
    // Passes 2 units beyond the wall's end at z = -10, more than the agent radius. The same hit is
    // reused, so its flag must be cleared by a ray that runs free.
    EXPECT_FALSE(surface.Raycast({-5, 0, -12}, {5, 0, -12}, hit));
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavTest, EmptyLevelBuildsNothingAndSaysSo) {
    // Must exist before the build, or the message checked at the end would go uncaught.
    LogCapture capture;
    NavMeshSurface& surface = AddSurface();
    surface.EnsureUpToDate();
    // An empty level still counts as built, with no tiles; queries on it then fail in the ordinary
    // way.
    EXPECT_TRUE(surface.isBuilt());
    EXPECT_EQ(surface.tileCount(), 0);
    NavMeshPath path;
    EXPECT_FALSE(surface.CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_TRUE(capture.Contains("no walkable source"));
}

// Works on NavMeshData directly, without a scene. 128 x 128 is exactly 2^14 = 16384 tiles, and 129
// x 129 = 16641 is the first square above it. 65500 squared is 4290250000, which wraps to -4717296
// in 32 bits and would slip under a plain comparison with the limit.
TEST(NavMeshDataTest, LevelsOfTooManyTilesAreRefusedHoweverFarTheyReach) {
    // Tiles of 8 units; the limit is 2^14 tiles. 65500 tiles a side squares to more than an int holds, and
    // 1.25e11 a side is more than an int counts at all.
    struct Case {
        const char* name;
        float extent;
        // A part of the expected error; the last case names no count, so its exact number is left
        // open.
        std::string message;
    };
    const Case cases[] = {
        {"just over the limit", 8.0f * 129.0f, "129 x 129 tiles are too many"},
        {"a count whose square wraps an int", 8.0f * 65500.0f, "65500 x 65500 tiles are too many"},
        {"a count beyond an int", 1e12f, "tiles are too many"},
    };
    NavBuildSettings settings;
    settings.cellSize = 1.0f;
    settings.tileSize = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since Build is handed the geometry by move.
        NavInputGeometry geometry;
        geometry.AddBox(Matrix4x4(1.0f), Vector3(0.0f), {c.extent, 1.0f, c.extent}, true, 45.0f);
        NavMeshData data;
        std::string error;
        EXPECT_FALSE(data.Build(settings, std::move(geometry), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A refused build must leave no tiles behind.
        EXPECT_EQ(data.tileCount(), 0);
    }
}

}  // namespace
}  // namespace ik::test
