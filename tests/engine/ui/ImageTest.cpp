/*
 * Checks the triangles an image produces, and the colours it is drawn with, under its different
 * types, fills and sprites. Most tests set up one square image, ask it for a mesh directly and
 * compare the mesh's area, vertex positions or texture coordinates with values worked out by hand.
 * Only the cross-fade test steps the scene, since a fade advances with time.
 */
#include <numbers>

#include "UiFixture.h"

namespace ik::test {
namespace {

// Shares the square image and the direct mesh call between the tests, so that positions can be
// compared in the image's own space, with the pivot at (0, 0).
class ImageTest : public UiTest {
protected:
    // A 100 x 100 image centred on its pivot: its rectangle runs from -50 to 50 on both axes.
    Image& Square() { return ImageElement("Image", nullptr, {}); }
    // Starts from an empty mesh on each call, so areas from earlier settings never add up.
    static UiMesh MeshOf(const Image& image) {
        UiMesh mesh;
        image.PopulateMesh(mesh);
        return mesh;
    }
};

TEST_F(ImageTest, FillAmountsAreKeptAsSetAndClampedWhenDrawn) {
    Image& image = Square();
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    for (float amount : {1.4f, -0.2f, 0.5f}) {
        image.SetFillAmount(amount);
        // An exact comparison, because the getter must return the value unclamped even at 1.4 or
        // -0.2; the clamping shows only in the mesh areas below.
        EXPECT_EQ(image.fillAmount(), amount);
    }
    image.SetFillAmount(1.4f);
    EXPECT_NEAR(MeshOf(image).Area(), 10000.0f, 1e-2f);
    image.SetFillAmount(-0.2f);
    EXPECT_EQ(MeshOf(image).Area(), 0.0f);
    image.SetType(ImageType::Simple);
    EXPECT_NEAR(MeshOf(image).Area(), 10000.0f, 1e-2f) << "a simple image ignores the fill";
}

TEST_F(ImageTest, FillsCoverTheirShareOfTheRectangleFromTheirOrigin) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vector2 lo, hi;  // every corner of the drawn triangles lies in this box
    };
    // Origins count 0 left and 1 right, or 0 bottom and 1 top; for radial fills they are 0 bottom,
    // 1 right, 2 top and 3 left. Clockwise from the bottom goes by the left side, so half covers x
    // from -50 to 0. An eighth from the right is the triangle (0, 0), (50, 0), (50, -50), with an
    // area of 50 * 50 / 2 = 1250.
    const Case cases[] = {
        {"left quarter", FillMethod::Horizontal, 0, true, 0.25f, 2500, {-50, -50}, {-25, 50}},
        {"right quarter", FillMethod::Horizontal, 1, true, 0.25f, 2500, {25, -50}, {50, 50}},
        {"bottom sixty percent", FillMethod::Vertical, 0, true, 0.6f, 6000, {-50, -50}, {50, 10}},
        {"top sixty percent", FillMethod::Vertical, 1, true, 0.6f, 6000, {-50, -10}, {50, 50}},
        {"half, clockwise from the bottom", FillMethod::Radial360, 0, true, 0.5f, 5000, {-50, -50}, {0, 50}},
        {"half, counter-clockwise from the bottom", FillMethod::Radial360, 0, false, 0.5f, 5000, {0, -50}, {50, 50}},
        {"a quarter clockwise from the top", FillMethod::Radial360, 2, true, 0.25f, 2500, {0, 0}, {50, 50}},
        {"an eighth clockwise from the right", FillMethod::Radial360, 1, true, 0.125f, 1250, {0, -50}, {50, 0}},
        {"three quarters from the left", FillMethod::Radial360, 3, true, 0.75f, 7500, {-50, -50}, {50, 50}},
    };
    Image& image = Square();
    image.SetType(ImageType::Filled);
    // One image serves all the cases, so each case sets all four fill properties and leaves
    // nothing over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        const UiMesh mesh = MeshOf(image);
        // Area and box work together: the area alone would accept the wrong side, and the box
        // alone a fill that is too small. For three quarters the box is the full square, so there
        // only the area tells.
        EXPECT_NEAR(mesh.Area(), c.area, 0.5f);
        for (const auto& v : mesh.vertices()) {
            EXPECT_GE(v.position.x, c.lo.x - 1e-3f);
            EXPECT_GE(v.position.y, c.lo.y - 1e-3f);
            EXPECT_LE(v.position.x, c.hi.x + 1e-3f);
            EXPECT_LE(v.position.y, c.hi.y + 1e-3f);
        }
    }
}

