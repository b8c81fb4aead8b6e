/*
 * Exercises PathHolder as a component on a scene object: it keeps a path in the object's local
 * space and answers in world space. Each test creates an object in the fixture's scene, adds a
 * holder, and gives it a path or leaves it without one. The last test copies the object and
 * compares the two paths.
 */
#include "engine/path/PathHolder.h"

#include <gtest/gtest.h>

#include "engine/path/PathComponents.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PathHolderTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterPathComponents(); }
    Scene scene;
};

TEST_F(PathHolderTest, AnswersInTheWorldSpaceOfItsObject) {
    GameObject& o = scene.CreateObject("PATH");
    auto& holder = o.AddComponent<PathHolder>();
    holder.SetPath({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, {0.04f, 90.0f});
    o.transform().SetPosition({10, 1, -2});
    o.transform().SetRotation(Euler(0, 90, 0));
    for (float t : {0.0f, 0.4f, 1.0f}) {
        ExpectNear(holder.GetPointAtTime(t), o.transform().TransformPoint(holder.path().PointAtTime(t)));
        ExpectNear(holder.GetRotationAtTime(t) * vec3::forward, holder.GetDirectionAtTime(t));
        ExpectNear(holder.GetRotationAtTime(t) * vec3::up, vec3::up);
    }
    // The local end (4, 0, 4) turned 90 degrees about y is (4, 0, -4); adding the position (10, 1,
    // -2) gives (14, 1, -6).
    ExpectNear(holder.GetPointAtTime(1.0f), {14, 1, -6});
}

TEST_F(PathHolderTest, WithoutAPathItAnswersWithItsOwnPlace) {
    GameObject& o = scene.CreateObject("empty");
    o.transform().SetPosition({1, 2, 3});
    auto& holder = o.AddComponent<PathHolder>();
    EXPECT_FALSE(holder.hasPath());
    ExpectNear(holder.GetPointAtTime(0.5f), {1, 2, 3});
    EXPECT_EQ(holder.length(), 0.0f);
}

TEST_F(PathHolderTest, CopiesRebuildTheirPathFromThePoints) {
    GameObject& o = scene.CreateObject("PATH");
    auto& holder = o.AddComponent<PathHolder>();
    holder.SetPath({{0, 0, 0}, {0, 2, 0}, {3, 2, 0}}, {0.25f, 0.0f});
    GameObject& copy = Instantiate(o);
    auto* copied = copy.GetComponent<PathHolder>();
    // Both assertions end the test early, before the lines below use a missing component or path.
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->hasPath());
    // Exact equality is fair here: the same points and settings must rebuild to the same floats.
    EXPECT_EQ(copied->bezierPath().points(), holder.bezierPath().points());
    EXPECT_EQ(copied->bezierPath().settings().autoControlLength, 0.25f);
    EXPECT_FLOAT_EQ(copied->length(), holder.length());
}

}  // namespace
}  // namespace ik
