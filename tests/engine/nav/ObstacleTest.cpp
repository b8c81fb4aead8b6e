// Obstacles: carving cuts the surface while enabled (only the tiles touched are rebuilt, before the next
// query); obstacles that do not carve are walked around; one that carves only when stationary lifts its cut
// while it moves and cuts again once it has stood still; tiles come back from their kept cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/nav/NavFixture.h"

namespace ik::test {
namespace {

enum class Toggle { Component, Object };

struct BlockCase {
    const char* name;
    NavMeshObstacle::Shape shape;
    Toggle toggle;
};

class RampBlock : public NavTest, public ::testing::WithParamInterface<BlockCase> {
protected:
    /// The tower level with an obstacle across the middle of the ramp.
    NavMeshObstacle& BlockTheRamp(NavMeshObstacle::Shape shape) {
        AddTowerLevel();
        if (shape == NavMeshObstacle::Shape::Box) return AddObstacle({3, 1.5f, 0}, shape, {1.0f, 3.0f, 4.0f});
        return AddObstacle({3, 1.5f, 0}, shape, Vector3(1.0f), 2.0f, 4.0f);
    }
    void Switch(NavMeshObstacle& obstacle, Toggle toggle, bool on) {
        if (toggle == Toggle::Component) obstacle.SetEnabled(on);
        if (toggle == Toggle::Object) obstacle.gameObject().SetActive(on);
    }
};

TEST_P(RampBlock, PathToTheTowerTopExistsOnlyWhileTheObstacleIsOff) {
    const BlockCase& c = GetParam();
    NavMeshObstacle& obstacle = BlockTheRamp(c.shape);
    NavMeshSurface& surface = AddSurface();
    const Vector3 from(-5, 0, 0);
    const Vector3 top(10, 3, 0);
    NavMeshPath path;
    for (bool on : {true, false, true, false}) {
        Switch(obstacle, c.toggle, on);
        // No frame passes between the switch and the query.
        ASSERT_TRUE(surface.CalculatePath(from, top, path));
        EXPECT_EQ(path.status, on ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete) << on;
        EXPECT_EQ(path.corners.back().y > 2.8f, !on) << on;
    }
}

TEST_P(RampBlock, AgentWaitingBelowWalksUpOnceTheWayOpens) {
    const BlockCase& c = GetParam();
    NavMeshObstacle& obstacle = BlockTheRamp(c.shape);
    AddSurface();
    NavMeshAgent& agent = AddAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 3, 0}));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
    // It walks as near the tower as it gets (on the ground below the ramp's high end, where there is
    // headroom) and waits there.
    EXPECT_LE(StepUntil([&] { return agent.remainingDistance() < 0.1f; }, 900), 900);
    Step(60);
    EXPECT_LT(agent.transform().position().y, 1.5f);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);

    Switch(obstacle, c.toggle, false);
    // The agent's path follows the change before anyone asks it for a new destination.
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(agent.path().corners.back().y, 2.8f);
    EXPECT_LE(StepUntil([&] { return agent.remainingDistance() < 0.1f; }, 900), 900);
    EXPECT_NEAR(agent.transform().position().y, 3.0f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacle, RampBlock,
    ::testing::Values(BlockCase{"BoxSwitchedOff", NavMeshObstacle::Shape::Box, Toggle::Component},
                      BlockCase{"BoxObjectDeactivated", NavMeshObstacle::Shape::Box, Toggle::Object},
                      BlockCase{"CapsuleSwitchedOff", NavMeshObstacle::Shape::Capsule, Toggle::Component},
                      BlockCase{"CapsuleObjectDeactivated", NavMeshObstacle::Shape::Capsule, Toggle::Object}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, StairIsClimbableAsFarAsItsStepsAreBuilt) {
    // Ten steps of 0.3 up to a 3 m tower; every step that is not built yet carries an obstacle.
    AddGround();
    AddBox("Tower", {10.0f, 1.5f, 0.0f}, {8.0f, 3.0f, 8.0f});
    std::vector<NavMeshObstacle*> unbuilt;
    for (int i = 0; i < 10; ++i) {
        const float top = 0.3f * static_cast<float>(i + 1);
        const float x = -8.0f + 1.4f * static_cast<float>(i) + 0.7f;
        AddBox("Step", {x, top * 0.5f, 0.0f}, {1.4f, top, 3.0f});
        unbuilt.push_back(
            &AddObstacle({x, top * 0.5f + 0.25f, 0.0f}, NavMeshObstacle::Shape::Box, {1.4f, top + 0.5f, 3.0f}));
    }
    NavMeshSurface& surface = AddSurface();
    NavMeshAgent& agent = AddAgent({-12, 0, 0});
    for (int built = 0; built <= 10; ++built) {
        if (built > 0) unbuilt[static_cast<std::size_t>(built - 1)]->SetEnabled(false);
        // The top of every built step can be walked to; no unbuilt one can.
        for (int step = 0; step < 10; ++step) {
            const float top = 0.3f * static_cast<float>(step + 1);
            NavMeshPath path;
            ASSERT_TRUE(surface.CalculatePath({-12, 0, 0}, {-8.0f + 1.4f * step + 0.7f, top, 0.0f}, path));
            const bool reached =
                path.status == NavMeshPathStatus::PathComplete && std::abs(path.corners.back().y - top) < 0.2f;
            EXPECT_EQ(reached, step < built) << built << " built, step " << step;
        }
        NavMeshPath toTop;
        ASSERT_TRUE(surface.CalculatePath({-12, 0, 0}, {10, 3, 0}, toTop));
        EXPECT_EQ(toTop.status, built == 10 ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial)
            << built << " built";
        ASSERT_TRUE(agent.SetDestination({10, 3, 0}));
        EXPECT_EQ(agent.pathStatus(), toTop.status) << built << " built";
    }
    EXPECT_LE(StepUntil([&] { return agent.remainingDistance() < 0.1f; }, 900), 900);
    EXPECT_NEAR(agent.transform().position().y, 3.0f, 0.15f);
}

TEST_F(NavTest, SwitchingAnObstacleRebuildsOnlyTheTilesItTouches) {
    AddGround(80.0f);
    NavMeshSurface& surface = AddSurface();
    surface.EnsureUpToDate();
    const NavMeshData& data = *surface.data();
    const int tiles = data.tilesX() * data.tilesZ();
    ASSERT_EQ(tiles, 64);
    const std::uint64_t before = data.tileRebuilds();
    // In the middle of one tile: tiles are 10.67 wide from x = -40, so x = -24 lies in the second column.
    NavMeshObstacle& obstacle = AddObstacle({-24, 0.5f, -24}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    NavMeshHit hit;
    EXPECT_FALSE(surface.SamplePosition({-24, 0, -24}, 0.3f, hit));
    const std::uint64_t afterOn = data.tileRebuilds();
    EXPECT_GE(afterOn - before, 1u);
    EXPECT_LE(afterOn - before, 4u);
    obstacle.SetEnabled(false);
    EXPECT_TRUE(surface.SamplePosition({-24, 0, -24}, 0.3f, hit));
    EXPECT_GE(data.tileRebuilds() - afterOn, 1u);
    EXPECT_LE(data.tileRebuilds() - afterOn, 4u);
    // Nothing changed since: no more rebuilds.
    const std::uint64_t settled = data.tileRebuilds();
    Step(10);
    EXPECT_EQ(data.tileRebuilds(), settled);
}

TEST_F(NavTest, ObstacleAcrossTheWayIsWalkedAround) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshAgent& agent = AddAgent({-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    Step(30);
    // A wall of an obstacle, turned a little, right across the way.
    NavMeshObstacle& obstacle = AddObstacle({0, 1, 0}, NavMeshObstacle::Shape::Box, {1.0f, 2.0f, 10.0f});
    obstacle.transform().SetRotation(Euler(0, 10, 0));
    const NavMeshPath& path = agent.path();
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    NavMeshHit hit;
    EXPECT_FALSE(surface.SamplePosition({0, 0, 0}, 0.9f, hit));
    float closest = 100.0f;
    for (int i = 0; i < 900 && agent.remainingDistance() > 0.1f; ++i) {
        Step();
        const Vector3 local = obstacle.transform().InverseTransformPoint(agent.transform().position());
        if (std::abs(local.z) < 5.0f) closest = std::min(closest, std::abs(local.x) - 0.5f);
    }
    EXPECT_LT(agent.remainingDistance(), 0.1f);
    // The agent's centre stayed about one radius clear of the obstacle's faces.
    EXPECT_GT(closest, 0.35f);
}

TEST_F(NavTest, MovedObstacleIsCutAgainWhereItStands) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({-5, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    NavMeshHit hit;
    EXPECT_FALSE(surface.SamplePosition({-5, 0, 0}, 0.3f, hit));
    const std::uint64_t before = surface.data()->tileRebuilds();

    // Less than the move threshold: the cut stays.
    obstacle.transform().SetPosition({-4.95f, 0.5f, 0});
    Step();
    EXPECT_EQ(surface.data()->tileRebuilds(), before);

    obstacle.transform().SetPosition({5, 0.5f, 0});
    Step();
    EXPECT_GT(surface.data()->tileRebuilds(), before);
    EXPECT_TRUE(surface.SamplePosition({-5, 0, 0}, 0.3f, hit));
    EXPECT_FALSE(surface.SamplePosition({5, 0, 0}, 0.3f, hit));
}

struct ChangeCase {
    const char* name;
    void (*change)(NavMeshObstacle&);
    bool cutAfter;
};

class Changing : public NavTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(Changing, ChangingAnObstacleTakesEffectAtOnce) {
    const ChangeCase& c = GetParam();
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({0, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    NavMeshHit hit;
    ASSERT_FALSE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
    c.change(obstacle);
    EXPECT_EQ(!surface.SamplePosition({0, 0, 0}, 0.3f, hit), c.cutAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacle, Changing,
    ::testing::Values(ChangeCase{"CarvingOff", [](NavMeshObstacle& o) { o.SetCarving(false); }, false},
                      ChangeCase{"MovedItsCentreAway",
                                 [](NavMeshObstacle& o) {
                                     o.SetCenter({6, 0, 0});
                                 },
                                 false},
                      ChangeCase{"RaisedAboveTheAgentsHead",
                                 [](NavMeshObstacle& o) {
                                     o.SetCenter({0, 3.0f, 0});
                                 },
                                 false},
                      ChangeCase{"RaisedButWithinTheAgentsHeight",
                                 [](NavMeshObstacle& o) {
                                     o.SetCenter({0, 1.5f, 0});
                                 },
                                 true},
                      ChangeCase{"MadeACapsule",
                                 [](NavMeshObstacle& o) { o.SetShape(NavMeshObstacle::Shape::Capsule); }, true},
                      ChangeCase{"Destroyed", [](NavMeshObstacle& o) { o.scene()->DestroyImmediate(&o); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, DestroyedObstacleObjectLeavesNoCut) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({0, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    NavMeshHit hit;
    ASSERT_FALSE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
    Destroy(obstacle.gameObject());
    Step();
    EXPECT_TRUE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
}

TEST_F(NavTest, ObstaclesChangedWhileTheSurfaceIsOffAreSeenWhenItComesBack) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& gone = AddObstacle({0, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    NavMeshHit hit;
    ASSERT_FALSE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
    surface.SetEnabled(false);
    gone.SetEnabled(false);
    AddObstacle({5, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    surface.SetEnabled(true);
    EXPECT_TRUE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
    EXPECT_FALSE(surface.SamplePosition({5, 0, 0}, 0.3f, hit));
}

// ---- carving only when stationary ----------------------------------------------------------------------------

class Stationary : public NavTest {
protected:
    /// Ground, a surface and a box obstacle that carves only when stationary, standing at (x, 0, 0).
    NavMeshObstacle& AddCartAt(float x) {
        AddGround();
        surface = &AddSurface();
        NavMeshObstacle& cart = AddObstacle({x, 0.5f, 0}, NavMeshObstacle::Shape::Box, {1.0f, 1.0f, 4.0f});
        cart.SetCarveOnlyStationary(true);
        cart.SetCarvingTimeToStationary(0.5f);
        surface->EnsureUpToDate();
        return cart;
    }
    bool CutAt(float x) {
        NavMeshHit hit;
        return !surface->SamplePosition({x, 0, 0}, 0.3f, hit);
    }
    NavMeshSurface* surface = nullptr;
};

TEST_F(Stationary, MovingObstacleLiftsItsCutAndCutsAgainOnceStillForItsTime) {
    NavMeshObstacle& cart = AddCartAt(-4.0f);
    // Switched on standing still, it cuts at once.
    EXPECT_TRUE(cart.carvesNow());
    EXPECT_TRUE(CutAt(-4.0f));
    // Rolling to x = 4 at 9 units a second: the cut is lifted at the first frame and not laid while it rolls.
    Transform& t = cart.transform();
    t.SetPosition({-3.85f, 0.5f, 0});
    Step();
    EXPECT_FALSE(cart.carvesNow());
    EXPECT_FALSE(CutAt(-4.0f));
    const std::uint64_t cutsRolling = surface->data()->tileCuts();
    const std::uint64_t replacedRolling = surface->data()->tileRebuilds();
    while (t.position().x < 4.0f) {
        t.SetPosition(t.position() + Vector3(0.15f, 0, 0));
        Step();
        EXPECT_FALSE(cart.carvesNow()) << t.position().x;
        EXPECT_FALSE(CutAt(t.position().x)) << t.position().x;
    }
    EXPECT_EQ(surface->data()->tileCuts(), cutsRolling);
    EXPECT_EQ(surface->data()->tileRebuilds(), replacedRolling);
    // Stopped: not yet cut a little before its time, cut right after it.
    const int before = static_cast<int>(0.5f / kFrame) - 3;
    Step(before);
    EXPECT_FALSE(CutAt(t.position().x));
    Step(4);
    EXPECT_TRUE(cart.carvesNow());
    EXPECT_TRUE(CutAt(t.position().x));
    EXPECT_FALSE(CutAt(-4.0f));
}

TEST_F(Stationary, MovesWithinTheThresholdKeepTheCut) {
    NavMeshObstacle& cart = AddCartAt(0.0f);
    const std::uint64_t replaced = surface->data()->tileRebuilds();
    for (int i = 0; i < 60; ++i) {
        cart.transform().SetPosition({(i % 2) * 0.05f, 0.5f, 0});
        Step();
        ASSERT_TRUE(cart.carvesNow()) << i;
    }
    EXPECT_TRUE(CutAt(0.0f));
    EXPECT_EQ(surface->data()->tileRebuilds(), replaced);
}

TEST_F(Stationary, SwitchesTakeEffectAtOnceWhileMoving) {
    NavMeshObstacle& cart = AddCartAt(0.0f);
    cart.transform().SetPosition({1.0f, 0.5f, 0});
    Step();
    ASSERT_FALSE(CutAt(1.0f));
    // Carving whenever it moves again: it cuts where it stands before the next query.
    cart.SetCarveOnlyStationary(false);
    EXPECT_TRUE(CutAt(1.0f));
    cart.SetCarveOnlyStationary(true);
    cart.transform().SetPosition({2.0f, 0.5f, 0});
    Step();
    ASSERT_FALSE(CutAt(2.0f));
    // Switched off and on while it moves: on again, it cuts where it stands.
    cart.SetEnabled(false);
    cart.SetEnabled(true);
    EXPECT_TRUE(CutAt(2.0f));
}

TEST_F(Stationary, PathsGoRoundTheParkedObstacleAndStraightThroughWhereItWas) {
    NavMeshObstacle& cart = AddCartAt(0.0f);
    NavMeshPath path;
    ASSERT_TRUE(surface->CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GE(path.corners.size(), 3u);
    for (const Vector3& corner : path.corners) EXPECT_GT(std::abs(corner.z) + std::abs(corner.x), 0.9f);
    // Rolled away to the side and parked there for its time: the way through the middle is straight again.
    for (int i = 1; i <= 40; ++i) {
        cart.transform().SetPosition({0, 0.5f, 0.25f * static_cast<float>(i)});
        Step();
    }
    Step(40);
    ASSERT_TRUE(surface->CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
    EXPECT_EQ(path.corners.size(), 2u);
    ASSERT_TRUE(surface->CalculatePath({-6, 0, 10}, {6, 0, 10}, path));
    EXPECT_GE(path.corners.size(), 3u);
}

TEST_F(Stationary, AgentsSteerRoundTheObstacleWhileItMoves) {
    NavMeshObstacle& cart = AddCartAt(0.0f);
    NavMeshAgent& agent = AddAgent({-6, 0, 0.2f});
    ASSERT_TRUE(agent.SetDestination({6, 0, 0.2f}));
    // It jiggles on the spot by more than its threshold every frame: never cut, it stands in the crowd.
    float closest = 100.0f;
    for (int i = 0; i < 900 && agent.remainingDistance() > 0.1f; ++i) {
        cart.transform().SetPosition({0, 0.5f, ((i + 1) % 2) * 0.15f});
        Step();
        ASSERT_FALSE(cart.carvesNow());
        const Vector3 p = agent.transform().position();
        if (std::abs(p.z) < 2.0f) closest = std::min(closest, std::abs(p.x) - 0.5f);
    }
    EXPECT_LT(agent.remainingDistance(), 0.1f);
    EXPECT_GT(closest, 0.2f);
}

// ---- kept cuts -----------------------------------------------------------------------------------------------

TEST_F(NavTest, SwitchedOffAndOnInOneFrameTheTilesStandAsTheyAre) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({0, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    NavMeshHit hit;
    ASSERT_FALSE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
    const std::uint64_t replaced = surface.data()->tileRebuilds();
    const std::uint64_t version = surface.data()->version();
    obstacle.SetEnabled(false);
    obstacle.SetEnabled(true);
    EXPECT_FALSE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));
    EXPECT_EQ(surface.data()->tileRebuilds(), replaced);
    EXPECT_EQ(surface.data()->version(), version);
}

TEST_F(NavTest, AnObstacleBackWhereItStoodPutsBackTheKeptTiles) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({0, 0.5f, 0}, NavMeshObstacle::Shape::Box, {1.0f, 1.0f, 6.0f});
    surface.EnsureUpToDate();
    const NavMeshData& data = *surface.data();
    NavMeshPath path;
    auto placeAt = [&](float x) {
        obstacle.transform().SetPosition({x, 0.5f, 0});
        Step();
        EXPECT_TRUE(surface.CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
        return path.corners;
    };
    // The places of the first round are cut; in the second round (as many places as a tile keeps) they come
    // back from the kept cuts, with the same paths.
    const std::vector<float> places = {-2.0f, 2.0f, 4.0f, 0.0f};
    ASSERT_EQ(places.size(), NavMeshData::kKeptCutsPerTile);
    std::vector<std::vector<Vector3>> first;
    for (float x : places) first.push_back(placeAt(x));
    const std::uint64_t cuts = data.tileCuts();
    const std::uint64_t replaced = data.tileRebuilds();
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(placeAt(places[i]), first[i]) << places[i];
    EXPECT_EQ(data.tileCuts(), cuts);
    EXPECT_GT(data.tileRebuilds(), replaced);
    // The same as a mesh built afresh with the obstacle there.
    const int polygons = surface.polygonCount();
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_EQ(surface.polygonCount(), polygons);
    ASSERT_TRUE(surface.CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
    EXPECT_EQ(path.corners, first.back());
}

TEST_F(NavTest, ATileKeepsOnlyItsLatestCuts) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({-3, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(1.0f));
    surface.EnsureUpToDate();
    const NavMeshData& data = *surface.data();
    auto placeAt = [&](float x) {
        obstacle.transform().SetPosition({x, 0.5f, 0});
        Step();
        return data.tileCuts();
    };
    // One more place than a tile keeps: the first of them has been let go, the latest is still kept.
    std::vector<float> places;
    for (std::size_t i = 0; i <= NavMeshData::kKeptCutsPerTile; ++i) places.push_back(-2.0f + static_cast<float>(i));
    for (float x : places) placeAt(x);
    const std::uint64_t cuts = data.tileCuts();
    EXPECT_EQ(placeAt(places[places.size() - 2]), cuts);
    EXPECT_GT(placeAt(places.front()), cuts);
}

TEST_F(NavTest, ObstacleThatDoesNotCarveIsSteeredAround) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({0, 1, 0}, NavMeshObstacle::Shape::Capsule, Vector3(1.0f), 1.0f, 2.0f);
    obstacle.SetCarving(false);
    NavMeshHit hit;
    EXPECT_TRUE(surface.SamplePosition({0, 0, 0}, 0.3f, hit));  // the surface is whole
    NavMeshAgent& agent = AddAgent({-6, 0, 0.2f});
    ASSERT_TRUE(agent.SetDestination({6, 0, 0.2f}));
    EXPECT_EQ(agent.path().corners.size(), 2u);  // so the straight path runs through it
    float closest = 100.0f;
    for (int i = 0; i < 900 && agent.remainingDistance() > 0.1f; ++i) {
        Step();
        closest = std::min(closest, DistanceXZ(agent.transform().position(), Vector3(0.0f)));
    }
    EXPECT_LT(agent.remainingDistance(), 0.1f);
    EXPECT_GT(closest, 1.0f + agent.radius() - 0.2f);
}

}  // namespace
}  // namespace ik::test