TEST_F(ImageTest, RingsAndDiscsFillRoundTheirCentre) {
    constexpr float pi = std::numbers::pi_v<float>;
    Image& image = Square();
    image.SetSprite(Sprite::CreateShape(SpriteShape::Ring, {100, 100}, 0.2f));
    // A thickness of 0.2 takes a fifth off the radius of 50, which leaves a hole of radius 40 and
    // an area of about 2827.
    const float ring = pi * (50.0f * 50.0f - 40.0f * 40.0f);
    // Triangles only approximate a round edge, so half a percent of the full shape is allowed.
    EXPECT_NEAR(MeshOf(image).Area(), ring, ring * 0.005f);
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillAmount(0.3f);
    EXPECT_NEAR(MeshOf(image).Area(), ring * 0.3f, ring * 0.005f);
    image.SetSprite(Sprite::CreateShape(SpriteShape::Circle, {100, 100}));
    EXPECT_NEAR(MeshOf(image).Area(), pi * 2500.0f * 0.3f, pi * 2500.0f * 0.005f);
}

TEST_F(ImageTest, PictureSpritesMapTheirRegionAndGiveTheirNativeSize) {
    auto texture = std::make_shared<Texture2D>(128, 64);
    Image& image = Square();
    image.SetSprite(Sprite::Create(texture, {64, 0, 64, 32}, {0.5f, 0.5f}));
    EXPECT_EQ(image.nativeSize(), Vector2(64, 32));
    const UiMesh mesh = MeshOf(image);
    for (const auto& v : mesh.vertices()) {
        // The sprite is the region from x = 64 to 128 and y = 0 to 32 of a 128 x 64 texture, so u
        // runs from 0.5 to 1 and v from 0 to 0.5. The vertex (-50, -50) maps to (0.5, 0) and (50,
        // 50) to (1, 0.5).
        const Vector2 expected{0.5f + (v.position.x + 50.0f) / 100.0f * 0.5f, (v.position.y + 50.0f) / 100.0f * 0.5f};
        EXPECT_TRUE(Near(v.uv, expected));
    }
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().size(), Vector2(64, 32));
    // Makes the rectangle square again, as the native size already has the picture's 2:1 shape and
    // would not show the effect of keeping it.
    image.rectTransform().SetSizeDelta({100, 100});
    image.SetPreserveAspect(true);
    EXPECT_NEAR(MeshOf(image).Area(), 100.0f * 50.0f, 1e-2f) << "a 2:1 picture in a square keeps its shape";
}

TEST_F(ImageTest, CrossFadesMoveTheTintNotTheColour) {
    Image& image = Square();
    image.SetColor(Color(1, 0, 0, 1));
    image.CrossFadeColor(Color(0, 0, 0, 0), 0.5f, false, false);
    for (int i = 0; i < 15; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_NEAR(image.tint().r, 0.5f, 1e-3f) << "half way after a quarter second";
    EXPECT_EQ(image.tint().a, 1.0f) << "alpha is kept without useAlpha";
    EXPECT_EQ(image.color(), Color(1, 0, 0, 1));
    // With the first 15 frames this makes 0.75 seconds, past the end of the half-second fade, so
    // the tint has to stop at its target. The drawn colour is colour times tint: red becomes 1 * 0
    // and alpha stays 1 * 1.
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_EQ(image.drawColor(), Color(0, 0, 0, 1));

    scene.time().timeScale = 0.0f;
    image.CrossFadeAlpha(0.0f, 0.1f, true);
    // Ten frames are about 0.17 seconds, enough for the 0.1-second fade.
    for (int i = 0; i < 10; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_EQ(image.tint().a, 0.0f) << "ignoring the time scale, it fades while the game is paused";
}

}  // namespace
}  // namespace ik::test
