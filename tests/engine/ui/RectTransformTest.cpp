/*
 * Checks how a rectangle's anchors, pivot, anchored position and size delta turn into world
 * corners on the 800 x 600 canvas, and how they are worked back from a changed transform. Elements
 * are built by the fixture's Element, altered through the rectangle or its transform, and compared
 * within Near's tolerance. Setter results are read at once, while a changed screen size and the
 * layout pass's effect on moved objects are read after a scene step.
 */
#include "UiFixture.h"
#include "engine/scene/Instantiate.h"

namespace ik::test {
namespace {

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, AnchorsPivotsAndSizesPlaceTheRectangle) {
    struct Case {
        const char* name;
        Placement placement;
        Vector2 lowerLeft, upperRight;
    };
    // The size is the anchors' span of the parent plus the size delta, and the pivot sits at its
    // own fraction of that span plus the anchored position. For "offset from a stretched anchor"
    // the width is 800 - 200 = 600 and the pivot's x is 400 + 30 = 430, which gives 130 to 730;
    // vertically the anchors coincide, so the height is just 60, from 10 to 70.
    const Case cases[] = {
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {350, 275}, {450, 325}},
        {"pinned to the upper-left corner", {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}}, {10, 530}, {110, 580}},
        {"pinned to the lower-right corner", {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 40}}, {755, 5}, {795, 45}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}}, {10, 20}, {790, 580}},
        {"a top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 520}, {800, 600}},
        {"pivot at its own upper-right corner",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 100}},
         {300, 200},
         {400, 300}},
        {"offset from a stretched anchor", {{0, 0}, {1, 0}, {0.5f, 0}, {30, 10}, {-200, 60}}, {130, 10}, {730, 70}},
        {"stretched, pivot in its lower-left corner",
         {{0, 0}, {1, 1}, {0, 0}, {10, 20}, {-100, -100}},
         {10, 20},
         {710, 520}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& r = Element(c.name, nullptr, c.placement);
        // No step has run yet, so the setters alone must have placed the rectangle.
        auto [lo, hi] = Corners(r);
        EXPECT_TRUE(Near(lo, c.lowerLeft));
        EXPECT_TRUE(Near(hi, c.upperRight));
        EXPECT_TRUE(Near(r.anchoredPosition(), c.placement.anchoredPosition));
        EXPECT_TRUE(Near(r.size(), c.upperRight - c.lowerLeft));
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsAnchorsWhenItIsResized) {
    RectTransform& panel = Element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    RectTransform& corner = Element("Corner", &panel.transform(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {20, 20}});
    RectTransform& fill = Element("Fill", &panel.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-4, -4}});
    // The panel spans 300 to 500 by 250 to 350, and the child's centre is 10 in from its
    // upper-right corner.
    EXPECT_TRUE(Near(Vector2(corner.transform().position()), {490, 340}));

    panel.SetSizeDelta({400, 200});
    EXPECT_TRUE(Near(Vector2(corner.transform().position()), {590, 390})) << "pinned to the grown corner";
    EXPECT_TRUE(Near(corner.anchoredPosition(), {-10, -10}));
    EXPECT_TRUE(Near(fill.size(), {396, 196})) << "stretched children take the new size";

    // The lower-left corner moves onto the pivot point (400, 300), so the panel now reaches (800,
    // 500) and the pinned child shifts with it to (790, 490).
    panel.SetPivot({0, 0});
    EXPECT_TRUE(Near(Corners(panel).first, {400, 300})) << "the pivot stays at the anchored position";
    EXPECT_TRUE(Near(Vector2(corner.transform().position()), {790, 490}));

    // The canvas centre becomes (500, 400), but this is checked only after a step.
    Screen::SetSize(1000, 800);
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Corners(panel).first, {500, 400})) << "the canvas follows the screen, the panel its anchors";
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform& panel = Element("Panel", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 50}});
    panel.transform().SetPosition(panel.transform().position() + Vector3(30, -20, 0));
    EXPECT_TRUE(Near(panel.anchoredPosition(), {130, 80}));
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(panel.anchoredPosition(), {130, 80})) << "the layout pass keeps the move";
    EXPECT_TRUE(Near(Corners(panel).first, {130, 80}));

    RectTransform& other = Element("Other", nullptr, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-200, -200}, {300, 300}});
    // Passing true keeps the world position. The new parent's lower-left corner is at (450, 250),
    // so the anchored position has to become (130 - 450, 80 - 250) = (-320, -170).
    panel.transform().SetParent(&other.transform(), true);
    EXPECT_TRUE(Near(Corners(panel).first, {130, 80})) << "re-parenting keeps the world position";
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Corners(panel).first, {130, 80}));
    EXPECT_TRUE(Near(panel.anchoredPosition(), {-320, -170})) << "now measured from the new parent's anchor point";
}

TEST_F(RectTransformTest, CopiesKeepTheirAnchoredPositionOrTakeTheOneTheyAreGiven) {
    RectTransform& panel = Element("Panel", nullptr, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}});
    GameObject& copy = Instantiate(panel.gameObject(), &canvasObject->transform());
    auto* r = copy.GetComponent<RectTransform>();
    ASSERT_TRUE(r);
    EXPECT_TRUE(Near(r->anchoredPosition(), {-10, 10}));
    // The pivot is the lower-right corner at (790, 10), so the left edge lies 50 further left.
    EXPECT_TRUE(Near(Corners(*r).first, {740, 10}));

    GameObject& placed =
        Instantiate(panel.gameObject(), Vector3(200, 300, 0), QuaternionIdentity(), &canvasObject->transform());
    auto* p = placed.GetComponent<RectTransform>();
    // The step lets a layout pass run, which must not pull the copy back to the original's
    // anchored position. Its pivot stays at x 200, which is 600 left of the anchor at x 800.
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Vector2(p->transform().position()), {200, 300}));
    EXPECT_TRUE(Near(p->anchoredPosition(), {-600, 300})) << "measured from the lower-right anchor";
}

TEST_F(RectTransformTest, SizesCanBeSetAlongOneAxisKeepingTheAnchors) {
    RectTransform& bar = Element("Bar", nullptr, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-100, 40}});
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 60);
    EXPECT_TRUE(Near(bar.size(), {500, 60}));
    // Horizontally the anchors already span 800, so a width of 500 needs a delta of -300.
    // Vertically they coincide, so the delta is the height itself.
    EXPECT_TRUE(Near(bar.sizeDelta(), {-300, 60}));
}

}  // namespace
}  // namespace ik::test
