// Agents: paths found at once, walking along them, arriving, standing still, being placed on the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/nav/NavFixture.h"

namespace ik::test {
namespace {

// Compares in three dimensions, so a wrong height counts as well. A distance equal to the
// tolerance still passes.
bool Near(const Vector3& a, const Vector3& b, float tolerance) { return Distance(a, b) <= tolerance; }

// The name becomes the last part of the test's name, so it must be unique within its suite and
// made of letters, digits or underscores. The same holds for the other case tables here.
struct StopCase {
    const char* name;
    float stoppingDistance;
};

class Arriving : public NavTest, public ::testing::WithParamInterface<StopCase> {};

// Walks about 16.3 units, from (-8, 0, 0) to (8, 0, 3), and checks that the agent comes to rest
// near the stopping distance, keeps its path and stays put.
TEST_P(Arriving, AgentStopsWithinItsStoppingDistance) {
    const float sd = GetParam().stoppingDistance;
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-8, 0, 0});
    agent.SetStoppingDistance(sd);
    const Vector3 goal(8, 0, 3);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    // Being near is not enough: the agent must also have stopped, or the position read below would
    // still change. A result above the limit of 900 steps counts as running out of time.
    const int frames =
        StepUntil([&] { return agent.remainingDistance() <= sd + 0.05f && Magnitude(agent.velocity()) < 1e-3f; }, 900);
    ASSERT_LE(frames, 900);
    const Vector3 rest = agent.transform().position();
    EXPECT_LE(Distance(rest, goal), sd + 0.1f);
    if (sd > 0.0f) {
        // It really stopped short instead of walking on to the point.
        EXPECT_GE(Distance(rest, goal), sd * 0.4f);
    }
    // Arriving does not drop the path, so hasPath cannot be used to tell whether the agent is
    // still on its way.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    Step(60);
    EXPECT_LT(Distance(agent.transform().position(), rest), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Agent, Arriving,
                         ::testing::Values(StopCase{"AtThePoint", 0.0f}, StopCase{"HalfAUnitShort", 0.5f},
                                           StopCase{"TwoUnitsShort", 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, DestinationWithinTheStoppingDistanceDoesNotSetTheAgentGoing) {
    // As an enemy next to its target: the destination is set again every frame, always within reach.
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({0, 0, 0});
    agent.SetStoppingDistance(1.0f);
    const Vector3 start = agent.transform().position();
    // The target is about 0.67 away and the stopping distance is 1. Setting it again must not give
    // the agent a small push in each frame, which would add up over 60 of them.
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(agent.SetDestination({0.6f, 0, 0.3f}));
        Step();
    }
    EXPECT_LT(Distance(agent.transform().position(), start), 1e-4f);
    EXPECT_TRUE(agent.hasPath());
    // The remaining distance is the real one to the target, not what is left outside the stopping
    // distance.
    EXPECT_NEAR(agent.remainingDistance(), std::hypot(0.6f, 0.3f), 0.05f);
    // One step farther than the stopping distance, and it walks.
    ASSERT_TRUE(agent.SetDestination({3.0f, 0, 0}));
    Step(30);
    EXPECT_GT(agent.transform().position().x, 0.3f);
}

struct PlaceCase {
    const char* name;
    Vector3 movedTo;   // where the object is put while the agent is disabled
    Vector3 placedAt;  // the surface point it must be put onto
    float tolerance;
};

class Placing : public NavTest, public ::testing::WithParamInterface<PlaceCase> {};

// Lets the agent walk, switches it off, moves its object and switches it on again. While off, it
// must leave the object alone; once on, it must be put onto the surface without its old
// destination.
TEST_P(Placing, DisabledAgentStandsStillAndIsPutBackOntoTheSurface) {
    const PlaceCase& c = GetParam();
    AddTowerLevel();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, -10});
    ASSERT_TRUE(agent.SetDestination({-10, 0, 10}));
    Step(40);
    const Vector3 walked = agent.transform().position();
    // Shows that the agent was under way, so that standing still below is the result of switching
    // it off.
    ASSERT_GT(Distance(walked, Vector3(-10, 0, -10)), 0.5f);

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    Step(60);
    // Compared exactly, because a disabled agent should not write to the transform at all.
    EXPECT_EQ(agent.transform().position(), walked);

