// Input scripts: reading the JSON lines, and playing them through the input layer so that the joystick
// and the keys read them back as live input.
#include "game/InputScript.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/InputRecorder.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

// The target of a button's click.
class Clicks : public Component {
public:
    int count = 0;
    void Count() { ++count; }
    // The operation's name has to match the one in the button's onClick entry in ButtonScene,
    // since the click is bound by that text.
    static void Declare(Declaration<Clicks>& d) { d.Operation("Count", &Clicks::Count); }
};

class InputScriptTest : public GameTest {
protected:
    // A failed parse marks the test as failed but hands back an empty script, so the caller
    // carries on without touching an empty optional.
    InputScript Parse(std::string_view text) {
        std::string error;
        std::optional<InputScript> script = InputScript::Parse(text, error);
        EXPECT_TRUE(script.has_value()) << error;
        return script.value_or(InputScript{});
    }
    // Each call loads the scene again, so a test that replays a script calls this a second time
    // and uses the new reference. The dead zone of 0.1 is what turns a scripted stick of 0.05 into
    // zero.
    OnScreenJoystick& JoystickScene() {
        Load(json::parse(R"({"objects": [{"name": "Stick", "components": [{"type": "OnScreenJoystick",
            "deadZone": 0.1}]}]})"));
        return Get<OnScreenJoystick>("Stick");
    }
    /// A joystick and a HUD (reference 1080 x 1920) with a button at the bottom centre: 320 x 90 reference
    /// pixels, 120 above the bottom edge, so from the top-left it spans x 380 to 700 and y 1710 to 1800.
    Clicks& ButtonScene() {
        // Registered before the load, because the scene's JSON names the component type "Clicks".
        ComponentRegistry::Instance().Register<Clicks>("Clicks");
        // Half the reference size in both directions, so one screen pixel is two reference pixels
        // whatever the width or height match says.
        Screen::SetSize(540, 960);
        Load(json::parse(R"({"objects": [
            {"name": "Counter", "components": [{"type": "Clicks"}]},
            {"name": "HUD", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay",
               "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
             "children": [
               {"name": "Stick", "components": [{"type": "OnScreenJoystick", "deadZone": 0.1}]},
               {"name": "Button", "components": [
                 {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                  "anchoredPosition": [0, 120], "sizeDelta": [320, 90]},
                 {"type": "Image"},
                 {"type": "Button", "onClick": [{"object": "Counter", "component": "Clicks", "operation": "Count"}]}]}]}]})"));
        return Get<Clicks>("Counter");
    }
};

// Shared by the five tap cases: a missing coordinate, a negative one, one beyond the width, one
// beyond the height and one that is no number.
constexpr const char* kTapExpected = "line 1: expected \"tap\": [x, y] in pixels of the 1080 x 1920 reference frame";

