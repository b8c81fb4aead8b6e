/*
 * Checks the frame-by-frame rules of the static Input state: keys, touches, and the left mouse
 * button standing in for a finger. Apart from the one on key names, the tests call
 * Input::NewFrame, feed events by hand and read the state back within the same frame. That order
 * matters, because NewFrame clears the presses and releases of the frame before and drops touches
 * that have ended. The fixture resets the state around each test, so nothing held carries over.
 */
#include "InputFixture.h"

namespace ik::test {
namespace {

TEST_F(InputTest, KeysAreHeldPressedAndReleasedByFrame) {
    Input::NewFrame();
    Input::SetKey(KeyCode::Space, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "pressed only in the frame it went down";
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    // A press is the change from up to down, so a second true with no false in between does not
    // count.
    Input::SetKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "a repeat of a held key is no new press";
    Input::NewFrame();
    Input::SetKey(KeyCode::Space, false);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, NumbersBeyondTheNamedKeysAreNoKey) {
    // The numbers lie below the range, at its end and beyond it; Count itself is already no key.
    for (int number : {-1, static_cast<int>(KeyCode::Count), static_cast<int>(KeyCode::Count) + 5, 1000}) {
        SCOPED_TRACE(number);
        const auto unknown = static_cast<KeyCode>(number);
        Input::Reset();
        Input::NewFrame();
        Input::SetKey(unknown, true);
        EXPECT_FALSE(Input::anyKey()) << "pressing it holds nothing";
        EXPECT_FALSE(Input::GetKey(KeyCode::Mouse2));
        // A real key is held so that a wrong lookup has something to find. With every key up, the
        // unknown one would read false whatever it looked at.
        Input::SetKey(KeyCode::Mouse2, true);
        EXPECT_FALSE(Input::GetKey(unknown)) << "it does not read another key's state";
        EXPECT_FALSE(Input::GetKeyDown(unknown));
        Input::NewFrame();
        Input::SetKey(KeyCode::Mouse2, false);
        EXPECT_FALSE(Input::GetKeyUp(unknown));
    }
}

TEST_F(InputTest, AKeyTappedWithinOneFrameStillShowsItsPressAndRelease) {
    Input::NewFrame();
    Input::SetKey(KeyCode::F3, true);
    // The key ends the frame up, yet both changes are kept until the next NewFrame, so code that
    // looks once a frame does not miss a short tap.
    Input::SetKey(KeyCode::F3, false);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F3));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F3));
    EXPECT_FALSE(Input::GetKey(KeyCode::F3));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndTakeTheLowestFreeId) {
    Input::NewFrame();
    const int a = Input::BeginTouch({10, 10});
    const int b = Input::BeginTouch({20, 20});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::NewFrame();
    Input::MoveTouch(a, {15, 12});
    EXPECT_EQ(Input::FindTouch(a)->phase, TouchPhase::Moved);
    // The movement is measured from where the touch was in the frame before: (15 - 10, 12 - 10) =
    // (5, 2).
    EXPECT_EQ(Input::FindTouch(a)->deltaPosition, Vector2(5, 2));
    EXPECT_EQ(Input::FindTouch(b)->phase, TouchPhase::Stationary);
    // This touch began in an earlier frame, so Ended shows at once and takes the place of Moved.
    Input::EndTouch(a, {15, 12});
    EXPECT_EQ(Input::FindTouch(a)->phase, TouchPhase::Ended);

    Input::NewFrame();
    EXPECT_EQ(Input::FindTouch(a), nullptr) << "an ended touch is gone the frame after";
    EXPECT_EQ(Input::touchCount(), 1);
    // Touch b now sits at index 0 but keeps id 1, while the new touch goes to index 1 with id 0.
    // An index into the list is therefore not a finger id, and only the id can be used to follow a
    // touch across frames.
    EXPECT_EQ(Input::BeginTouch({30, 30}), 0) << "its id is free again";
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "touches stay in the order they went down";
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "an index out of range gives an empty touch";
}

TEST_F(InputTest, ATapWithinOneFrameBeginsThenEndsTheFrameAfter) {
    Input::NewFrame();
    const int id = Input::BeginTouch({50, 50});
    // Ending a touch in the frame it began updates its position at once but holds the Ended phase
    // back until the next frame. A reader thus sees Began and Ended in turn, and the touch is gone
    // in the third frame.
    Input::EndTouch(id, {52, 50});
    ASSERT_NE(Input::FindTouch(id), nullptr);
    EXPECT_EQ(Input::FindTouch(id)->phase, TouchPhase::Began);
    EXPECT_EQ(Input::FindTouch(id)->position, Vector2(52, 50));
    Input::NewFrame();
    ASSERT_NE(Input::FindTouch(id), nullptr);
    EXPECT_EQ(Input::FindTouch(id)->phase, TouchPhase::Ended);
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheLeftMouseButtonActsAsTheFirstTouch) {
    Input::NewFrame();
    // The position comes before the button, because the touch starts where the mouse was last
    // reported.
    Input::SetMousePosition({100, 200});
    EXPECT_EQ(Input::touchCount(), 0) << "moving without a button makes no touch";
    Input::SetMouseButton(0, true);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));

    Input::NewFrame();
    Input::SetMousePosition({130, 180});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 180));
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 180, 0));
    Input::NewFrame();
    Input::SetMouseButton(0, false);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Input::NewFrame();
    Input::SetMouseButton(1, true);
    EXPECT_EQ(Input::touchCount(), 0) << "only the left button makes a touch";
    // Turning this off stops new presses from making touches; the button itself still reads as
    // held.
    Input::SetMouseActsAsTouch(false);
    Input::SetMouseButton(0, true);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TheMouseTouchEndsWithTheButtonEvenIfTheMouseStoppedActingAsATouch) {
    Input::NewFrame();
    Input::SetMousePosition({40, 50});
    Input::SetMouseButton(0, true);
    ASSERT_EQ(Input::touchCount(), 1);
    Input::NewFrame();
    // The setting changes while the touch is down. The release must still end that touch, as no
    // later event would.
    Input::SetMouseActsAsTouch(false);
    Input::SetMouseButton(0, false);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 0) << "no touch is left held for ever";
}

TEST_F(InputTest, ReleasingEverythingCancelsTouchesAndLiftsKeys) {
    Input::NewFrame();
    Input::SetKey(KeyCode::W, true);
    Input::BeginTouch({1, 1});
    // A frame passes first, so that the key and the touch are already held and not new in the
    // frame that releases them.
    Input::NewFrame();
    Input::ReleaseAll();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    // Canceled, unlike Ended, lets a reader tell an interrupted touch from a finger that was
    // lifted.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, KeysHaveNamesForSceneFiles) {
    EXPECT_EQ(KeyName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(KeyName(KeyCode::Mouse2), "Mouse2");
    EXPECT_EQ(KeyName(static_cast<KeyCode>(1000)), "None");
    // Starting from None makes sure that F3 can only have come from the reading.
    KeyCode k = KeyCode::None;
    LoadContext ctx;
    FieldCodec<KeyCode>::Read(Json("F3"), k, ctx);
    EXPECT_TRUE(ctx.ok());
    EXPECT_EQ(k, KeyCode::F3);
}

}  // namespace
}  // namespace ik::test
