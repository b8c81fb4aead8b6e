// The recording aids: the touch hand, the periodic screenshots and the colour/grey switch, and the key legend
// of staging scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "staging/AsyncCapture.h"
#include "staging/MonoChromeManager.h"
#include "staging/RecorderHand.h"
#include "staging/StagingKeys.h"
#include "tests/staging/StagingFixture.h"

namespace ik::test {
namespace {

// Runs each recording component in a small scene built from JSON by LoadAids, feeds it keys
// through Press and the cursor through MoveMouse, and reads the outcome from the component, the
// materials, the log or the files written. The screenshot tests install their own screen reader
// before loading, so pictures come from a lambda and not from a screen. Capture paths are
// relative, so EnterFreshFolder moves the whole process into a folder of the test's own. The
// reader and the working folder are process-wide, and TearDown restores both for the tests that
// follow.
class RecordingAidsTest : public StagingTest {
protected:
    void TearDown() override {
        // The readers capture locals of the test body by reference, and those are gone by now, so
        // the reader is dropped before anything else is torn down.
        AsyncCapture::SetScreenReader({});
        // Set only when the test called EnterFreshFolder. The process leaves that folder before
        // the base class finishes, because it lies inside the test's own folder.
        if (!_cwd.empty()) std::filesystem::current_path(_cwd);
        StagingTest::TearDown();
    }

    /// A scene of one object "Aids" with the given components.
    Scene& LoadAids(const json& components, const json& more = json::array()) {
        json objects = json::array({{{"name", "Aids"}, {"components", components}}});
        // Appended after "Aids", which the test of a second colour switch relies on: the first one
        // in the list is the one that stays.
        for (const json& o : more) objects.push_back(o);
        Scene& scene = Load({{"objects", objects}});
        Step();
        return scene;
    }

    /// One frame with `key` pressed.
    void Press(KeyCode key) {
        Input::NewFrame();
        Input::SetKey(key, true);
        Step();
        // The release gets an input frame of its own but no step. Pressing the same key twice in a
        // row still counts as two presses, as the two G presses of the grey test show.
        Input::NewFrame();
        Input::SetKey(key, false);
    }

    void MoveMouse(const Vector2& at) { Input::SetMousePosition(at); }

    /// Runs the rest of the test in a fresh working directory inside the test's folder.
    std::filesystem::path EnterFreshFolder() {
        // Kept for TearDown. A second call in one test would overwrite it with the fresh folder,
        // and the way back would be lost.
        _cwd = std::filesystem::current_path();
        const std::filesystem::path here = _folder / "cwd";
        std::filesystem::create_directories(here);
        std::filesystem::current_path(here);
        return here;
    }