TEST_F(InputScriptTest, BrokenLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"t\": 0}\nnot json", "line 2: expected a JSON object"},
        {"{\"axes\": [0, 1]}", "line 1: expected \"t\": a time in seconds, 0 or more"},
        {"{\"t\": -1}", "line 1: expected \"t\": a time in seconds, 0 or more"},
        {"{\"t\": 0, \"axes\": [0]}", "line 1: expected \"axes\": [x, y] with numbers from -1 to 1"},
        {"{\"t\": 0, \"axes\": [0, 2]}", "line 1: expected \"axes\": [x, y] with numbers from -1 to 1"},
        {"{\"t\": 0, \"axes\": [1e39, 0]}", "line 1: expected \"axes\": [x, y] with numbers from -1 to 1"},
        {"{\"t\": 0, \"axes\": [0, -1.00000001]}", "line 1: expected \"axes\": [x, y] with numbers from -1 to 1"},
        {"{\"t\": 0, \"keys\": [\"Hyper\"]}", "line 1: unknown key \"Hyper\""},
        {"{\"t\": 1}\n\n{\"t\": 0.5}", "line 3: times must not go back"},
        {"{\"t\": 0, \"stick\": [0, 1]}", "line 1: unknown member \"stick\" (expected t, axes, keys, tap)"},
        {"{\"t\": 0, \"tap\": [540]}", kTapExpected},
        {"{\"t\": 0, \"tap\": [-1, 100]}", kTapExpected},
        {"{\"t\": 0, \"tap\": [1080.5, 100]}", kTapExpected},
        {"{\"t\": 0, \"tap\": [10, 1921]}", kTapExpected},
        {"{\"t\": 0, \"tap\": [10, \"top\"]}", kTapExpected},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(InputScriptTest, TheStickHoldsEachAxesLineUntilTheNext) {
    // The line at 1.5 carries keys but no axes, and so must not end the stick's hold: at 1.99 the
    // axes are still those of time 0.
    InputScript script = Parse(R"({"t": 0, "axes": [0, 1]}
{"t": 1.5, "keys": ["Space"]}
{"t": 2, "axes": [0.5, -0.5]}
{"t": 3, "axes": [0, 0]})");
    ASSERT_EQ(script.lines().size(), 4u);
    EXPECT_THAT(script.lines()[1].keys, testing::ElementsAre(KeyCode::Space));
    struct Case {
        double t;
        Vector2 axes;
    };
    // A line takes effect at exactly its own time, as 2.0 shows against 1.99, and the last one
    // holds on without end, as 10.0 shows.
    for (Case c : {Case{0.0, {0, 1}}, Case{1.99, {0, 1}}, Case{2.0, {0.5f, -0.5f}}, Case{2.5, {0.5f, -0.5f}},
                   Case{3.0, {0, 0}}, Case{10.0, {0, 0}}}) {
        EXPECT_EQ(script.AxesAt(c.t), c.axes) << "at " << c.t;
    }
}

TEST_F(InputScriptTest, TheJoystickReadsTheScriptedAxesBackFromTheSecondFrameOn) {
    OnScreenJoystick& stick = JoystickScene();
    // The line at 0.15 lies past the five frames, so the zero in the fifth frame still comes from
    // the stick of 0.05 in the dead zone. The first stick has length 1, so it must come back
    // unshortened.
    InputScript script = Parse(R"({"t": 0, "axes": [0.6, 0.8]}
{"t": 0.075, "axes": [-1, 0]}
{"t": 0.1, "axes": [0.05, 0]}
{"t": 0.15, "axes": [0, 0]})");
    // Frames of 0.025 s: game times 0.025, 0.05, 0.075, 0.1, 0.125. The finger goes down in the first
    // frame; the fourth stick lies inside the joystick's dead zone.
    const struct { Vector2 expected; } frames[] = {{{0, 0}}, {{0.6f, 0.8f}}, {{-1, 0}}, {{0, 0}}, {{0, 0}}};
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        // The script is fed before the step, so that the joystick handles this frame's touch
        // within the same step.
        script.Feed(*_scene, 0.025f);
        Step(1, 0.025f);
        const Vector2 read = stick.Direction();
        EXPECT_NEAR(read.x, frames[i].expected.x, 1e-4f);
        EXPECT_NEAR(read.y, frames[i].expected.y, 1e-4f);
    }
}

TEST_F(InputScriptTest, KeysArePressedForOneFrame) {
    JoystickScene();
    // With frames of 0.025 s the time 0.05 is reached in the second frame, hence the single true
    // in second place below.
    InputScript script = Parse(R"({"t": 0.05, "keys": ["Space", "E"]})");
    std::vector<bool> down, held;
    for (int i = 0; i < 4; ++i) {
        script.Feed(*_scene, 0.025f);
        Step(1, 0.025f);
        down.push_back(Input::GetKeyDown(KeyCode::Space));
        // E is read as held, not as newly pressed: if the script did not lift the key again, the
        // third and fourth frames would read true as well.
        held.push_back(Input::GetKey(KeyCode::E));
    }
    EXPECT_THAT(down, testing::ElementsAre(false, true, false, false));
    EXPECT_THAT(held, testing::ElementsAre(false, true, false, false));
}

