/*
 * Checks the world bounds of an object hierarchy and the clearing of a render texture. The bounds
 * tests place unit cubes at known world positions and compare the returned box with corners worked
 * out by hand. The texture test reads back every pixel and depth value, and also makes sure that
 * the active target is put back afterwards.
 */
#include "foundation/ExtensionsRendering.h"

#include <gtest/gtest.h>

#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

namespace ext = Extensions;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ExtensionsRenderingTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGraphicsComponents(); }

    // A unit cube drawn at a position under `parent`.
    GameObject& Cube(const char* name, const Vector3& position, Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(position);
        o.AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Cube);
        return o;
    }

    Scene scene;
};

TEST_F(ExtensionsRenderingTest, WorldBoundHoldsEveryRendererOfTheHierarchy) {
    GameObject& root = scene.CreateObject("root");
    root.transform().SetPosition({100, 100, 100});  // the root draws nothing: only the cubes count
    Cube("a", {0, 0, 0}, &root.transform());
    GameObject& b = Cube("b", {4, 1, 0}, &root.transform());
    GameObject& c = Cube("c", {0, -2, 3}, &b.transform());
    // Doubles the cube about its own centre, so it reaches 1 instead of 0.5 to each side while its
    // position stays the same.
    c.transform().SetLocalScale({2, 2, 2});
    GameObject& hidden = Cube("hidden", {-5, 0, 0}, &root.transform());
    hidden.SetActive(false);          // inactive renderers count too
    Cube("elsewhere", {50, 50, 50});  // not in the hierarchy

    // Positions are world positions, although the root sits at 100. The hidden cube gives min x =
    // -5 - 0.5, the doubled one gives min y = -2 - 1 and max z = 3 + 1, and "b" gives max x = 4.5
    // and max y = 1.5.
    const Bounds box = ext::GetWorldBound(root.transform());
    ExpectNear(box.min, {-5.5f, -3.0f, -0.5f});
    ExpectNear(box.max, {4.5f, 1.5f, 4.0f});
}

TEST_F(ExtensionsRenderingTest, WorldBoundStartsFromTheObjectsOwnRenderer) {
    struct Case {
        const char* name;
        Vector3 own;
        Vector3 child;
        Vector3 lo, hi;
    };
    // In "inside" the child's centre lies within the parent's box, yet its far face still pushes
    // max x to 0.1 + 0.5 = 0.6.
    const Case cases[] = {
        {"apart", {0, 0, 0}, {3, 0, 0}, {-0.5f, -0.5f, -0.5f}, {3.5f, 0.5f, 0.5f}},
        {"inside", {0, 0, 0}, {0.1f, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.6f, 0.5f, 0.5f}},
        {"below", {1, 1, 1}, {1, -3, 1}, {0.5f, -3.5f, 0.5f}, {1.5f, 1.5f, 1.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& own = Cube(k.name, k.own);
        Cube("child", k.child, &own.transform());
        const Bounds box = ext::GetWorldBound(own.transform());
        ExpectNear(box.min, k.lo);
        ExpectNear(box.max, k.hi);
    }
    // With no renderer in the hierarchy the result is a box of no size at the object's position,
    // compared with zero tolerance.
    GameObject& bare = scene.CreateObject("bare");
    bare.transform().SetPosition({7, 8, 9});
    const Bounds none = ext::GetWorldBound(bare.transform());
    ExpectNear(none.min, {7, 8, 9}, 0.0f);
    ExpectNear(none.max, {7, 8, 9}, 0.0f);
}

TEST(ExtensionsRenderTextureTest, ClearsTheTextureAndRestoresTheActiveTarget) {
    RenderTexture previous(2, 2);
    RenderTexture target(4, 3);
    RenderTexture::SetActive(&previous);
    ext::SetRenderTextureColor(&target, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(RenderTexture::active(), &previous);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            Color c = target.color().GetPixel(x, y);
            EXPECT_FLOAT_EQ(c.r, 1.0f);
            EXPECT_FLOAT_EQ(c.g, 0.0f);
            // Half lies between the 8-bit levels 127/255 and 128/255, so one level of difference
            // is allowed.
            EXPECT_NEAR(c.a, 0.5f, 1.0f / 255.0f);
            EXPECT_FLOAT_EQ(target.GetDepth(x, y), 1.0f);
        }
    }
    // The target that was active before is left as it was.
    EXPECT_EQ(previous.color().GetPixel(0, 0), Color::Clear());
    // A null texture is accepted and must leave the active target alone.
    ext::SetRenderTextureColor(nullptr, Color::White());
    EXPECT_EQ(RenderTexture::active(), &previous);
    // The active target is static and "previous" is local, so it is let go here while it still
    // exists.
    RenderTexture::SetActive(nullptr);
}

}  // namespace
}  // namespace ik
