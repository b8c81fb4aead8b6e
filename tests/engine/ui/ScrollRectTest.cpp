/*
 * Drags a tall content rectangle inside a masked viewport and checks where it comes to rest. SetUp
 * builds the pair once per test, Drag plays a whole finger gesture over four frames, and the
 * results are read as the content's anchored position or as the normalized position, which is 1 at
 * the top and 0 at the bottom.
 */
#include "UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

namespace ik::test {
namespace {

class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the canvas that the viewport is attached
        // to.
        UiTest::SetUp();
        // A 200 x 200 viewport at the centre (x 300..500, y 200..400) over content 200 wide and 600 tall
        // whose top starts at the viewport's top.
        Image& view = ImageElement("View", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
        view.gameObject().AddComponent<RectMask>();
        content = &Element("Content", &view.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600}});
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
    }
    // The release repeats the last position, so the content moves by exactly the distance between
    // the two points.
    void Drag(const Vector2& from, const Vector2& to) {
        int finger = -1;
        Frame([&] { finger = Input::BeginTouch(from); });
        Frame([&] { Input::MoveTouch(finger, from + (to - from) * 0.5f); });
        Frame([&] { Input::MoveTouch(finger, to); });
        Frame([&] { Input::EndTouch(finger, to); });
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAlongTheEnabledAxisWithinTheViewport) {
    scene.Step(1.0f / 60.0f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-5f) << "showing the top";
    Drag({400, 300}, {430, 400});
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, 100})) << "moved up with the finger, not sideways";
    // The content can travel 600 - 200 = 400, so an offset of 100 leaves 1 - 100 / 400.
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.75f, 1e-5f);

    // Each drag asks for 170 more: 100 becomes 270, then 440 is cut to 400, and the third changes
    // nothing.
    Drag({400, 220}, {400, 390});
    Drag({400, 220}, {400, 390});
    Drag({400, 220}, {400, 390});
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, 400})) << "clamped at the bottom of the content";
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-5f);

    Drag({400, 390}, {400, 100});
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, 110}));
    Drag({400, 390}, {400, 100});
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, 0})) << "and at the top";

    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, 200}));
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    // Starting from 200, the 290-pixel pull down ends at -90, where the clamped mode would have
    // stopped at 0.
    Drag({400, 390}, {400, 100});
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, -90})) << "unrestricted content goes past the edge";
}

TEST_F(ScrollRectTest, ContentSmallerThanTheViewportRestsAtItsPivotSide) {
    content->SetSizeDelta({0, 120});
    content->SetAnchoredPosition({0, 50});
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(content->anchoredPosition(), {0, 0})) << "brought back to the top after the frame's updates";
}

}  // namespace
}  // namespace ik::test
