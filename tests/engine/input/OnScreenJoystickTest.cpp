/*
 * Drives an on-screen joystick with simulated touches and keys, and checks its axes, the finger it
 * holds and the place it shows itself. Input is made inside a Frame callback and the joystick is
 * read after that call returns, so a press and the drag that follows take one frame each. The
 * fixture adds a single joystick to the scene, and the cases of a table share it. A case therefore
 * has to release its finger or keys before the next one starts, or the joystick would still be
 * held.
 */
#include <cmath>

#include "InputFixture.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/GameObject.h"

namespace ik::test {
namespace {

// The screen is 1000 x 2000: with the default radius of 0.12 of the shorter side the base is 120 px across
// half, and with handle range 1 a finger 120 px from the centre gives full deflection.
class OnScreenJoystickTest : public InputTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because the joystick is added to the scene it provides.
        InputTest::SetUp();
        stick = &scene.CreateObject("Joystick").AddComponent<OnScreenJoystick>();
    }
    /// Presses at `from`, then drags to `to` the next frame; returns the finger.
    int PressAndDrag(const Vector2& from, const Vector2& to) {
        // The callbacks capture finger by reference: the first frame fills in the id and the
        // second one needs it to move the same touch.
        int finger = -1;
        Frame([&] { finger = Input::BeginTouch(from); });
        Frame([&] { Input::MoveTouch(finger, to); });
        return finger;
    }
    // Not owned: it points at the component that AddComponent returned by reference.
    OnScreenJoystick* stick = nullptr;
};

