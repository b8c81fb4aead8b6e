// Obstacles: carving cuts the surface while enabled (only the tiles touched are rebuilt, before the next
// query); obstacles that do not carve are walked around.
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
