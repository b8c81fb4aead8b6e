// The debug view's plain data, and the navigation components read from scene files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/nav/NavDebugView.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/nav/NavFixture.h"

namespace ik::test {
namespace {

// These tests collect plain debug geometry from a scene and compare it with what the live
// components report, then load scene files and check the resulting components in use. The area
// helper sums triangles flattened onto the XZ plane, taking each one's absolute value so that
// winding does not matter: corners (0,0), (2,0) and (0,2) give 2. Surfaces are brought up to date,
// or agents stepped, before a view is collected, because the expectations describe that moment's
// state.
float GroundArea(const std::vector<Vector3>& triangles) {
    float area = 0.0f;
    // Testing i + 2 keeps an empty list from underflowing the unsigned size, and skips an
    // incomplete last triangle.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vector3 a = triangles[i];
        const Vector3 b = triangles[i + 1];
        const Vector3 c = triangles[i + 2];
        area += std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5f;
    }
    return area;
}

TEST_F(NavTest, DebugViewTrianglesCoverTheWalkableArea) {
    AddGround(20.0f);
    NavMeshSurface& surface = AddSurface();
    surface.EnsureUpToDate();
    const NavDebugGeometry view = NavDebugView::Collect(scene);
    ASSERT_FALSE(view.triangles.empty());
    // Colours are stored per triangle, positions per corner, hence the factor of three.
    EXPECT_EQ(view.triangles.size(), view.triangleColors.size() * 3);
    // 20 x 20, less one agent radius (0.5) all round.
    EXPECT_NEAR(GroundArea(view.triangles), 19.0f * 19.0f, 19.0f * 19.0f * 0.02f);
    for (const Vector3& p : view.triangles) {
        // Half of 19 is 9.5, plus 0.05 of slack. The area alone could come out right with
        // overlapping or misplaced triangles, so the position of each corner is checked too.
        EXPECT_LE(std::abs(p.x), 9.55f);
        EXPECT_LE(std::abs(p.z), 9.55f);
        EXPECT_NEAR(p.y, 0.0f, 0.1f);
    }
    // The strong (outer) edges run round the border of the surface.
    float border = 0.0f;
    for (const auto& line : view.lines) {
        // Full alpha is what sets the border edges apart; lines with any other alpha are left out
        // of the sum.
        if (line.color.a == 1.0f) border += Distance(line.from, line.to);
    }
    // Four sides of 19 make 76, give or take 3.8.
    EXPECT_NEAR(border, 4.0f * 19.0f, 4.0f * 19.0f * 0.05f);
}

TEST_F(NavTest, DebugViewShowsAgentsTheirPathsAndObstacles) {
    AddGround();
    AddSurface();
    NavMeshObstacle& obstacle = AddObstacle({0, 1, 0}, NavMeshObstacle::Shape::Box, {1.0f, 2.0f, 6.0f});
    NavMeshAgent& walker = AddAgent({-5, 0, 0}, "Walker");
    NavMeshAgent& idler = AddAgent({5, 0, 5}, "Idler");
    ASSERT_TRUE(walker.SetDestination({5, 0, 0}));
    // The steps set the walker moving, so its velocity and steering target are compared while it
    // is under way.
    Step(10);
    const NavDebugGeometry view = NavDebugView::Collect(scene);
    ASSERT_EQ(view.agents.size(), 2u);
    // The indexes rely on agents being collected in the order they were added, the walker first.
    EXPECT_EQ(view.agents[0].position, walker.nextPosition());
    EXPECT_EQ(view.agents[0].velocity, walker.velocity());
    EXPECT_EQ(view.agents[0].steeringTarget, walker.steeringTarget());
    EXPECT_EQ(view.agents[0].radius, walker.radius());
    EXPECT_EQ(view.agents[1].position, idler.nextPosition());
    ASSERT_EQ(view.paths.size(), 1u);  // the idler has no path
    EXPECT_EQ(view.paths[0], walker.path().corners);
    const std::size_t footprint = obstacle.WorldShape().footprint.size();
    ASSERT_EQ(footprint, 4u);

    struct PartCase {
        const char* name;
        NavDebugView::Options options;
        bool triangles, agents, paths;
        std::size_t obstacleLines;
    };
    // The four option flags switch on, in order, the mesh, agents, paths and obstacles. An
    // obstacle contributes three lines per footprint corner, so this box gives 3 * 4 = 12.
    const PartCase parts[] = {
        {"MeshOnly", {true, false, false, false}, true, false, false, 0},
        {"AgentsOnly", {false, true, false, false}, false, true, false, 0},
        {"PathsOnly", {false, false, true, false}, false, false, true, 0},
        {"ObstaclesOnly", {false, false, false, true}, false, false, false, 3 * footprint},
    };
    for (const PartCase& part : parts) {
        const NavDebugGeometry only = NavDebugView::Collect(scene, part.options);
        EXPECT_EQ(!only.triangles.empty(), part.triangles) << part.name;
        EXPECT_EQ(!only.agents.empty(), part.agents) << part.name;
        EXPECT_EQ(!only.paths.empty(), part.paths) << part.name;
        // The mesh draws lines of its own, so the count is exact only with the mesh off. Agents
        // and paths must then add none, since they have their own lists.
        if (!part.triangles) {
            EXPECT_EQ(only.lines.size(), part.obstacleLines) << part.name;
        }
    }
}

TEST_F(NavTest, ComponentsAreReadFromASceneFile) {
    const std::string file = std::string(IRONKEEP_NAV_TEST_DATA) + "/level.scene.json";
    const LoadResult result = SceneLoader::LoadScene(file, scene);
    // The message guards against an empty error list, because front() on an empty vector is
    // undefined.
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    auto* surface = scene.FindObjectOfType<NavMeshSurface>();
    auto* agent = scene.FindObjectOfType<NavMeshAgent>();
    auto* obstacle = scene.FindObjectOfType<NavMeshObstacle>();
    // This must stay fatal: the checks below dereference all three pointers.
    ASSERT_TRUE(surface && agent && obstacle);

    const NavBuildSettings s = surface->settings();
    // These numbers and names repeat what level.scene.json holds, so the file and the test have to
    // change together.
    EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.3f);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, 40.0f);
    EXPECT_EQ(s.tileSize, 48);
    EXPECT_EQ(surface->collectObjects(), NavMeshSurface::CollectObjects::Children);
    EXPECT_FLOAT_EQ(agent->speed(), 5.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.25f);
    EXPECT_EQ(agent->avoidanceQuality(), AvoidanceQuality::Medium);
    EXPECT_FALSE(agent->updateRotation());
    EXPECT_EQ(obstacle->shape(), NavMeshObstacle::Shape::Capsule);
    EXPECT_FLOAT_EQ(obstacle->radius(), 0.6f);

    // Built when the agent was placed, from the surface's children only; the pillar and the step cut it.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.1f);
    NavMeshHit hit;
    // The four samples cover open ground, a point far outside, a point 3 above the ground, and a
    // spot with no mesh within 0.3.
    EXPECT_TRUE(surface->SamplePosition({10, 0, 10}, 0.3f, hit));
    EXPECT_FALSE(surface->SamplePosition({40, 0, 0}, 0.5f, hit));
    EXPECT_FALSE(surface->SamplePosition({0, 3, 0}, 0.5f, hit));
    EXPECT_FALSE(surface->SamplePosition({-5, 0, 0}, 0.3f, hit));

    ASSERT_TRUE(agent->SetDestination({10, 0, 5}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The agent may stop 0.25 short of its goal, so the threshold sits just above that; a smaller
    // one might never be reached.
    EXPECT_LE(StepUntil([&] { return agent->remainingDistance() <= 0.3f; }, 600), 600);

    // The operation scene events call.
    EXPECT_EQ(InvokeOperation(surface->gameObject(), "BuildNavMesh"), 1);
    // The mesh was rebuilt under an agent that had already been placed, and it must still count as
    // standing on it.
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavTest, UnknownEnumNameInASceneFileIsALoadError) {
    const std::string file = std::string(IRONKEEP_NAV_TEST_DATA) + "/bad_enum.scene.json";
    const LoadResult result = SceneLoader::LoadScene(file, scene);
    ASSERT_FALSE(result.ok());
    ASSERT_EQ(result.errors.size(), 1u);
    // The single error has to name the offending field and list the accepted values, so whoever
    // edits the scene can correct it.
    EXPECT_NE(result.errors[0].find("_collectObjects"), std::string::npos) << result.errors[0];
    EXPECT_NE(result.errors[0].find("All, Children"), std::string::npos) << result.errors[0];
    // A bad value rejects the load as a whole; no half-built objects stay in the scene.
    EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace
}  // namespace ik::test