TEST_F(OnScreenJoystickTest, AxesFollowTheFingerWithinTheRangeAndStayUnitBeyondIt) {
    struct Case {
        const char* name;
        float handleRange;
        Vector2 offset;  // from where the finger went down
        Vector2 axes;
    };
    // Axes are the offset divided by 120 px times the handle range, shortened to length 1 when
    // longer. A 60 px offset gives 60 / 120 = 0.5. With range 2 a 120 px offset gives 120 / 240 =
    // 0.5, and with range 0.5 a 60 px offset already gives 1. The offset (300, -300) is about 424
    // px long, so it keeps its direction and becomes (0.707, -0.707).
    const Case cases[] = {
        {"half way right", 1.0f, {60, 0}, {0.5f, 0.0f}},
        {"a quarter down-left", 1.0f, {-30, -30}, {-0.25f, -0.25f}},
        {"exactly at the range", 1.0f, {0, 120}, {0.0f, 1.0f}},
        {"far beyond, straight up", 1.0f, {0, 900}, {0.0f, 1.0f}},
        {"beyond, on a diagonal", 1.0f, {300, -300}, {0.70710678f, -0.70710678f}},
        {"a wider range takes a longer reach", 2.0f, {120, 0}, {0.5f, 0.0f}},
        {"a narrower range saturates early", 0.5f, {0, -60}, {0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick->handleRange = c.handleRange;
        const Vector2 press{500, 700};
        const int finger = PressAndDrag(press, press + c.offset);
        EXPECT_TRUE(stick->held());
        EXPECT_EQ(stick->fingerId(), finger);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f);
        // The small slack covers rounding when the diagonal is brought back to length 1.
        EXPECT_LE(Magnitude(stick->Direction()), 1.0f + 1e-6f);
        EXPECT_EQ(stick->center(), press) << "the base appears where the finger went down";
        // The handle is expected from the limited axes, not from the finger. For the diagonal case
        // it stops near (584.85, 615.15), while the finger is at (800, 400).
        EXPECT_TRUE(Approximately(Vector3(stick->handlePosition(), 0.0f),
                                  Vector3(press + c.axes * 120.0f * c.handleRange, 0.0f)))
            << "the handle stops at the edge of its range";
        // Letting go here frees the joystick for the next case, since a held joystick does not
        // take a second finger.
        Frame([&] { Input::EndTouch(finger, press + c.offset); });
        EXPECT_FALSE(stick->held());
        EXPECT_EQ(stick->Direction(), Vector2(0.0f));
    }
}

TEST_F(OnScreenJoystickTest, DeflectionsInsideTheDeadZoneReadZero) {
    stick->deadZone = 0.2f;  // 24 px of the 120 px range
    struct Case {
        Vector2 offset;
        bool zero;
    };
    // The dead zone is measured on the length of the offset, not on each axis: (10, 10) is about
    // 14 px long and reads zero, while (20, -20) is about 28 px and counts although both parts are
    // below 24. The offsets 23 and 25 sit just on either side of the limit.
    const Case cases[] = {{{0, 0}, true}, {{10, 10}, true}, {{-23, 0}, true}, {{0, 25}, false}, {{20, -20}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        const int finger = PressAndDrag({400, 400}, Vector2(400, 400) + c.offset);
        if (c.zero) {
            EXPECT_EQ(stick->Direction(), Vector2(0.0f));
        } else {
            // The value is not stretched to start from zero at the rim of the dead zone: 25 px
            // reads 25 / 120, about 0.208.
            EXPECT_NEAR(Magnitude(stick->Direction()), Magnitude(c.offset) / 120.0f, 1e-5f)
                << "past the dead zone the raw deflection shows";
        }
        EXPECT_TRUE(stick->held()) << "a finger in the dead zone still holds the joystick";
        Frame([&] { Input::EndTouch(finger, {400, 400}); });
    }
}

TEST_F(OnScreenJoystickTest, TheKeyboardDrivesItWhileNoFingerHoldsIt) {
    struct Case {
        std::vector<KeyCode> keys;
        Vector2 axes;
    };
    const float d = 0.70710678f;
    // Two keys on different axes give a diagonal of length 1, so each axis reads 0.707. Opposite
    // keys cancel out, and two keys for the same direction count once: W with the up arrow gives
    // 1, not 2.
    const Case cases[] = {
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::S}, {0, -1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::D}, {1, 0}},
        {{KeyCode::UpArrow}, {0, 1}},
        {{KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::LeftArrow}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::W, KeyCode::D}, {d, d}},
        {{KeyCode::S, KeyCode::LeftArrow}, {-d, -d}},
        {{KeyCode::A, KeyCode::D}, {0, 0}},
        {{KeyCode::W, KeyCode::UpArrow}, {0, 1}},
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, expecting " << c.axes.x << ", " << c.axes.y);
        Frame([&] {
            for (KeyCode k : c.keys) Input::SetKey(k, true);
        });
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f);
        EXPECT_FALSE(stick->visible()) << "the keyboard does not show the joystick";
        // The keys are released before the next case, or they would add to its direction.
        Frame([&] {
            for (KeyCode k : c.keys) Input::SetKey(k, false);
        });
        EXPECT_EQ(stick->Direction(), Vector2(0.0f));
    }

    stick->keyboard = false;
    // W stays down for the rest of the test. The last check relies on that, as it expects the key
    // to steer again.
    Frame([] { Input::SetKey(KeyCode::W, true); });
    EXPECT_EQ(stick->Direction(), Vector2(0.0f)) << "the keyboard can be switched off";
    stick->keyboard = true;
    // The finger goes 60 px left, which gives -0.5. The vertical axis must read 0 although W is
    // down: the two sources are not mixed.
    const int finger = PressAndDrag({500, 500}, {440, 500});
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-5f) << "a finger wins over a held key";
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-5f);
    Frame([&] { Input::EndTouch(finger, {440, 500}); });
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-5f) << "and the key takes over again once it lets go";
}

