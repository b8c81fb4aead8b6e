// The touch stick: the knob follows its finger within the reach, a second finger cannot take it, the knob
// glides back and snaps to the centre, and a stick without a knob or a canvas switches itself off.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "presentation/UIJoystick.h"
#include "tests/presentation/PresentationFixture.h"

namespace ik::test {
namespace {

class UIJoystickTest : public PresentationTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it creates the canvas that Element attaches
        // to.
        PresentationTest::SetUp();
        RectTransform& base = Element("Joystick", nullptr, {0.0f, 0.0f}, {300.0f, 300.0f});
        base.gameObject().AddComponent<Image>();
        // The centre is an object of its own beside the knob, so it stays put as a reference while
        // the knob moves.
        centre = &Element("Centre", &base.transform(), {0.0f, 0.0f}, {0.0f, 0.0f});
        knob = &Element("Knob", &base.transform(), {0.0f, 0.0f}, {60.0f, 60.0f});
        // The knob lies over the base and would catch the touch first; with its raycast target
        // off, the finger reaches the base that carries the stick.
        knob->gameObject().AddComponent<Image>().SetRaycastTarget(false);
        stick = &base.gameObject().AddComponent<UIJoystick>();
        stick->Radio = 10.0f;  // reach 50 pixels
        stick->StickRect = knob;
        stick->CenterReference = centre;
        // One frame starts the stick, after the knob and the centre have been assigned.
        Frame();
    }
    Vector2 Knob() const { return Vector2(knob->transform().position()); }

    UIJoystick* stick = nullptr;
    RectTransform* centre = nullptr;
    RectTransform* knob = nullptr;
    // The middle of the 800 x 600 screen, where the base and the resting knob lie.
    const Vector2 middle{400.0f, 300.0f};
};

