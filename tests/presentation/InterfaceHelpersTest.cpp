// The interface motion and layout helpers: flights of icons, the press animation and the on/off look of
// buttons, the fitting and tablet adjusters, the grid cell sizer, the scroll stabiliser and the arrangers on
// circles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "presentation/ActiveSetter.h"
#include "presentation/ButtonPopAnim.h"
#include "presentation/CircularPositioner.h"
#include "presentation/ResponsiveLayout.h"
#include "presentation/UIAnimationPlayer.h"
#include "presentation/UIMover.h"
#include "tests/presentation/PresentationFixture.h"

namespace ik::test {
namespace {

/// Counts the calls a scene event makes to it.
class CallProbe : public Component {
public:
    int calls = 0;
    // Scene time of the latest call, which lets a test check when an event fired as well as how
    // often. It stays at -1 until the first call.
    double lastTime = -1.0;
    void Hit() {
        ++calls;
        lastTime = Time::timeAsDouble();
    }
    // Makes Hit callable by name; the string must match the one the tests pass to OnComplete.Add.
    static void Declare(Declaration<CallProbe>& d) { d.Operation("Hit", &CallProbe::Hit); }
};

// Gives each test a fresh probe in the fixture's scene, so its call count starts at 0.
class InterfaceHelpersTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        ComponentRegistry::Instance().Register<CallProbe>("CallProbe");
        probe = &scene.CreateObject("Probe").AddComponent<CallProbe>();
    }
    // Leaves out objects already marked for destruction, so a copy stops counting as soon as it is
    // destroyed, even while the scene still holds it. The match is on the exact name: flying
    // copies are found because they keep the name of the icon they came from.
    int CountNamed(const std::string& name) {
        int n = 0;
        scene.ForEachObject([&](GameObject& o) {
            if (o.name == name && !o.IsMarkedForDestruction()) ++n;
        });
        return n;
    }
    CallProbe* probe = nullptr;
};

// With a 1 s flight and 0.2 s between starts, the three copies leave at 0, 0.2 and 0.4 s and land
// at 1.0, 1.2 and 1.4 s. The Run calls add up to 0.45, 1.15, 1.55 and 2.05 s, so each check falls
// between two of these events.
TEST_F(InterfaceHelpersTest, MultipleFlightCompletesOnceAfterTheLastCopyAndDestroysEachCopyOnArrival) {
    RectTransform& target = Element("Target", nullptr, {250.0f, 200.0f}, {40.0f, 40.0f});
    RectTransform& icon = Element("Icon", nullptr, {-250.0f, -200.0f}, {40.0f, 40.0f});
    auto& mover = icon.gameObject().AddComponent<UIMover>();
    mover.targetRectTransform = &target;
    mover.isSingleMode = false;
    mover.totalObjectCount = 3;
    mover.flyDuration = 1.0f;
    mover.delayBetweenToMove = 0.2f;
    mover.OnComplete.Add(*probe, "Hit");
    Frame();

    // Taken right before Fly, so the completion time below is measured from the launch and not
    // from the start of the scene.
    const double start = Time::timeAsDouble();
    mover.Fly();
    // The copies leave 0.2 s apart, each one a sibling of the icon without a mover of its own.
    Run(0.45f);
    // Three copies plus the icon itself, which stays in place in this mode.
    EXPECT_EQ(CountNamed("Icon"), 4);
    int movers = 0;
    scene.ForEachObject([&](GameObject& o) {
        if (o.name == "Icon" && o.GetComponent<UIMover>()) ++movers;
    });
    EXPECT_EQ(movers, 1);
    // The first copy lands at 1 s and is gone; the third (started at 0.4 s) lands at 1.4 s.
    Run(0.7f);
    EXPECT_EQ(CountNamed("Icon"), 3);
    Run(0.4f);
    // At 1.55 s all copies have landed and just the icon is left, yet the event is still to come:
    // it is due at 1.8 s.
    EXPECT_EQ(CountNamed("Icon"), 1);
    EXPECT_EQ(probe->calls, 0);
    // OnComplete: flyDuration + 2 x delay after the third copy started, once.
    Run(0.5f);
    EXPECT_EQ(probe->calls, 1);
    // 0.4 s for the last start, 1.0 s of flight and two delays of 0.2 s make 1.8 s. Time advances
    // in whole frames, hence the tolerance of one and a half frames.
    EXPECT_NEAR(probe->lastTime - start, 0.4 + 1.0 + 2 * 0.2, 1.5 * kFrame);
    // Two more seconds would expose a second completion, for example one fired per copy.
    Run(2.0f);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(mover.destroyCloneAfterComplete);
}

