/*
 * Checks how Camera maps between world, viewport and screen space, and which camera Camera::main()
 * picks. The expected values rest on an 800 by 600 screen with its origin at the bottom left,
 * viewport coordinates from 0 to 1, and z holding the distance in front of the camera. Projection
 * tests move a point through the camera and compare it with hand-worked numbers; lookup tests
 * change tags, enabled states and the active scene, then ask again.
 */
#include <cmath>

#include "GraphicsFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik::test {
namespace {

class CameraTest : public GraphicsTest {
protected:
    // The default tag makes the new camera a candidate for Camera::main(); tests pass another tag
    // to keep it out.
    Camera& MakeCamera(const Vector3& position, const Vector3& euler, const char* tag = "MainCamera") {
        GameObject& o = scene.CreateObject("Camera");
        o.tag = tag;
        o.transform().SetPosition(position);
        o.transform().SetRotation(Euler(euler));
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripForBothProjections) {
    struct Case {
        const char* name;
        bool orthographic;
        Vector3 position;
        Vector3 euler;
        Vector3 point;
    };
    // Each point lies in front of its camera, because a point behind would not survive the round
    // trip through a ray. Together the poses cover pitch, yaw and roll.
    const Case cases[] = {
        {"perspective, straight ahead", false, {0, 0, 0}, {0, 0, 0}, {1.5f, -0.5f, 8.0f}},
        {"perspective, looking down at an angle", false, {0, 10, -10}, {40, 30, 0}, {3.0f, 0.0f, 2.0f}},
        {"perspective, rolled", false, {2, 1, -5}, {0, 0, 25}, {2.5f, 1.5f, 4.0f}},
        {"orthographic, straight ahead", true, {0, 0, 0}, {0, 0, 0}, {2.0f, 1.0f, 6.0f}},
        {"orthographic, from above", true, {0, 20, 0}, {90, 0, 0}, {-3.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera& cam = MakeCamera(c.position, c.euler);
        cam.SetOrthographic(c.orthographic);
        const Vector3 screen = cam.WorldToScreenPoint(c.point);
        EXPECT_GT(screen.z, 0.0f) << "the point is in front of the camera";
        // Works only because `screen` still carries the depth in z; x and y alone would name a
        // whole line of points.
        const Vector3 back = cam.ScreenToWorldPoint(screen);
        EXPECT_NEAR(Distance(back, c.point), 0.0f, 1e-3f);
        const Ray ray = cam.ScreenPointToRay(screen);
        EXPECT_NEAR(Magnitude(ray.direction), 1.0f, 1e-5f);
        EXPECT_LT(DistanceToLine(ray.origin, ray.direction, c.point), 1e-3f) << "the ray passes through the point";
        EXPECT_GT(Dot(ray.direction, c.point - ray.origin), 0.0f) << "and runs towards it";
        // Brought into the camera's own space, the ray's origin has its depth in z, which must
        // equal the near distance in both projections.
        EXPECT_NEAR(cam.transform().InverseTransformPoint(ray.origin).z, cam.nearClipPlane(), 1e-3f)
            << "rays start on the near plane";
        // Destroyed at once, so the next case starts without this camera.
        scene.DestroyImmediate(&cam.gameObject());
    }
}

TEST_F(CameraTest, ViewportEdgesFollowFieldOfViewAspectAndOrthographicSize) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const float aspect = 800.0f / 600.0f;
    const float d = 10.0f;
    // Half of 60 degrees at distance 10 gives a half height of 10 * tan 30, about 5.77, and a half
    // width of about 7.70. A point there sits in the top right corner, (1, 1).
    const float halfHeight = d * std::tan(30.0f * kDeg2Rad);  // the default field of view is 60 degrees
    const Vector3 topRight = cam.WorldToViewportPoint({halfHeight * aspect, halfHeight, d});
    EXPECT_NEAR(topRight.x, 1.0f, 1e-4f);
    EXPECT_NEAR(topRight.y, 1.0f, 1e-4f);
    EXPECT_NEAR(topRight.z, d, 1e-4f);

    cam.SetOrthographic(true);
    cam.SetOrthographicSize(4.0f);
    // The orthographic size is half the view's height, so y = 4 is the top edge and x = -4 * 4/3,
    // about -5.33, the left edge. Depth plays no part in either.
    const Vector3 corner = cam.WorldToViewportPoint({-4.0f * aspect, 4.0f, 3.0f});
    EXPECT_NEAR(corner.x, 0.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-4f);

    cam.SetAspect(2.0f);
    // With an aspect of 2 and a half height of 4, the right edge moves to x = 8.
    EXPECT_NEAR(cam.WorldToViewportPoint({8.0f, 0.0f, 3.0f}).x, 1.0f, 1e-4f) << "a fixed aspect replaces the screen's";
}

TEST_F(CameraTest, ScreenAxesAreLeftHanded) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 5}).x, 400.0f) << "+X is to the right";
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 5}).y, 300.0f) << "+Y is up";
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "points behind have a negative depth";

    cam.transform().SetRotation(Euler(0, 90, 0));  // now facing +X
    const Vector3 ahead = cam.WorldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(ahead.x, 400.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint({5, 0, -1}).x, 400.0f) << "facing +X, -Z is to the right";
}