TEST_F(InputScriptTest, ARecordedSessionReplaysToTheSameStick) {
    OnScreenJoystick& stick = JoystickScene();
    InputScript original = Parse(R"({"t": 0, "axes": [0, 1]}
{"t": 0.1, "axes": [0.3, -0.4], "keys": ["Space"]}
{"t": 0.2, "axes": [0, 0]})");
    const std::string file = (_folder / "session.jsonl").string();
    std::vector<Vector2> live;
    {
        // The recorder sits in a block of its own, so it is destroyed before the file is loaded
        // and nothing it still holds back can be missing from the replay.
        InputRecorder recorder(file);
        ASSERT_TRUE(recorder.ok());
        // Twelve frames make 0.3 s, which runs past the last line at 0.2 and so records the return
        // to rest too.
        for (int i = 0; i < 12; ++i) {
            original.Feed(*_scene, 0.025f);
            Step(1, 0.025f);
            // Captured after the step, at the same point where the live direction is read, so
            // recording and comparison speak of the same frame.
            recorder.Capture(*_scene);
            live.push_back(stick.Direction());
        }
    }
    std::string error;
    std::optional<InputScript> recorded = InputScript::Load(file, error);
    ASSERT_TRUE(recorded.has_value()) << error;
    EXPECT_TRUE(std::any_of(recorded->lines().begin(), recorded->lines().end(),
                            [](const InputScript::Line& l) { return l.keys == std::vector{KeyCode::Space}; }));

    OnScreenJoystick& again = JoystickScene();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        recorded->Feed(*_scene, 0.025f);
        Step(1, 0.025f);
        const Vector2 read = again.Direction();
        EXPECT_NEAR(read.x, live[static_cast<std::size_t>(i)].x, 1e-4f);
        EXPECT_NEAR(read.y, live[static_cast<std::size_t>(i)].y, 1e-4f);
    }
}

TEST_F(InputScriptTest, ATapPressesTheButtonUnderItAndLeavesTheStickAlone) {
    Clicks& clicks = ButtonScene();
    // The first tap is the button's exact centre: x (380 + 700) / 2 = 540, y (1710 + 1800) / 2 =
    // 1755. The last lies 10 pixels inside its right edge and 5 above its bottom edge.
    InputScript script = Parse(R"({"t": 0, "axes": [0, 0]}
{"t": 0.1, "tap": [540, 1755]}
{"t": 0.2, "tap": [540, 1000]}
{"t": 0.3, "tap": [690, 1795]})");
    // Sixteen frames make 0.4 s, enough to play the tap at 0.3 and leave a few frames for its
    // click.
    for (int i = 0; i < 16; ++i) {
        script.Feed(*_scene, 0.025f);
        Step(1, 0.025f);
        // Checked in each frame and not just at the end, since a tap taken for a stick movement
        // could show for a moment and be gone.
        EXPECT_EQ(Get<OnScreenJoystick>("HUD/Stick").Direction(), Vector2(0.0f)) << "frame " << i;
    }
    EXPECT_EQ(clicks.count, 2) << "the middle of the button and its corner; the tap in the open misses";
}