// isSingleMode is left at its default here, so the test also pins that a mover flies its own
// object unless told otherwise. The final count of 1 shows that no copy was made.
TEST_F(InterfaceHelpersTest, SingleFlightMovesTheObjectItselfAndCompletesOnArrival) {
    RectTransform& target = Element("Target", nullptr, {250.0f, 200.0f}, {40.0f, 40.0f});
    RectTransform& icon = Element("Icon", nullptr, {-250.0f, -200.0f}, {40.0f, 40.0f});
    auto& mover = icon.gameObject().AddComponent<UIMover>();
    mover.targetRectTransform = &target;
    mover.flyDuration = 0.5f;
    mover.OnComplete.Add(*probe, "Hit");
    Frame();
    mover.Fly();
    Run(0.6f);
    EXPECT_EQ(probe->calls, 1);
    // Compares world positions, which stay comparable whatever the anchors or parents of the two
    // elements are.
    EXPECT_LT(Distance(icon.transform().position(), target.transform().position()), 1e-3f);
    EXPECT_EQ(CountNamed("Icon"), 1);
}

// Covers the case where the setter finds an Image and a Button but neither a Text nor a
// ButtonPopAnim. The setter's defaultColor is not touched, and reopening brings the image back to
// white.
TEST_F(InterfaceHelpersTest, ClosedButtonWithoutTextOrPressAnimationIsGreyedAndDisabled) {
    RectTransform& r = Element("Button", nullptr, {0.0f, 0.0f}, {100.0f, 50.0f});
    auto& image = r.gameObject().AddComponent<Image>();
    auto& button = r.gameObject().AddComponent<Button>();
    auto& setter = r.gameObject().AddComponent<ActiveSetter>();
    Frame();
    setter.SetState(false);
    EXPECT_FALSE(button.interactable());
    EXPECT_EQ(image.color(), DeviceClass::kHalfOpacityColor);
    // A closed button must also stop catching touches, not just look grey.
    EXPECT_FALSE(image.raycastTarget());
    setter.SetState(true);
    EXPECT_TRUE(button.interactable());
    EXPECT_EQ(image.color(), Color::White());
    EXPECT_TRUE(image.raycastTarget());
}

TEST_F(InterfaceHelpersTest, ClosedButtonLosesItsPressAnimationAndGreysItsText) {
    RectTransform& r = Element("Button", nullptr, {0.0f, 0.0f}, {100.0f, 50.0f});
    r.gameObject().AddComponent<Image>();
    auto& text = r.gameObject().AddComponent<Text>();
    auto& pop = r.gameObject().AddComponent<ButtonPopAnim>();
    auto& setter = r.gameObject().AddComponent<ActiveSetter>();
    // Deliberately not white, so the last check can tell a return to defaultColor from a plain
    // reset to white.
    setter.defaultColor = Color(0.2f, 0.3f, 0.4f, 1.0f);
    Frame();
    setter.SetState(false);
    EXPECT_FALSE(pop.enabled());
    EXPECT_EQ(text.color(), DeviceClass::kHalfOpacityColor);
    setter.SetState(true);
    EXPECT_TRUE(pop.enabled());
    EXPECT_EQ(text.color(), setter.defaultColor);
}

// Pins that the press scale is relative to the element's own scale: at rest 2, pressed 2 x
// kPopScaleDown, then 2 again.
TEST_F(InterfaceHelpersTest, PressAnimationShrinksWhilePressedAndGrowsBack) {
    RectTransform& r = Element("Button", nullptr, {0.0f, 0.0f}, {200.0f, 100.0f});
    r.gameObject().AddComponent<Image>();
    // The scale has to be set before the animation is added, because scaleDefault is expected to
    // hold it right after AddComponent, with no frame in between.
    r.transform().SetLocalScale(Vector3(2.0f));
    auto& pop = r.gameObject().AddComponent<ButtonPopAnim>();
    EXPECT_EQ(pop.scaleDefault, Vector3(2.0f));
    int finger = -1;
    // The id returned by BeginTouch is kept so that the same touch is lifted later, at the same
    // point. Both happen inside a frame, and the 0.2 s after each gives the animation time to
    // settle.
    Frame([&] { finger = Input::BeginTouch({400.0f, 300.0f}); });
    Run(0.2f);
    EXPECT_NEAR(r.transform().localScale().x, 2.0f * DeviceClass::kPopScaleDown, 1e-4f);
    Frame([&] { Input::EndTouch(finger, {400.0f, 300.0f}); });
    Run(0.2f);
    EXPECT_NEAR(r.transform().localScale().x, 2.0f, 1e-4f);
}