    agent.transform().SetPosition(c.movedTo);
    Step(5);
    EXPECT_EQ(agent.transform().position(), c.movedTo);
    // The agent is placed within this call. No step runs before the checks that follow.
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(Near(agent.transform().position(), c.placedAt, c.tolerance))
        << agent.transform().position().x << ", " << agent.transform().position().y << ", "
        << agent.transform().position().z;
    // The agent's own position has to match the object's, or the next step would pull the object
    // elsewhere.
    EXPECT_TRUE(Near(agent.nextPosition(), agent.transform().position(), 1e-4f));
    // It stands where it was put: it has no destination any more.
    Step(30);
    EXPECT_TRUE(Near(agent.transform().position(), c.placedAt, c.tolerance));
}

// A point off the surface is moved to the surface near it: from above it drops to the ground or
// the tower top, and past the edge it is pulled in from x 19.9 to about 19.45. A point 1 unit up
// inside the tower goes up to the top at 3, not down to the ground.
INSTANTIATE_TEST_SUITE_P(Agent, Placing,
                         ::testing::Values(PlaceCase{"AboveTheGround", {3, 1.5f, 8}, {3, 0, 8}, 0.1f},
                                           PlaceCase{"PastTheEdge", {19.9f, 0, 8}, {19.45f, 0, 8}, 0.15f},
                                           PlaceCase{"OverTheTowerTop", {10, 3.6f, 0}, {10, 3, 0}, 0.1f},
                                           PlaceCase{"InsideTheTower", {10, 1.0f, 0}, {10, 3, 0}, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, SteeringTargetAndCornersAgreeWithThePath) {
    AddGround();
    // The wall reaches from z -10 to 10 and cuts the straight line from start to goal, so the path
    // needs corners on its way round.
    AddBox("Wall", {0.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 20.0f}, false);
    NavMeshSurface& surface = AddSurface();
    NavMeshAgent& agent = AddAgent({-5, 0, 2});
    const Vector3 goal(5, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    // The path is complete when SetDestination returns, so the corners can be read with no step in
    // between.
    EXPECT_FALSE(agent.pathPending());

    // The surface is asked for the same path on its own, which gives a reference for the agent's
    // corners.
    NavMeshPath expected;
    ASSERT_TRUE(surface.CalculatePath(agent.transform().position(), goal, expected));
    // A copy, because the agent's path shrinks while it walks.
    const NavMeshPath planned = agent.path();
    ASSERT_EQ(planned.corners.size(), expected.corners.size());
    for (std::size_t i = 0; i < planned.corners.size(); ++i) {
        EXPECT_TRUE(Near(planned.corners[i], expected.corners[i], 0.05f)) << "corner " << i;
    }
    EXPECT_EQ(planned.status, NavMeshPathStatus::PathComplete);

    float lastRemaining = agent.remainingDistance();
    EXPECT_NEAR(lastRemaining, planned.Length(), 1e-3f);
    int checks = 0;
    for (int frame = 0; frame < 600 && agent.remainingDistance() > 0.5f; ++frame) {
        Step();
        const NavMeshPath& now = agent.path();
        // A path under way holds at least the agent's position and the goal. The test must stop
        // here otherwise, as corners[1] is read below.
        ASSERT_GE(now.corners.size(), 2u);
        // The first corner moves along with the agent, and the second is the one it is heading
        // for.
        EXPECT_TRUE(Near(now.corners.front(), agent.transform().position(), 1e-3f));
        ASSERT_TRUE(Near(now.corners.back(), goal, 0.05f))
            << "frame " << frame << ": path ends at " << now.corners.back().x << ", " << now.corners.back().y << ", "
            << now.corners.back().z << " with " << now.corners.size() << " corners";
        EXPECT_EQ(agent.steeringTarget(), now.corners[1]);
        // Every corner still ahead is one of the corners planned at the start.
        for (std::size_t i = 1; i < now.corners.size(); ++i) {
            // This flag hides the path of the same name outside the loop.
            const bool planned = std::any_of(expected.corners.begin() + 1, expected.corners.end(),
                                             [&](const Vector3& c) { return Near(c, now.corners[i], 0.05f); });
            EXPECT_TRUE(planned) << "frame " << frame << " corner " << i;
        }
        const float remaining = agent.remainingDistance();
        EXPECT_NEAR(remaining, now.Length(), 1e-3f);
        // The way left must not grow from one step to the next, apart from rounding.
        EXPECT_LE(remaining, lastRemaining + 1e-3f);
        lastRemaining = remaining;
        const Vector3 v = agent.velocity();
        // Away from the corners it walks towards the steering target (near one it already turns to the next).
        const Vector3 toTarget = agent.steeringTarget() - agent.transform().position();
        // The direction is compared every tenth frame, and only with a clear speed and a target
        // more than 1.5 away. This also keeps very short vectors out of Normalized.
        if (frame % 10 == 0 && Magnitude(v) > 1.0f && DistanceXZ(toTarget, Vector3(0.0f)) > 1.5f) {
            // Heights are left out, so only the heading counts. A dot product of 0.7 allows about
            // 45 degrees.
            EXPECT_GT(Dot(Normalized(Vector3(v.x, 0, v.z)), Normalized(Vector3(toTarget.x, 0, toTarget.z))), 0.7f)
                << "frame " << frame;
            ++checks;
        }
    }
    // Counts the comparisons made, since the conditions above could otherwise skip them all
    // unnoticed.
    EXPECT_GT(checks, 5);
    EXPECT_LE(agent.remainingDistance(), 0.5f);
}

// accepted is both what SetDestination must return and whether the agent has a path afterwards. A
// partial path counts as accepted.
struct UnreachableCase {
    const char* name;
    Vector3 target;
    bool accepted;
    NavMeshPathStatus status;
};

class Unreachable : public NavTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(Unreachable, DestinationGivesAPartialOrInvalidPath) {
    const UnreachableCase& c = GetParam();
    AddGround();
    // The top of this tower is at height 3 with no ramp leading up, and the island's top is at
    // height 0 but apart from the ground. Both targets lie on something that can be stood on but
    // cannot be walked to.
    AddBox("TowerWithoutRamp", {10.0f, 1.5f, 0.0f}, {8.0f, 3.0f, 8.0f});
    AddBox("Island", {40.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    AddSurface();
    NavMeshAgent& agent = AddAgent({-5, 0, 0});
    EXPECT_EQ(agent.SetDestination(c.target), c.accepted);
    EXPECT_EQ(agent.pathStatus(), c.status);
    EXPECT_EQ(agent.hasPath(), c.accepted);
    if (!c.accepted) {
        EXPECT_TRUE(agent.path().corners.empty());
        // A refused destination also reads 0 here, so a small remaining distance means arrival
        // only together with hasPath.
        EXPECT_EQ(agent.remainingDistance(), 0.0f);
        EXPECT_EQ(agent.steeringTarget(), agent.transform().position());
    } else {
        // The path ends on the ground, short of the point asked for.
        const NavMeshPath& path = agent.path();
        ASSERT_FALSE(path.corners.empty());
        // The tower top is at 3, so an end below 0.3 shows that the path stays on the ground.
        EXPECT_LT(path.corners.back().y, 0.3f);
        EXPECT_GT(DistanceXZ(path.corners.back(), c.target), 0.5f);
    }
    Step(600);
    EXPECT_EQ(agent.pathStatus(), c.status);
    EXPECT_TRUE(agent.isOnNavMesh());
    if (c.accepted) {
        // The remaining distance is measured to the end of the partial path, so it goes to 0
        // although the target itself is not reached.
        EXPECT_LT(agent.remainingDistance(), 0.1f);
    }
}

// A target on a separate piece of surface gives a partial path. A target with no surface near it,
// 50 units up or 500 units away, is refused outright.
INSTANTIATE_TEST_SUITE_P(
    Agent, Unreachable,
    ::testing::Values(UnreachableCase{"TowerTopWithoutRamp", {10, 3, 0}, true, NavMeshPathStatus::PathPartial},
                      UnreachableCase{"Island", {40, 0, 0}, true, NavMeshPathStatus::PathPartial},
                      UnreachableCase{"HighInTheAir", {0, 50, 0}, false, NavMeshPathStatus::PathInvalid},
                      UnreachableCase{"FarOutside", {500, 0, 0}, false, NavMeshPathStatus::PathInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the height against the place along x: flat ground before 0, a ramp rising to 3 at x 6,
// then the tower top. At x 4 the agent should be at about 4 * 0.5 = 2.
TEST_F(NavTest, AgentFollowsTheSurfaceHeightUpTheRamp) {
    AddTowerLevel();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-4, 0, 0});
    agent.SetAvoidanceQuality(AvoidanceQuality::None);
    ASSERT_TRUE(agent.SetDestination({10, 3, 0}));
    ASSERT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    int onRamp = 0;
    for (int frame = 0; frame < 900 && agent.remainingDistance() > 0.05f; ++frame) {
        Step();
        const Vector3 p = agent.transform().position();
        // The strips around x 0 and x 6, where the slope changes, are left out of the comparison.
        if (p.x < -0.5f) {
            EXPECT_NEAR(p.y, 0.0f, 0.2f) << "frame " << frame;
        } else if (p.x > 0.5f && p.x < 5.5f) {
            EXPECT_NEAR(p.y, p.x * 0.5f, 0.3f) << "frame " << frame;
            ++onRamp;
        } else if (p.x > 6.5f) {
            EXPECT_NEAR(p.y, 3.0f, 0.2f) << "frame " << frame;
        }
    }
    // Makes sure that the agent walked up the ramp in steps. The height checks would pass unseen
    // if no position fell on it.
    EXPECT_GT(onRamp, 20);
    EXPECT_NEAR(agent.transform().position().y, 3.0f, 0.2f);
    EXPECT_LT(DistanceXZ(agent.transform().position(), {10, 3, 0}), 0.1f);
}

// Two ways of holding an agent that must look the same from outside. The value picks both the call
// that holds it and the one that releases it.
enum class HoldBy { Stopped, ZeroSpeed };

struct HoldCase {
    const char* name;
    HoldBy by;
};

class Holding : public NavTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(Holding, HeldAgentBrakesAndStandsButKeepsItsPath) {
    const HoldBy by = GetParam().by;
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    Step(60);
    // The agent has to be at speed first, or there would be no braking to see.
    ASSERT_GT(Magnitude(agent.velocity()), 3.0f);
    if (by == HoldBy::Stopped) agent.SetStopped(true);
    if (by == HoldBy::ZeroSpeed) agent.SetSpeed(0.0f);
    Step(60);  // a second is enough to brake from 3.5 at 8 per second squared
    EXPECT_LT(Magnitude(agent.velocity()), 1e-3f);
    // The position is taken after braking and compared a second later, so that slow creeping would
    // show.
    const Vector3 held = agent.transform().position();
    Step(60);
    EXPECT_LT(Distance(agent.transform().position(), held), 1e-3f);
    EXPECT_TRUE(agent.hasPath());
    // The goal is 20 units from the start and the agent has walked for little more than a second,
    // so much of the way must be left.
    EXPECT_GT(agent.remainingDistance(), 5.0f);

    if (by == HoldBy::Stopped) agent.SetStopped(false);
    if (by == HoldBy::ZeroSpeed) agent.SetSpeed(3.5f);
    // No new destination is set: the agent must go on along the path it kept.
    EXPECT_LE(StepUntil([&] { return agent.remainingDistance() < 0.1f; }, 600), 600);
}

INSTANTIATE_TEST_SUITE_P(Agent, Holding,
                         ::testing::Values(HoldCase{"StoppedFlag", HoldBy::Stopped},
                                           HoldCase{"ZeroSpeed", HoldBy::ZeroSpeed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, SpeedLimitsHowFarAnAgentWalksInASecond) {
    AddGround();
    AddSurface();
    // The two lanes are 10 units apart in z, so the agents do not get in each other's way.
    NavMeshAgent& slow = AddAgent({-10, 0, -5}, "Slow");
    NavMeshAgent& fast = AddAgent({-10, 0, 5}, "Fast");
    slow.SetSpeed(1.0f);
    fast.SetSpeed(4.0f);
    // At 100 per second squared the fast agent is at full speed after 0.04 seconds. The distance
    // after one second is then close to the speed: from -10 to -6 at speed 4, and to -9 at speed
    // 1.
    fast.SetAcceleration(100.0f);
    slow.SetAcceleration(100.0f);
    ASSERT_TRUE(slow.SetDestination({15, 0, -5}));
    ASSERT_TRUE(fast.SetDestination({15, 0, 5}));
    Step(60);
    EXPECT_NEAR(slow.transform().position().x, -9.0f, 0.1f);
    EXPECT_NEAR(fast.transform().position().x, -6.0f, 0.2f);
    EXPECT_NEAR(Magnitude(fast.velocity()), 4.0f, 1e-3f);
}

TEST_F(NavTest, WarpMovesTheAgentAndDropsItsPath) {
    AddTowerLevel();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({-5, 0, 10}));
    Step(10);
    // The point is half a unit above the tower top, and the agent is put down onto it at height 3.
    // No step is needed for the new position to show.
    ASSERT_TRUE(agent.Warp({10, 3.5f, 1}));
    EXPECT_TRUE(Near(agent.transform().position(), {10, 3, 1}, 0.1f));
    EXPECT_FALSE(agent.hasPath());
    // With its path gone, the agent must not walk back towards the old destination.
    Step(30);
    EXPECT_TRUE(Near(agent.transform().position(), {10, 3, 1}, 0.1f));

    const Vector3 before = agent.transform().position();
    // A warp to a place without surface changes nothing: the agent keeps its position and stays on
    // the surface.
    EXPECT_FALSE(agent.Warp({500, 0, 0}));
    EXPECT_EQ(agent.transform().position(), before);
    EXPECT_TRUE(agent.isOnNavMesh());

    agent.SetEnabled(false);
    // The ground at this point would do, so the refusal comes from the agent being disabled.
    EXPECT_FALSE(agent.Warp({0, 0, 0}));
    EXPECT_EQ(agent.transform().position(), before);
}

TEST_F(NavTest, MovingTheObjectMovesTheAgentAndKeepsItsDestination) {
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, 0});
    const Vector3 goal(10, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    Step(30);
    // The transform is set directly while the agent is enabled. The next step takes the new place
    // over and lowers it from 0.5 to the ground. Unlike Warp, this keeps the destination.
    agent.transform().SetPosition({0, 0.5f, 8});
    Step();
    const Vector3 p = agent.transform().position();
    EXPECT_NEAR(p.y, 0.0f, 0.1f);
    EXPECT_LT(DistanceXZ(p, {0, 0, 8}), 0.2f);
    EXPECT_TRUE(agent.hasPath());
    // The agent must reach the old goal from its new place without being sent there again.
    EXPECT_LE(StepUntil([&] { return agent.remainingDistance() < 0.1f; }, 600), 600);
    EXPECT_LT(DistanceXZ(agent.transform().position(), goal), 0.15f);
}

TEST_F(NavTest, DestinationSetEveryFrameLeadsTheAgentOn) {
    // As the hero walks: every frame the destination is one step ahead of where it stands.
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, -10});
    agent.SetSpeed(3.0f);
    // Normalised, so the destination is 1 unit ahead in each frame.
    const Vector3 direction = Normalized(Vector3(1, 0, 1));
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_TRUE(agent.SetDestination(agent.transform().position() + direction));
        ASSERT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
        Step();
    }
    const Vector3 walked = agent.transform().position() - Vector3(-10, 0, -10);
    // 120 steps are two seconds, so full speed would give 6 units. The tolerance leaves room for
    // speeding up: at 8 per second squared, reaching 3 takes 3/8 of a second and costs about 0.56.
    EXPECT_NEAR(Dot(walked, direction), 3.0f * 2.0f, 0.8f);
    // What is left after taking out the part along the direction is the sideways drift.
    const Vector3 across = walked - direction * Dot(walked, direction);
    EXPECT_NEAR(std::hypot(across.x, across.z), 0.0f, 0.05f);
    // The destination moved with it: the path is still one step long.
    EXPECT_NEAR(agent.remainingDistance(), 1.0f, 0.2f);
}

TEST_F(NavTest, SameDestinationAfterTheSurfaceChangedLeadsToTheNewNearestPoint) {
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-8, 0, 0});
    const Vector3 goal(4, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_LT(DistanceXZ(agent.path().corners.back(), goal), 0.05f);
    // The goal is cut out of the surface: set again, the path ends at the edge of the cut, not at the goal.
    AddObstacle({4, 0.5f, 0}, NavMeshObstacle::Shape::Box, Vector3(2.0f));
    // The cut is in the surface after a step, so the destination is set again only after it.
    Step();
    // The point is the same as before, yet it must be looked up anew: keeping the old answer would
    // leave the path ending inside the cut.
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_GT(DistanceXZ(agent.path().corners.back(), goal), 1.2f);
    // The goal is replaced by the nearest point on the surface and that point can be reached, so
    // the path counts as complete and not as partial.
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavTest, ResetPathStopsTheAgent) {
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    Step(30);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    // Without a path, the destination falls back to the agent's own position.
    EXPECT_EQ(agent.destination(), agent.nextPosition());
    // The agent may need some time to brake, so the rest position is read after this second and
    // not right after the reset.
    Step(60);
    const Vector3 held = agent.transform().position();
    Step(30);
    EXPECT_LT(Distance(agent.transform().position(), held), 1e-3f);
    // The agent started at -10. Had it walked on towards 10, it would be past -5 after these
    // steps.
    EXPECT_LT(held.x, -5.0f);
}

// The agent comes before the ground and the surface. Until the surface exists it is off the mesh
// and refuses destinations, and the step after the surface is added puts it in place.
TEST_F(NavTest, AgentMadeBeforeTheLevelIsPlacedOnceTheSurfaceExists) {
    NavMeshAgent& agent = AddAgent({2, 0.3f, 2});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    // Stepping without a surface must do no harm and must not place the agent.
    Step(3);
    EXPECT_FALSE(agent.isOnNavMesh());
    AddGround();
    AddSurface();
    Step();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(Near(agent.transform().position(), {2, 0, 2}, 0.1f));
    EXPECT_TRUE(agent.SetDestination({5, 0, 5}));
}

TEST_F(NavTest, ManyAgentsOutgrowTheFirstCrowdAndAllWalk) {
    AddGround(60.0f);
    NavMeshSurface& surface = AddSurface();
    std::vector<NavMeshAgent*> agents;
    // Places the agents in a grid of 10 by 10. Agent 37 is in column 7 and row 3: x = -25 + 7 *
    // 2.5 = -7.5 and z = -25 + 3 * 2 = -19.
    for (int i = 0; i < 100; ++i) {
        const float x = -25.0f + static_cast<float>(i % 10) * 2.5f;
        const float z = -25.0f + static_cast<float>(i / 10) * 2.0f;
        agents.push_back(&AddAgent({x, 0, z}, "Agent" + std::to_string(i)));
    }
    ASSERT_EQ(surface.agents().size(), 100u);
    for (NavMeshAgent* agent : agents) {
        ASSERT_TRUE(agent->isOnNavMesh());
        // Each agent gets a goal 25 units ahead in its own column, so the crowd moves the same way
        // and nobody has to cross.
        ASSERT_TRUE(agent->SetDestination(agent->transform().position() + Vector3(0, 0, 25)));
    }
    Step(60);
    for (NavMeshAgent* agent : agents) {
        EXPECT_TRUE(agent->hasPath());
        // The limit is well below a free agent's pace, as agents in a crowd may slow each other
        // down.
        EXPECT_GT(Magnitude(agent->velocity()), 0.5f);
    }
}

TEST_F(NavTest, AgentsWalkingAtEachOtherDoNotOverlap) {
    AddGround();
    AddSurface();
    NavMeshAgent& a = AddAgent({-8, 0, 0}, "A");
    NavMeshAgent& b = AddAgent({8, 0, 0}, "B");
    ASSERT_TRUE(a.SetDestination({8, 0, 0}));
    ASSERT_TRUE(b.SetDestination({-8, 0, 0}));
    // Larger than the 16 units between the two starts, so the first step replaces it.
    float closest = 100.0f;
    for (int i = 0; i < 600; ++i) {
        Step();
        closest = std::min(closest, DistanceXZ(a.transform().position(), b.transform().position()));
    }
    // Centres may come as close as the two radii together, with 0.1 of tolerance for contact.
    EXPECT_GT(closest, a.radius() + b.radius() - 0.1f);
    // Both must also get through to the other side. Stopping in front of each other would keep
    // them apart but is not enough.
    EXPECT_LT(DistanceXZ(a.transform().position(), {8, 0, 0}), 0.3f);
    EXPECT_LT(DistanceXZ(b.transform().position(), {-8, 0, 0}), 0.3f);
}

struct TurnCase {
    const char* name;
    bool updateRotation;
};

class Turning : public NavTest, public ::testing::WithParamInterface<TurnCase> {};

// The agent starts facing +Z and walks towards +X, so the object has to turn by 90 degrees, or
// keep its rotation when turning is off.
TEST_P(Turning, ObjectFacesWhereItWalksOnlyWhenAsked) {
    const bool turn = GetParam().updateRotation;
    AddGround();
    AddSurface();
    NavMeshAgent& agent = AddAgent({0, 0, -10});
    agent.SetUpdateRotation(turn);
    // At 360 degrees per second the quarter turn takes about 0.25 seconds, well within the 60
    // steps below.
    agent.SetAngularSpeed(360.0f);
    ASSERT_TRUE(agent.SetDestination({10, 0, -10}));
    Step(60);
    const Vector3 forward = agent.transform().forward();
    if (turn) {
        EXPECT_GT(Dot(forward, vec3::right), 0.99f);
    } else {
        // Stricter than the other branch, because an untouched rotation should show no change.
        EXPECT_GT(Dot(forward, vec3::forward), 0.9999f);
    }
}

INSTANTIATE_TEST_SUITE_P(Agent, Turning,
                         ::testing::Values(TurnCase{"Turns", true}, TurnCase{"KeepsItsRotation", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, RebuildingTheSurfaceKeepsAgentsAndTheirDestinations) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, 0});
    const Vector3 goal(10, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    Step(30);
    const Vector3 before = agent.transform().position();
    // The surface is built again with the agent on it. The checks follow with no step between, so
    // the agent must already be back on the new surface with its path when this returns.
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LT(Distance(agent.transform().position(), before), 0.05f);
    // The destination is not set again: it has to survive the rebuild.
    EXPECT_LE(StepUntil([&] { return agent.remainingDistance() < 0.1f; }, 600), 600);
}

TEST_F(NavTest, DisablingTheSurfaceTakesItsAgentsOff) {
    AddGround();
    NavMeshSurface& surface = AddSurface();
    NavMeshAgent& agent = AddAgent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    Step(10);
    surface.SetEnabled(false);
    // The agent leaves the surface as soon as the surface is disabled, without a step.
    EXPECT_FALSE(agent.isOnNavMesh());
    const Vector3 held = agent.transform().position();
    Step(30);
    // Compared exactly: an agent without a surface must not move its object.
    EXPECT_EQ(agent.transform().position(), held);
    surface.SetEnabled(true);
    // Coming back does need a step, since the agent is put onto the surface again during it.
    Step();
    EXPECT_TRUE(agent.isOnNavMesh());
}

}  // namespace
}  // namespace ik::test