TEST_F(InputScriptTest, ARecordedTapReplaysToTheSameClick) {
    Clicks& clicks = ButtonScene();
    const std::string file = (_folder / "taps.jsonl").string();
    {
        InputRecorder recorder(file);
        for (int i = 0; i < 8; ++i) {
            // No script feeds this loop, so the test opens each input frame itself before adding
            // the touch.
            Input::NewFrame();
            if (i == 3) {
                const Vector2 at{270.0f, 80.0f};  // screen pixels from the bottom-left: on the button
                // The touch begins and ends before the step, so a whole tap falls into one frame.
                // It must still click, and the recorder must still catch it.
                Input::EndTouch(Input::BeginTouch(at), at);
            }
            Step(1, 0.025f);
            recorder.Capture(*_scene);
        }
    }
    EXPECT_EQ(clicks.count, 1);
    std::string error;
    std::optional<InputScript> recorded = InputScript::Load(file, error);
    ASSERT_TRUE(recorded.has_value()) << error;
    auto tap = std::find_if(recorded->lines().begin(), recorded->lines().end(),
                            [](const InputScript::Line& l) { return l.tap.has_value(); });
    ASSERT_NE(tap, recorded->lines().end());
    // Screen to reference: x 270 * 2 = 540, and y is doubled and counted from the top, 1920 - 80 *
    // 2 = 1760, which lies within the button's 1710 to 1800.
    EXPECT_NEAR(tap->tap->x, 540.0f, 0.1f);
    EXPECT_NEAR(tap->tap->y, 1760.0f, 0.1f);

    // The scene is loaded anew, so this counter starts at zero and its one click can come from the
    // replay alone.
    Clicks& again = ButtonScene();
    for (int i = 0; i < 8; ++i) {
        recorded->Feed(*_scene, 0.025f);
        Step(1, 0.025f);
    }
    EXPECT_EQ(again.count, 1);
}

}  // namespace
}  // namespace ik::test

namespace ik::test {
namespace {

// A streamed script holds no lines in memory, is checked whole when opened and plays as the same script parsed.
TEST_F(InputScriptTest, AStreamedScriptIsCheckedWhenOpenedAndPlaysAsTheParsedOne) {
    // The first line is followed by a blank one, which holds no entry but still counts in the line
    // numbers of errors.
    std::string text = "{\"t\": 0, \"axes\": [0, 1]}\n\n";
    for (int i = 1; i <= 40; ++i) {
        // Times run from 0.05 to 2.0 and the axes stay in range: x goes from 0 to 6/7, y from 0
        // down to -0.8. For i = 8 the stick is (1/7, -0.6). Doubled braces print as single ones.
        text += fmt::format("{{\"t\": {}, \"axes\": [{}, {}]}}\n", i * 0.05, (i % 7) / 7.0, -(i % 5) / 5.0);
    }
    text += "{\"t\": 2.5, \"axes\": [0, 0]}\n";
    const std::string file = (_folder / "long.jsonl").string();
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before it is opened below.
    std::ofstream(file) << text;
    std::string error;
    std::optional<InputScript> streamed = InputScript::Open(file, error);
    ASSERT_TRUE(streamed.has_value()) << error;
    EXPECT_TRUE(streamed->lines().empty());
    EXPECT_DOUBLE_EQ(streamed->endTime(), 2.5);
    EXPECT_EQ(streamed->endAxes(), Vector2(0.0f));

    InputScript parsed = Parse(text);
    std::vector<Vector2> fromParsed;
    OnScreenJoystick& first = JoystickScene();
    // 120 frames of 0.025 s make 3 s, so both runs pass the end at 2.5 and the rest after it is
    // compared too.
    for (int i = 0; i < 120; ++i) {
        parsed.Feed(*_scene, 0.025f);
        Step(1, 0.025f);
        fromParsed.push_back(first.Direction());
    }
    OnScreenJoystick& second = JoystickScene();
    for (int i = 0; i < 120; ++i) {
        streamed->Feed(*_scene, 0.025f);
        Step(1, 0.025f);
        // Compared exactly, without a tolerance: both scripts come from the same text and go
        // through the same frames.
        EXPECT_EQ(second.Direction(), fromParsed[static_cast<std::size_t>(i)]) << "frame " << i;
    }

    // One line, a blank, forty from the loop and the closing one make 43, so the bad line is
    // number 44. Open must find it although it stands at the very end, and puts the file's path
    // before the message.
    std::ofstream(file, std::ios::app) << "{\"t\": 3, \"axes\": [2, 0]}\n";
    EXPECT_FALSE(InputScript::Open(file, error).has_value());
    EXPECT_EQ(error, file + ": line 44: expected \"axes\": [x, y] with numbers from -1 to 1");
}

}  // namespace
}  // namespace ik::test