struct FitCase {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and hold no
    // spaces or punctuation.
    const char* name;
    float width;  // of the element, at scale 1
    float expectedScale;
};

// Uses WithParamInterface and not TestWithParam, since the fixture already derives from
// ::testing::Test and must not get that base twice.
class ScaleFitterTest : public InterfaceHelpersTest, public ::testing::WithParamInterface<FitCase> {};

// For the 1250 wide element the scale goes 1.0, 0.9 (1125, too wide), 0.8 (1000, fits) and ends at
// 0.7. An element exactly as wide as the frame counts as fitting and is not shrunk.
TEST_P(ScaleFitterTest, ShrinksUntilOneStepAfterItFits) {
    const FitCase& c = GetParam();
    RectTransform& limit = Element("Frame", nullptr, {0.0f, 0.0f}, {1000.0f, 500.0f});
    RectTransform& element = Element("Wide", nullptr, {0.0f, 0.0f}, {c.width, 100.0f});
    auto& fitter = element.gameObject().AddComponent<ResponsiveScaleFitter>();
    fitter.mainCanvasRect = &limit;
    fitter.axis = ResponsiveScaleFitter::Axis::Horizontal;
    // The amount taken off the scale in each round of the loop.
    fitter.lowerVector3Scale = 0.1f;
    Frame();
    EXPECT_NEAR(element.transform().localScale().x, c.expectedScale, 1e-4f);
    // The fit is judged on the width alone, but the height is scaled along with it so the element
    // keeps its proportions.
    EXPECT_NEAR(element.transform().localScale().y, c.expectedScale, 1e-4f);
}