TEST_F(CameraTest, ASetProjectionReplacesTheFieldsUntilReset) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Vector3 p{2.0f, 0.0f, 10.0f};
    const float perspectiveX = cam.WorldToViewportPoint(p).x;
    // The box runs from -4 to 4 across, so x = 2 lands at (2 + 4) / 8 = 0.75 at whatever depth.
    cam.SetProjectionMatrix(Camera::Orthographic(-4, 4, -3, 3, 0.3f, 100.0f));
    EXPECT_TRUE(cam.hasCustomProjection());
    EXPECT_FALSE(cam.orthographic()) << "the fields keep their values";
    EXPECT_NEAR(cam.WorldToViewportPoint(p).x, 0.75f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint({2.0f, 0.0f, 50.0f}).x, 0.75f, 1e-4f) << "orthographic: depth does not shrink";
    cam.ResetProjectionMatrix();
    EXPECT_NEAR(cam.WorldToViewportPoint(p).x, perspectiveX, 1e-6f);
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCameraOfTheActiveScene) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &first);
    // Disabling the component and deactivating its object, as done to `second` below, each take a
    // camera out of the lookup.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    {
        Scene other("other");
        other.MakeActive();
        EXPECT_EQ(Camera::main(), nullptr) << "cameras of another scene do not count";
    }
    // `other` took over as the active scene and is gone by now, so the fixture's scene has to be
    // made active again before the lookups below.
    scene.MakeActive();
    // Destroy leaves the removal to the next step, hence the Step call before the camera is looked
    // for.
    scene.Destroy(&first.gameObject());
    scene.Step(1.0f / 60.0f);
    EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera is gone from the lookup";
    // `first` is destroyed and `second` is still inactive, which leaves only the untagged camera
    // in the list.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], &untagged);
}

// Tags are fields game code may change at any time; the answer follows them at once.
TEST_F(CameraTest, MainFollowsTagsChangedAfterItWasAskedFor) {
    Camera& early = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The tag is one character longer than the real one, so it also shows that a matching
    // beginning is not enough.
    Camera& late = MakeCamera({0, 0, 0}, {0, 0, 0}, "MainCameraX");
    ASSERT_EQ(Camera::main(), &tagged);
    early.gameObject().tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::main(), &early) << "a camera enabled earlier and tagged later comes first";
    early.gameObject().tag = "Untagged";
    tagged.gameObject().tag = "MainCamerb";
    EXPECT_EQ(Camera::main(), nullptr) << "a tag of the same length that differs does not count";
    late.gameObject().tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::main(), &late);
    late.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "a disabled camera is not the main one";
    // At this point `early` is untagged and `late` is disabled, so `tagged` is the only camera
    // that qualifies.
    tagged.gameObject().tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::main(), &tagged);
}

}  // namespace
}  // namespace ik::test