    std::filesystem::path _cwd;
};

TEST_F(RecordingAidsTest, Base64DecodesWholeAndPaddedGroupsAndRefusesFaults) {
    struct Case {
        const char* text;
        bool ok;
        const char* bytes;
    };
    // Four characters carry three bytes, and each closing = takes one away. For "TQ==", T is 19
    // and Q is 16, so the bits 010011 010000 begin with 01001101, which is 77 or "M". The refused
    // texts are a short group, a character outside the alphabet, padding inside a group and data
    // after padding.
    for (const Case& c :
         {Case{"TWFu", true, "Man"}, Case{"TWE=", true, "Ma"}, Case{"TQ==", true, "M"}, Case{"", true, ""},
          Case{"TWF", false, ""}, Case{"TW*u", false, ""}, Case{"T=Fu", false, ""}, Case{"TQ==TWFu", false, ""}}) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        EXPECT_EQ(RecorderHand::DecodeBase64(c.text, bytes), c.ok);
        // After a refusal the output is left unchecked, so callers should not rely on what it
        // holds.
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

TEST_F(RecordingAidsTest, TheHandIsItsPictureAboveEverythingAndFollowsTheMouse) {
    MoveMouse({300.0f, 400.0f});
    LoadAids(json::parse(R"([{"type": "RecorderHand"}])"));
    RecorderHand& hand = Get<RecorderHand>("Aids");
    ASSERT_NE(hand.handImage(), nullptr);
    EXPECT_EQ(hand.handImage()->nativeSize(), Vector2(134.0f, 193.0f)) << "the default picture decoded";
    EXPECT_FALSE(hand.handImage()->raycastTarget());
    Canvas* canvas = hand.handImage()->canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), RecorderHand::kSortingOrder);
    EXPECT_EQ(canvas->gameObject().name, "HandCanvas");
    // The hand's position is the centre of its 134 by 193 picture, so half of each side, 67 and
    // 96.5, enters the sum: a cursor at (500, 200) puts the centre at (547, 103.5).
    MoveMouse({500.0f, 200.0f});
    Step();
    // The fingertip (20 px from the picture's left edge, at its top) sits on the cursor.
    EXPECT_EQ(hand.handPosition(), Vector2(500.0f + 67.0f - 20.0f, 200.0f - 96.5f));
}

TEST_F(RecordingAidsTest, FWhileFollowingGlidesButFollowingGoesOn) {
    MoveMouse({300.0f, 400.0f});
    LoadAids(json::parse(R"([{"type": "RecorderHand"}])"));
    RecorderHand& hand = Get<RecorderHand>("Aids");
    Press(KeyCode::F);
    EXPECT_TRUE(hand.followMousePos());
    Step();
    EXPECT_TRUE(hand.followMousePos()) << "still following on the next frame";
    // Lets the glide started by F run out, so that the exact match below tests plain following and
    // not a point along the glide.
    Step(20);
    MoveMouse({100.0f, 120.0f});
    Step();
    EXPECT_EQ(hand.handPosition(), hand.FollowPoint({100.0f, 120.0f}));
}

TEST_F(RecordingAidsTest, PLoopsBetweenTheRecordedPointsUntilYThenMSwitchesFollowingBackOn) {
    LoadAids(json::parse(R"([{"type": "RecorderHand"}])"));
    RecorderHand& hand = Get<RecorderHand>("Aids");
    MoveMouse({100.0f, 100.0f});
    Press(KeyCode::T);
    MoveMouse({400.0f, 700.0f});
    Press(KeyCode::I);
    EXPECT_EQ(hand.mousePos1(), Vector2(100.0f, 100.0f));
    EXPECT_EQ(hand.mousePos2(), Vector2(400.0f, 700.0f));
    Press(KeyCode::P);
    EXPECT_FALSE(hand.followMousePos());
    EXPECT_TRUE(hand.isLooping());
    // Two legs of 0.2 s forth, then back: over 1 s the hand reaches both ends and keeps going.
    float nearest1 = 1e9f, nearest2 = 1e9f;
    // Keeps the closest approach to each end over 60 frames. A frame need not fall exactly on the
    // turn, hence the 20 px allowed below.
    for (int i = 0; i < 60; ++i) {
        Step();
        nearest1 = std::min(nearest1, Magnitude(hand.handPosition() - hand.mousePos1()));
        nearest2 = std::min(nearest2, Magnitude(hand.handPosition() - hand.mousePos2()));
    }
    EXPECT_LT(nearest1, 20.0f);
    EXPECT_LT(nearest2, 20.0f);
    EXPECT_TRUE(hand.isLooping());
    Press(KeyCode::Y);
    EXPECT_FALSE(hand.isLooping());
    EXPECT_FALSE(hand.handImage()->gameObject().activeSelf()) << "Y hides the hand";
    Press(KeyCode::M);
    EXPECT_TRUE(hand.followMousePos());
    // Y toggles the picture: the first press hid it while ending the loop, and this one shows it
    // again.
    Press(KeyCode::Y);
    EXPECT_TRUE(hand.handImage()->gameObject().activeSelf());
}

TEST_F(RecordingAidsTest, TheNthScreenshotIsTestNMinusOneInTheTestFolder) {
    const std::filesystem::path here = EnterFreshFolder();
    // Made before the scene loads, since the component stops capturing when the folder is missing.
    std::filesystem::create_directory(here / AsyncCapture::kFolder);
    int reads = 0;
    // Fills a 4 by 2 picture of four bytes per pixel, 32 in all. The value grows by 40 with each
    // read, so the pictures differ.
    AsyncCapture::SetScreenReader([&reads](ScreenPicture& p) {
        ++reads;
        p.width = 4;
        p.height = 2;
        p.rgba.assign(4 * 2 * 4, static_cast<std::uint8_t>(reads * 40));
        return true;
    });
    LoadAids(json::parse(R"([{"type": "AsyncCapture"}])"));
    AsyncCapture& capture = Get<AsyncCapture>("Aids");
    EXPECT_TRUE(capture.isCapturing());
    // About one picture per second of game time.
    Step(60 * 3 + 30);
    // The run stops at 3.5 s, half a second clear of the pictures on either side, so small timing
    // shifts do not change the count.
    EXPECT_EQ(capture.iterator(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::filesystem::path file = here / "Test" / ("test" + std::to_string(n - 1) + ".png");
        // The count before a capture is the number in its file name, so the third picture is
        // test2.png while the iterator already says 3.
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(AsyncCapture::FileName(n - 1), "Test/test" + std::to_string(n - 1) + ".png");
    }
    EXPECT_FALSE(std::filesystem::exists(here / "Test" / "test3.png"));
}

TEST_F(RecordingAidsTest, AFailedReadbackIsLoggedAndTheCountStays) {
    const std::filesystem::path here = EnterFreshFolder();
    std::filesystem::create_directory(here / AsyncCapture::kFolder);
    bool fail = true;
    // The picture is filled in completely even when the read fails, so it is the returned false
    // that must stop the write.
    AsyncCapture::SetScreenReader([&fail](ScreenPicture& p) {
        p.width = 2;
        p.height = 2;
        p.rgba.assign(16, 255);
        return !fail;
    });
    LoadAids(json::parse(R"([{"type": "AsyncCapture"}])"));
    AsyncCapture& capture = Get<AsyncCapture>("Aids");
    LogCapture log;
    EXPECT_FALSE(capture.CaptureNow());
    EXPECT_TRUE(log.Contains("GPU readback error detected."));
    EXPECT_EQ(capture.iterator(), 0);
    fail = false;
    // The failed try used up no number, so the first success is still test0.png.
    EXPECT_TRUE(capture.CaptureNow());
    EXPECT_EQ(capture.iterator(), 1);
    EXPECT_TRUE(std::filesystem::exists(here / "Test" / "test0.png"));
}

TEST_F(RecordingAidsTest, WithoutTheFolderOneLineAndNothingWritten) {
    const std::filesystem::path here = EnterFreshFolder();
    // This reader works, which leaves the missing folder as the only reason for nothing to be
    // written.
    AsyncCapture::SetScreenReader([](ScreenPicture& p) {
        p.width = 2;
        p.height = 2;
        p.rgba.assign(16, 255);
        return true;
    });
    // Opened before the load, so that a line logged while the component starts is caught too.
    LogCapture log;
    LoadAids(json::parse(R"([{"type": "AsyncCapture"}])"));
    AsyncCapture& capture = Get<AsyncCapture>("Aids");
    // 2.5 s would be time enough for two pictures at one a second.
    Step(150);
    EXPECT_FALSE(capture.isCapturing());
    EXPECT_TRUE(log.Contains("the folder \"Test\" does not exist"));
    EXPECT_EQ(capture.iterator(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(here)) << "no folder made, nothing written";
}

TEST_F(RecordingAidsTest, GreyReachesTheSceneButTheKeptObjectsStayInColour) {
    LoadAids(json::parse(R"([{"type": "MonoChromeManager", "grayColor": [0.5, 0.6, 0.7],
                              "ColouredObjects": ["Kept"]}])"),
             json::parse(R"([{"name": "Grey", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                             {"name": "Kept", "children": [{"name": "Inner", "active": false,
                               "components": [{"type": "MeshRenderer", "mesh": "Cube"}]}]}])"));
    MonoChromeManager& mono = Get<MonoChromeManager>("Aids");
    MeshRenderer& grey = Get<MeshRenderer>("Grey");
    // Only the parent "Kept" is named in ColouredObjects, so this renderer is spared through its
    // parent, although it is inactive.
    MeshRenderer& kept = Get<MeshRenderer>("Kept/Inner");
    Press(KeyCode::G);
    EXPECT_TRUE(mono.isGray());
    const Material& g = grey.RenderMaterial(0);
    EXPECT_EQ(g.shader, MonoChromeManager::kShader);
    EXPECT_FLOAT_EQ(g.GetFloat(MonoChromeManager::kTransitionValue), 0.9f);
    EXPECT_EQ(g.GetColor(MonoChromeManager::kBlendColor), Color(0.5f, 0.6f, 0.7f, 1.0f));
    EXPECT_FLOAT_EQ(kept.RenderMaterial(0).GetFloat(MonoChromeManager::kTransitionValue), 0.0f)
        << "inactive children of kept objects too";
    // A direct call goes past the list of kept objects: the same renderer that G left in colour
    // turns grey here.
    MonoChromeManager::MakeObjectGray(&kept.gameObject());
    EXPECT_FLOAT_EQ(kept.RenderMaterial(0).GetFloat(MonoChromeManager::kTransitionValue), 0.9f);
    Press(KeyCode::G);
    EXPECT_FALSE(mono.isGray());
    // Colour returns by setting the transition back to 0.
    EXPECT_FLOAT_EQ(grey.RenderMaterial(0).GetFloat(MonoChromeManager::kTransitionValue), 0.0f);
}

