/*
 * Checks how a canvas gets its scale and its corners, and in which order several canvases are
 * drawn. The fixture's own canvas takes part in each test: it is resized against changing screens,
 * moved in front of a camera and back, and sorted among others. The scaling test calls Place
 * itself, while the camera test steps the scene so that the canvas follows the camera settings
 * just made.
 */
#include <cmath>

#include "UiFixture.h"

namespace ik::test {
namespace {

using CanvasTest = UiTest;

TEST_F(CanvasTest, ScaleWithScreenSizeBlendsWidthAndHeight) {
    struct Case {
        Vector2 screen, reference;
        float match, factor;
    };
    // The two ratios, screen width and height over the reference, are blended by their logarithms.
    // For 800 x 1200 against 800 x 600 they are 1 and 2, so a match of 0.5 gives the square root
    // of 2, not the plain average of 1.5. With equal ratios, as in the first two cases, the match
    // makes no difference.
    const Case cases[] = {
        {{800, 600}, {400, 300}, 0.0f, 2.0f},
        {{800, 600}, {400, 300}, 1.0f, 2.0f},
        {{800, 1200}, {800, 600}, 0.0f, 1.0f},
        {{800, 1200}, {800, 600}, 1.0f, 2.0f},
        {{800, 1200}, {800, 600}, 0.5f, std::sqrt(2.0f)},
        {{1080, 2340}, {1080, 1920}, 0.0f, 1.0f},
    };
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        canvas->SetReferenceResolution(c.reference);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->effectiveScaleFactor(), c.factor, 1e-5f);
        canvas->Place();
        // The size is in canvas units: at a factor of 2, an 800 x 600 screen is 400 x 300 units,
        // yet the corners below stay in pixels.
        EXPECT_TRUE(Near(canvas->rectTransform().size(), c.screen / c.factor));
        auto [lo, hi] = Corners(canvas->rectTransform());
        EXPECT_TRUE(Near(lo, {0, 0})) << "an overlay covers the screen whatever its scale";
        EXPECT_TRUE(Near(hi, c.screen));
    }
}

TEST_F(CanvasTest, ACameraCanvasFillsTheCameraView) {
    GameObject& camObject = scene.CreateObject("Camera");
    camObject.transform().SetPosition({3, 4, -10});
    camObject.transform().SetRotation(Euler(20, -30, 0));
    Camera& cam = camObject.AddComponent<Camera>();
    canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(&cam);
    canvas->SetPlaneDistance(5.0f);
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.SetOrthographic(ortho);
        scene.Step(1.0f / 60.0f);
        auto corners = canvas->rectTransform().GetWorldCorners();
        // World corners start at the lower left and go round by the upper left, so the second one
        // is (0, 600).
        const Vector2 expected[] = {{0, 0}, {0, 600}, {800, 600}, {800, 0}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 s = cam.WorldToScreenPoint(corners[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(Near(Vector2(s), expected[i]));
            // The depth is the plane distance at each corner, which holds only while the canvas
            // stays parallel to the view.
            EXPECT_NEAR(s.z, 5.0f, 1e-3f);
        }
    }
    canvas->SetWorldCamera(nullptr);
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Corners(canvas->rectTransform()).second, {800, 600})) << "without a camera it is an overlay";
}

TEST_F(CanvasTest, RootCanvasesDrawWorldOnesFirstThenOverlaysBySortingOrder) {
    GameObject& camObject = scene.CreateObject("Camera");
    camObject.tag = "MainCamera";
    camObject.AddComponent<Camera>();
    auto make = [&](const char* name, CanvasRenderMode mode, int order, float z) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition({0, 0, z});
        Canvas& c = o.AddComponent<Canvas>();
        c.SetRenderMode(mode);
        c.SetSortingOrder(order);
        return &c;
    };
    Canvas* top = make("Top", CanvasRenderMode::ScreenSpaceOverlay, 10, 0);
    Canvas* near = make("Near", CanvasRenderMode::WorldSpace, 0, 5);
    Canvas* far = make("Far", CanvasRenderMode::WorldSpace, 0, 50);
    Canvas* sorted = make("Sorted", CanvasRenderMode::WorldSpace, 1, 100);
    Canvas* nested = make("Nested", CanvasRenderMode::ScreenSpaceOverlay, 99, 0);
    nested->transform().SetParent(&top->transform());
    // Sorting order outranks distance among world canvases: z 50 comes before z 5 at order 0, then
    // z 100 at order 1 although it is the farthest. The overlays follow, with the fixture's canvas
    // below order 10. Nested would be last with its order of 99, but as a child of Top it is no
    // root and is left out.
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(scene), (std::vector<Canvas*>{far, near, sorted, canvas, top}));
}

}  // namespace
}  // namespace ik::test