// 1250 wide fits at 0.8; the loop stops one step later, at 0.7. 900 fits as it is and keeps its scale.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleFitterTest,
                         ::testing::Values(FitCase{"FitsAlready", 900.0f, 1.0f}, FitCase{"FitsExactly", 1000.0f, 1.0f},
                                           FitCase{"TooWide", 1250.0f, 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterfaceHelpersTest, TabletScaleAppliesOnlyOnTabletsAndResetsThePressAnimation) {
    for (const bool tablet : {false, true}) {
        // The device class is overridden before the components are added, so they already see it
        // when they start.
        DeviceClass::Override(false, tablet);
        RectTransform& r = Element("Panel", nullptr, {0.0f, 0.0f}, {100.0f, 100.0f});
        auto& pop = r.gameObject().AddComponent<ButtonPopAnim>();
        r.gameObject().AddComponent<ResponsiveTabletScale>().scale = 0.5f;
        Frame();
        const float expected = tablet ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(r.transform().localScale().x, expected) << "tablet " << tablet;
        // The press animation was added first, at scale 1, so it has to be given the new resting
        // scale. Otherwise a press on a tablet would let the panel grow back to 1 instead of 0.5.
        EXPECT_FLOAT_EQ(pop.scaleDefault.x, expected) << "tablet " << tablet;
    }
}

// Diagonal over density gives about 2560 / 264 = 9.7, 3364 / 550 = 6.1 and 2632 / 200 = 13.2. The
// third screen is the largest of all and still no tablet, because its sides are 2.2 to 1 against
// 1.33 to 1 for the first.
TEST_F(InterfaceHelpersTest, TabletRuleUsesTheDiagonalAndTheSideRatio) {
    EXPECT_TRUE(DeviceClass::IsTabletScreen(1536, 2048, 264.0f));
    EXPECT_FALSE(DeviceClass::IsTabletScreen(1440, 3040, 550.0f));
    EXPECT_FALSE(DeviceClass::IsTabletScreen(1080, 2400, 200.0f));
}

TEST_F(InterfaceHelpersTest, OverYPositionRectTakesTheTallPhonePositionOnlyOnTallPhones) {
    for (const bool tall : {false, true}) {
        DeviceClass::Override(tall, false);
        RectTransform& other = Element("Tall", nullptr, {10.0f, 120.0f}, {10.0f, 10.0f});
        RectTransform& r = Element("Panel", nullptr, {0.0f, 0.0f}, {100.0f, 100.0f});
        r.gameObject().AddComponent<ResponsiveOverYPositionRect>().overYRectTransform = &other;
        Frame();
        EXPECT_EQ(r.anchoredPosition(), tall ? Vector2(10.0f, 120.0f) : Vector2(0.0f)) << "tall " << tall;
    }
}

TEST_F(InterfaceHelpersTest, OverYAnimSwitchesEveryPlayerToTheOverClipOnTallPhones) {
    DeviceClass::Override(true, false);
    GameObject& menu = scene.CreateObject("Menu");
    // Built while inactive, so the clips and references are in place before the components wake.
    // SetActive(true) then does the whole switch, and the checks follow without a frame being run.
    menu.SetActive(false);
    auto& player = menu.AddComponent<UIAnimationPlayer>();
    player.clips = {InterfaceClip{"open", 0.5f}, InterfaceClip{"open_over", 0.5f}};
    player.clip = "open";
    auto& other = menu.AddComponent<UIAnimationPlayer>();
    other.clips = player.clips;
    other.clip = "open";
    auto& adjust = menu.AddComponent<ResponsiveOverYAnim>();
    adjust.menuAnim = &player;
    // The second player is reached through this list and the first through menuAnim; both routes
    // must end in the over clip.
    adjust.anims = {Ref<UIAnimationPlayer>(&other)};
    menu.SetActive(true);
    EXPECT_EQ(player.clip, "open_over");
    EXPECT_EQ(other.clip, "open_over");
    EXPECT_TRUE(player.isPlaying());
}

// Three columns leave two gaps of 10, so the width is (620 - 20) / 3 = 200, and the aspect ratio
// of 0.5 makes the height 100. The 50 x 50 set beforehand matches neither result.
TEST_F(InterfaceHelpersTest, GridCellSizerFillsTheRectangleWithItsColumns) {
    RectTransform& r = Element("Grid", nullptr, {0.0f, 0.0f}, {620.0f, 400.0f});
    auto& grid = r.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(3);
    grid.SetSpacing({10.0f, 10.0f});
    grid.SetCellSize({50.0f, 50.0f});
    auto& sizer = r.gameObject().AddComponent<AdjustGridLayoutCellSize>();
    sizer.aspectTurn = true;
    sizer.aspectRatio = 0.5f;
    Frame();
    EXPECT_EQ(grid.cellSize(), Vector2(200.0f, 100.0f));
    EXPECT_EQ(sizer.maxConstraintCount, 3);
    sizer.expandingSetting = AdjustGridLayoutCellSize::ExpandSetting::Y;
    sizer.aspectTurn = false;
    // Called directly to apply the changed settings without a frame. Now the height fills the
    // rectangle, (400 - 20) / 3 or about 126.7, while the width stays at the 200 worked out
    // before.
    sizer.UpdateCellSize();
    EXPECT_EQ(grid.cellSize(), Vector2(200.0f, (400.0f - 20.0f) / 3.0f));
}

// The view must stay frozen for the length of the panel's opening clip, 0.5 s: the checks fall at
// activation, at 0.25 s and at 0.6 s.
TEST_F(InterfaceHelpersTest, ScrollStabiliserHoldsTheContentAndFreezesTheViewWhileThePanelAnimates) {
    GameObject& panel = scene.CreateObject("Panel", &canvasObject->transform());
    panel.SetActive(false);
    panel.AddComponent<RectTransform>();
    auto& player = panel.AddComponent<UIAnimationPlayer>();
    player.clips = {InterfaceClip{"open", 0.5f, Vector3(0.5f), Vector3(1.0f)}};
    player.clip = "open";
    RectTransform& view = Element("View", &panel.transform(), {0.0f, 0.0f}, {200.0f, 200.0f});
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    // The offset of -30 is there so that a content snapped back to 0 would be noticed.
    RectTransform& content = Element("Content", &view.transform(), {0.0f, -30.0f}, {200.0f, 600.0f});
    scroll.SetContent(&content);
    auto& stabiliser = content.gameObject().AddComponent<ScrollContentStabilizer>();
    panel.SetActive(true);
    // The test never sets this length; the stabiliser takes it over from the panel's clip during
    // activation.
    EXPECT_FLOAT_EQ(stabiliser.uiAnimLength, 0.5f);
    EXPECT_FALSE(scroll.enabled());
    Run(0.25f);
    EXPECT_EQ(content.anchoredPosition(), Vector2(0.0f, -30.0f));
    EXPECT_FALSE(scroll.enabled());
    Run(0.35f);
    EXPECT_TRUE(scroll.enabled());
}

// Ring n holds 6n places at n times the radius, each starting on the x axis. Index 0 is the
// centre, 1 to 6 the first ring, 7 the start of the second at 4, and 19 the start of the third at
// 6.
TEST_F(InterfaceHelpersTest, RingsHoldOneAtTheCentreThenSixThenTwelve) {
    GameObject& o = scene.CreateObject("Rings");
    auto& rings = o.AddComponent<RepetitiveCircularPositioner>();
    rings.circleRadius = 2.0f;
    rings.listCount = 8;
    rings.CalculatePos();
    ASSERT_EQ(rings.newPositions.size(), 8u);
    EXPECT_EQ(rings.newPositions[0], Vector3(0.0f));
    for (int k = 0; k < 6; ++k) {
        const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f;
        const Vector3& p = rings.newPositions[static_cast<std::size_t>(k + 1)];
        EXPECT_NEAR(Distance(p, Vector3(2.0f * std::cos(angle), 0.0f, 2.0f * std::sin(angle))), 0.0f, 1e-5f) << k;
    }
    EXPECT_NEAR(Distance(rings.newPositions[7], Vector3(4.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    rings.listCount = 20;  // 1 + 6 + 12, and the first of ring 3
    rings.CalculatePos();
    EXPECT_NEAR(Distance(rings.newPositions[19], Vector3(6.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST_F(InterfaceHelpersTest, RingsMoveTheChildrenAndJitterWithinTheRandomRange) {
    GameObject& o = scene.CreateObject("Rings");
    for (int i = 0; i < 3; ++i) scene.CreateObject("Dot", &o.transform());
    auto& rings = o.AddComponent<RepetitiveCircularPositioner>();
    rings.circleRadius = 1.0f;
    // More places than the three children, so the surplus positions are computed without a child
    // to move.
    rings.listCount = 5;
    rings.setChildPosition = true;
    rings.randomPosition = true;
    rings.randomValue = 0.25f;
    rings.CalculatePos();
    ASSERT_EQ(rings.newPositions.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(o.transform().GetChild(i)->position(), rings.newPositions[static_cast<std::size_t>(i)]);
    EXPECT_LE(std::fabs(rings.newPositions[0].x), 0.25f);
    // Without jitter this place lies at x = 1, angle 0 on the first ring. The height stays exactly
    // 0, so the jitter does not lift anything off the plane.
    EXPECT_LE(std::fabs(rings.newPositions[1].x - 1.0f), 0.25f);
    EXPECT_EQ(rings.newPositions[1].y, 0.0f);
}

// The radius is not set, so the expected 30 is the default.
TEST_F(InterfaceHelpersTest, FourChildrenOnACircleFaceTheTarget) {
    GameObject& target = scene.CreateObject("Target");
    GameObject& o = scene.CreateObject("Circle");
    // All start at the same point: x and z must be replaced by the circle, while the height of 1.5
    // must survive.
    for (int i = 0; i < 4; ++i) scene.CreateObject("Post", &o.transform()).transform().SetPosition({5.0f, 1.5f, 5.0f});
    auto& circle = o.AddComponent<CircularPositioner>();
    circle.lookAtTarget = &target.transform();
    Frame();
    const Vector3 expected[4] = {{30, 1.5f, 0}, {0, 1.5f, 30}, {-30, 1.5f, 0}, {0, 1.5f, -30}};
    for (int i = 0; i < 4; ++i) {
        const Transform& t = *o.transform().GetChild(i);
        EXPECT_NEAR(Distance(t.position(), expected[i]), 0.0f, 1e-4f) << i;
        const Vector3 towards = Normalized(target.transform().position() - t.position());
        // A dot product above 0.99 allows about 8 degrees between the facing and the direction to
        // the target.
        EXPECT_GT(glm::dot(t.forward(), towards), 0.99f) << i;
    }
    // A fifth child joins: the five spread out again.
    scene.CreateObject("Post", &o.transform());
    Frame();
    // Nothing was called on the circle after the child was added; one frame is enough for it to
    // notice. The step shrinks from 90 to 72 degrees, which moves child 1 to about (9.3, 1.5,
    // 28.5).
    EXPECT_EQ(circle.transforms.size(), 5u);
    const float angle = 2.0f * std::numbers::pi_v<float> / 5.0f;
    EXPECT_NEAR(
        Distance(o.transform().GetChild(1)->position(), Vector3(30 * std::cos(angle), 1.5f, 30 * std::sin(angle))),
        0.0f, 1e-3f);
}

}  // namespace
}  // namespace ik::test