TEST_F(RecordingAidsTest, ASecondColourSwitchRemovesItsObject) {
    LoadAids(json::parse(R"([{"type": "MonoChromeManager"}])"),
             json::parse(R"([{"name": "Second", "components": [{"type": "MonoChromeManager"}]}])"));
    EXPECT_EQ(MonoChromeManager::Instance(), &Get<MonoChromeManager>("Aids"));
    // The step inside LoadAids has already run, so the removal has had a frame to take effect.
    EXPECT_EQ(_scene->Find("Second"), nullptr);
}

TEST_F(RecordingAidsTest, KeysCallTheirOperationsAndTheLegendListsThem) {
    LoadAids(json::parse(R"([{"type": "MonoChromeManager"},
        {"type": "StagingKeys", "legend": "Legend", "bindings": [
          {"key": "Alpha1", "label": "grey", "onPress": [
            {"object": "Aids", "component": "MonoChromeManager", "operation": "SwitchAllGray"}]},
          {"key": "A", "label": "hold: camera", "onPress": []}]}])"),
             json::parse(R"([{"name": "Legend", "components": [{"type": "Text"}]}])"));
    // Lines follow the order of the bindings, with two spaces after the key and no line break at
    // the end. A binding without operations is listed too, so the legend can name keys that other
    // components read.
    EXPECT_EQ(Get<Text>("Legend").text(), "Alpha1  grey\nA  hold: camera");
    // Checked first, so that the grey state below can only come from the key, which reaches
    // SwitchAllGray by its name.
    EXPECT_FALSE(Get<MonoChromeManager>("Aids").isGray());
    Press(KeyCode::Alpha1);
    EXPECT_TRUE(Get<MonoChromeManager>("Aids").isGray());
}

}  // namespace
}  // namespace ik::test