TEST_F(OnScreenJoystickTest, PressesOutsideTheAreaOrAlreadyTakenAreLeftAlone) {
    stick->areaMin = {0.0f, 0.0f};
    // The area is given in fractions of the screen with y going up: a press at y 1500 is at 0.75
    // and falls outside, one at y 500 is at 0.25 and falls inside.
    stick->areaMax = {1.0f, 0.5f};  // the lower half of the screen
    Frame([] { Input::BeginTouch({500, 1500}); });
    EXPECT_FALSE(stick->held());

    Frame([] {
        const int claimed = Input::BeginTouch({500, 500});
        // The claim is made in the same callback as the press, so the touch is already taken when
        // the joystick first gets to see it.
        Input::ClaimTouch(claimed);
    });
    EXPECT_FALSE(stick->held()) << "a finger that pressed on an interface element is not taken";

    int third = -1;
    Frame([&] { third = Input::BeginTouch({300, 300}); });
    EXPECT_TRUE(stick->held());
    EXPECT_EQ(stick->fingerId(), third);
    EXPECT_TRUE(Input::IsTouchClaimed(third)) << "the joystick claims the finger it takes";

    Frame([] { Input::BeginTouch({400, 400}); });
    EXPECT_EQ(stick->fingerId(), third) << "a second finger does not take over";

    // Four fingers are down by now and none of them was pressed in the coming frame. The new
    // joystick takes none of them.
    auto& other = scene.CreateObject("Second").AddComponent<OnScreenJoystick>();
    Frame();
    EXPECT_FALSE(other.held()) << "nor does another joystick take a held finger";
}

TEST_F(OnScreenJoystickTest, ACanceledTouchOrASwitchedOffJoystickLetsGo) {
    int finger = PressAndDrag({500, 500}, {560, 500});
    EXPECT_TRUE(stick->held());
    Frame([&] { Input::CancelTouch(finger); });
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Direction(), Vector2(0.0f));

    finger = PressAndDrag({500, 500}, {560, 500});
    EXPECT_TRUE(stick->held());
    // No frame runs between this call and the checks: switching off has to let go of the finger at
    // once.
    stick->SetEnabled(false);
    EXPECT_EQ(stick->fingerId(), -1);
    // The list is static and shared by the joysticks, so it is empty once the one in this scene is
    // off.
    EXPECT_TRUE(OnScreenJoystick::enabledJoysticks().empty());
}

TEST_F(OnScreenJoystickTest, AFingerHeldWhileItWasSwitchedOffSteersItAgainWhenItComesBack) {
    struct Case {
        const char* name;
        bool lifted;
        Vector2 expected;
    };
    // Both cases run the same frames while the joystick is off. In the first the finger moves back
    // to the press point and out again to 560, so after switching on it reads (560 - 500) / 120 =
    // 0.5 from the old centre. In the second it was lifted in between, and the joystick must come
    // back idle.
    for (Case c : {Case{"held through", false, {0.5f, 0.0f}}, Case{"lifted meanwhile", true, {0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.name);
        int finger = PressAndDrag({500, 500}, {560, 500});
        ASSERT_EQ(stick->Direction(), Vector2(0.5f, 0.0f));
        stick->SetEnabled(false);
        Frame([&] { Input::MoveTouch(finger, {500, 500}); });
        Frame([&] {
            if (c.lifted) Input::EndTouch(finger, {500, 500});
        });
        Frame([&] {
            if (!c.lifted) Input::MoveTouch(finger, {560, 500});
        });
        stick->SetEnabled(true);
        // A frame has to run after switching on before the joystick picks the finger up again.
        Frame();
        EXPECT_EQ(stick->held(), !c.lifted);
        EXPECT_EQ(stick->Direction(), c.expected) << "from the centre it had before";
        if (!c.lifted) Frame([&] { Input::EndTouch(finger, {560, 500}); });
        Frame();
        EXPECT_FALSE(stick->held());
    }
}

TEST_F(OnScreenJoystickTest, ItsSizeFollowsTheScreen) {
    EXPECT_FLOAT_EQ(stick->radiusPixels(), 120.0f);
    Screen::SetSize(2000, 1500);
    // The radius follows the shorter side: 0.12 * 1000 = 120 before the change and 0.12 * 1500 =
    // 180 after it.
    EXPECT_FLOAT_EQ(stick->radiusPixels(), 180.0f);
    stick->alwaysVisible = true;
    EXPECT_TRUE(stick->visible());
    // With no press so far, the centre is at half the width and a fifth of the height, 300 of
    // 1500.
    EXPECT_EQ(stick->center(), Vector2(1000, 300)) << "at rest it sits at its rest position";
}

}  // namespace
}  // namespace ik::test