TEST_F(UIJoystickTest, KnobFollowsTheFingerWithinReachAndStopsOnTheCircleBeyondIt) {
    EXPECT_FLOAT_EQ(stick->radio(), 50.0f);
    int finger = -1;
    // The touch begins inside the frame's feed, after Input::NewFrame, so the scene step of the
    // same frame sees it.
    Frame([&] { finger = Input::BeginTouch(middle + Vector2(20.0f, 10.0f)); });
    EXPECT_EQ(stick->lastId(), finger);
    EXPECT_NEAR(Distance(Knob(), middle + Vector2(20.0f, 10.0f)), 0.0f, 1e-3f);
    // The axes are not scaled to 1: ten pixels count as one unit, so an offset of (20, 10) reads
    // (2, 1) and the full reach of 50 reads 5.
    EXPECT_NEAR(stick->Horizontal(), 2.0f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4f);

    // Far beyond the reach, up and to the right: on the circle of radius 50 in the finger's direction.
    Frame([&] { Input::MoveTouch(finger, middle + Vector2(300.0f, 400.0f)); });
    // The offset (300, 400) is 500 long and is scaled by 50 / 500 to (30, 40), which keeps its
    // direction.
    EXPECT_NEAR(Distance(Knob(), middle + Vector2(30.0f, 40.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(stick->Horizontal(), 3.0f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 4.0f, 1e-4f);

    Frame([&] { Input::MoveTouch(finger, middle + Vector2(-500.0f, 0.0f)); });
    EXPECT_NEAR(stick->Horizontal(), -5.0f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4f);
}

TEST_F(UIJoystickTest, ReleasedKnobGlidesBackAndSnapsToTheCentre) {
    int finger = -1;
    Frame([&] { finger = Input::BeginTouch(middle); });
    Frame([&] { Input::MoveTouch(finger, middle + Vector2(400.0f, 0.0f)); });
    ASSERT_NEAR(Distance(Knob(), middle), 50.0f, 1e-3f);
    Frame([&] { Input::EndTouch(finger, middle + Vector2(400.0f, 0.0f)); });
    // isFree means that the knob is on its way back after a release. It turns false again when the
    // knob arrives.
    EXPECT_TRUE(stick->isFree());
    EXPECT_EQ(stick->lastId(), UIJoystick::kNoPointer);

    float last = Distance(Knob(), middle);
    int frames = 0;
    // The limit of 600 frames, 10 s of game time, keeps a knob that never arrives from hanging the
    // test.
    while (stick->isFree() && frames < 600) {
        Frame();
        ++frames;
        const float now = Distance(Knob(), middle);
        // The frame of the snap is left out, since the distance drops to 0 there and would fail
        // the second check.
        if (stick->isFree()) {
            EXPECT_LT(now, last) << "frame " << frames;
            EXPECT_GE(now, 0.1f) << "still gliding closer than the snap distance";
        }
        last = now;
    }
    EXPECT_FALSE(stick->isFree());
    EXPECT_GT(frames, 5) << "the return is smoothed, not a jump";
    EXPECT_EQ(Knob(), middle) << "the snap puts the knob exactly on the centre";
}

TEST_F(UIJoystickTest, SecondFingerCannotTakeTheKnobButItsReleaseStartsTheReturn) {
    int first = -1, second = -1;
    Frame([&] { first = Input::BeginTouch(middle + Vector2(10.0f, 0.0f)); });
    Frame([&] { Input::MoveTouch(first, middle + Vector2(30.0f, 0.0f)); });
    const Vector2 held = Knob();
    // The second finger lands within the base, which reaches 150 pixels each way, so the stick
    // does receive the press and has to turn it down.
    Frame([&] { second = Input::BeginTouch(middle + Vector2(-100.0f, -100.0f)); });
    EXPECT_EQ(stick->lastId(), first);
    EXPECT_EQ(Knob(), held);
    Frame([&] { Input::MoveTouch(second, middle + Vector2(-120.0f, -90.0f)); });
    EXPECT_EQ(Knob(), held) << "drags of the second finger are ignored";

    Frame([&] { Input::EndTouch(second, middle + Vector2(-120.0f, -90.0f)); });
    // The return starts although the first finger is still down and still recorded as the owner.
    EXPECT_TRUE(stick->isFree());
    EXPECT_EQ(stick->lastId(), first);
    // The first finger still holds it: its next move takes the knob again.
    Frame([&] { Input::MoveTouch(first, middle + Vector2(0.0f, 20.0f)); });
    EXPECT_FALSE(stick->isFree());
    EXPECT_NEAR(Distance(Knob(), middle + Vector2(0.0f, 20.0f)), 0.0f, 1e-3f);
}

TEST_F(UIJoystickTest, PressAndReleaseFadeTheImagesToTheirColours) {
    stick->PressColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    stick->Duration = 0.2f;
    auto* back = stick->GetComponent<Image>();
    int finger = -1;
    Frame([&] { finger = Input::BeginTouch(middle); });
    // The run of 0.3 s outlasts the fade of 0.2 s, so the tints are compared at their end values.
    Run(0.3f);
    EXPECT_EQ(back->tint(), stick->PressColor);
    EXPECT_EQ(knob->GetComponent<Image>()->tint(), stick->PressColor);
    Frame([&] { Input::EndTouch(finger, middle); });
    Run(0.3f);
    EXPECT_EQ(back->tint(), stick->NormalColor);
}

struct BrokenStick {
    const char* name;
    bool withKnob;
    bool withCanvas;
    // The text that must appear in the log.
    const char* error;
};

class UIJoystickErrorTest : public PresentationTest, public ::testing::WithParamInterface<BrokenStick> {};

TEST_P(UIJoystickErrorTest, LogsItsErrorAndSwitchesItselfOff) {
    const BrokenStick& c = GetParam();
    // The capture has to exist before the frame below, in which the stick reports its error.
    LogCapture log;
    // Without a canvas the stick hangs under a plain object, so no canvas is found among its
    // parents.
    GameObject& root = c.withCanvas ? *canvasObject : scene.CreateObject("Loose");
    GameObject& o = scene.CreateObject("Stick", &root.transform());
    o.AddComponent<RectTransform>();
    GameObject& k = scene.CreateObject("Knob", &o.transform());
    auto& stick = o.AddComponent<UIJoystick>();
    // The knob object exists in both cases; what the first case lacks is the reference to it.
    if (c.withKnob) stick.StickRect = &k.AddComponent<RectTransform>();
    Frame();
    EXPECT_TRUE(log.Contains(c.error));
    EXPECT_FALSE(stick.enabled());
}

// Each case lacks exactly one thing, so the expected message can come from that lack alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIJoystickErrorTest,
    ::testing::Values(BrokenStick{"NoKnob", false, true, "Please add the stick for joystick work!."},
                      BrokenStick{"NoCanvas", true, false, "Required at lest one canvas for joystick work.!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ik::test
