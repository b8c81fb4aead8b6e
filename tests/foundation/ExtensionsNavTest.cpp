/*
 * Checks the remaining-distance helper in both of its forms. The first test feeds hand-built paths
 * and a pending flag straight to the path form. The second builds a small walled scene, lets a
 * real agent find its way and compares the agent form with the path the agent holds. In both, -1
 * means there is no usable path, which is different from the 0 of a path with a single corner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Scene.h"
#include "foundation/ExtensionsScene.h"

namespace ik {
namespace {

namespace ext = Extensions;

TEST(ExtensionsNavTest, RemainingDistanceAddsTheCornerDistancesOfAUsablePath) {
    struct Case {
        const char* name;
        std::vector<Vector3> corners;
        NavMeshPathStatus status;
        bool pending;
        float expected;
    };
    // Lengths are summed corner to corner: the three-corner path is 5 for the 3-4-5 leg plus 12
    // straight up, 17 in all. A partial path still counts, while a pending one gives -1 even
    // though its corners are filled in.
    const Case cases[] = {
        {"one corner", {{3, 0, 4}}, NavMeshPathStatus::PathComplete, false, 0.0f},
        {"two corners", {{0, 0, 0}, {3, 0, 4}}, NavMeshPathStatus::PathComplete, false, 5.0f},
        {"three corners", {{0, 0, 0}, {3, 0, 4}, {3, 12, 4}}, NavMeshPathStatus::PathComplete, false, 17.0f},
        {"partial", {{0, 0, 0}, {0, 0, 2}}, NavMeshPathStatus::PathPartial, false, 2.0f},
        {"pending", {{0, 0, 0}, {3, 0, 4}}, NavMeshPathStatus::PathComplete, true, -1.0f},
        {"invalid", {{0, 0, 0}, {3, 0, 4}}, NavMeshPathStatus::PathInvalid, false, -1.0f},
        {"no corners", {}, NavMeshPathStatus::PathComplete, false, -1.0f},
    };
    for (const Case& c : cases) {
        NavMeshPath path;
        path.corners = c.corners;
        path.status = c.status;
        EXPECT_FLOAT_EQ(ext::GetPathRemainingDistance(path, c.pending), c.expected) << c.name;
    }
}

TEST(ExtensionsNavTest, RemainingDistanceOfAnAgentFollowsItsPath) {
    RegisterNavComponents();
    Scene scene;
    scene.MakeActive();
    GameObject& ground = scene.CreateObject("Ground");
    // The box is 1 high, so its top lies at y = 0, the height of the agent and its destination.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<NavMeshSource>().SetSize({40, 1, 40});
    GameObject& wall = scene.CreateObject("Wall");  // the way from one side to the other bends around it
    wall.transform().SetPosition({0, 1, 0});
    auto& wallSource = wall.AddComponent<NavMeshSource>();
    // Spans z from -10 to 10 while the ground reaches 20 each way, which leaves room to pass at
    // either end.
    wallSource.SetSize({2, 2, 20});
    wallSource.SetWalkable(false);
    scene.CreateObject("Navigation").AddComponent<NavMeshSurface>();
    GameObject& o = scene.CreateObject("Agent");
    o.transform().SetPosition({-8, 0, 0});
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    scene.Step(1.0f / 60.0f);

    EXPECT_EQ(ext::GetPathRemainingDistance(agent), -1.0f);  // no path yet
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    const NavMeshPath& path = agent.path();
    ASSERT_GE(path.corners.size(), 3u);  // around the wall's end
    const float distance = ext::GetPathRemainingDistance(agent);
    EXPECT_NEAR(distance, path.Length(), 1e-4f);
    EXPECT_GT(distance, 20.0f);  // well beyond the 16 of the straight line through the wall

    agent.ResetPath();
    EXPECT_EQ(ext::GetPathRemainingDistance(agent), -1.0f);
}

}  // namespace
}  // namespace ik
