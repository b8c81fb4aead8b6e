// The windowed layers against a real (virtual) display: events become input and pause reports, the renderer
// puts meshes and interface elements where the headless models say they are, pausing reaches the scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/SdlAudioOutput.h"
#include "engine/platform/Window.h"
#include "engine/render/AppLifecycle.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WindowedSuite.h"

namespace ik::test {
namespace {

// The window and renderer are static members shared through the suite, and Input and Screen are
// static state too, so SetUp and TearDown bring the latter two back to a known start. Without
// that, a key or touch left down by one test would still be there in the next.
class WindowedTest : public WindowedSuite<320, 240> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps googletest from running the test body, so the helpers
        // below, which go through window without looking, are not reached when it is null.
        // TearDown still runs then, and it does not touch the window.
        ASSERT_NE(window, nullptr);
        RegisterGraphicsComponents();
        DeviceFacts::ApplyScreen(*window);
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        Screen::Reset();
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so just 1 will do. The fatal assertion returns from Push alone; the calling
    // test goes on and is marked as failed.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->handle());
        e.window.event = what;
        return e;
    }
    // The empty initialiser leaves every other field zero, among them the repeat count, so the
    // event reads as a fresh press and not as one from a key held down.
    static SDL_Event Key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window->handle());
        e.key.keysym.scancode = code;
        return e;
    }
    // x and y are SDL window coordinates, counted from the top-left corner with y growing
    // downwards, the opposite of what Input reports.
    static SDL_Event MouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window->handle());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    /// The drawn colour at a screen point (pixels from the bottom-left corner).
    static Color32 PixelAt(const std::vector<std::uint8_t>& top, int x, int y) {
        const int w = Screen::width(), h = Screen::height();
        // The picture holds its top row first, four bytes to a pixel, so y is turned over before
        // the index is formed. On a 320 x 240 screen the point (20, 20) lies in row 240 - 1 - 20 =
        // 219 and starts at byte (219 * 320 + 20) * 4 = 280400. The point must lie on the screen,
        // as nothing here checks it.
        const std::size_t i =
            (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {top[i], top[i + 1], top[i + 2], top[i + 3]};
    }
    // Renders one frame and reads it back at once, at the size Screen reports; PixelAt relies on
    // that same size, so the screen must not change between Draw and the look at its picture.
    static std::vector<std::uint8_t> Draw(Scene& scene) {
        renderer->RenderFrame(scene);
        return Screenshot::ReadBackBuffer(Screen::width(), Screen::height());
    }
};

TEST_F(WindowedTest, EventsBecomeInputInScreenPixelsFromTheBottomLeft) {
    EventPump pump(*window);
    const int h = Screen::height();
    // The X server's own pointer is put where the pushed clicks are, so that motion it reports agrees.
    SDL_WarpMouseInWindow(window->handle(), 10, 20);
    // Pumping first brings the motion caused by the warp into the queue, where the flush can then
    // drop it. With the flush alone, that motion could arrive later and mix with the pushed
    // events.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    pump.Pump();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    // The click was 20 down from the top, so its height from the bottom is h - 20: 220 on a screen
    // 240 high.
    EXPECT_EQ(Input::mousePosition(), Vector3(10, static_cast<float>(h - 20), 0));
    ASSERT_EQ(Input::touchCount(), 1) << "the mouse acts as the first touch";
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, static_cast<float>(h - 20)));

    Push(Key(SDL_KEYUP, SDL_SCANCODE_W));
    Push(MouseButton(SDL_MOUSEBUTTONUP, 10, 20));
    pump.Pump();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    // A lifted touch is still listed, with the phase Ended, after the pump that saw the lift, so
    // that a frame can react to it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window from its top-left corner. A y of 0.75
    // from the top is 0.25 from the bottom, so at 320 x 240 the touch is expected at (80, 60).
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    Push(finger);
    pump.Pump();
    // The count is 1 and not 2 because the mouse's ended touch has left the list by this pump.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(Screen::width() * 0.25f, h * 0.25f));
}

TEST_F(WindowedTest, AFingerThatComesDownTwiceWithoutALiftLeavesOneTouch) {
    EventPump pump(*window);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto finger = [](Uint32 type, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 42;
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        return e;
    };
    Push(finger(SDL_FINGERDOWN, 0.25f));
    pump.Pump();
    Push(finger(SDL_FINGERDOWN, 0.75f));
    pump.Pump();
    // This pump has no new finger event. A touch ended by the pump before may still be listed
    // there with the phase Ended, and one more pump lets it drop out, so the count below sees just
    // what is really held down.
    pump.Pump();
    ASSERT_EQ(Input::touchCount(), 1) << "the first touch was let go";
    // The surviving touch must be the second one: 0.75 of the width, not the 0.25 where the finger
    // first came down.
    EXPECT_EQ(Input::GetTouch(0).position.x, Screen::width() * 0.75f);
    Push(finger(SDL_FINGERUP, 0.75f));
    pump.Pump();
    // Again one pump to report the lift and one to clear the ended touch from the list.
    pump.Pump();
    EXPECT_EQ(Input::touchCount(), 0) << "the lift ends the second";
}

TEST_F(WindowedTest, MinimisingOrLosingFocusPausesAndClosingQuits) {
    EventPump pump(*window);
    struct Step {
        Uint8 event;
        bool paused, changed;
    };
    // The steps share one pump, so each starts from the state the last one left. Being minimised
    // and lacking focus are two separate reasons to pause, and the pause lasts while either holds.
    // After the focus is lost, minimising changes nothing; restoring removes one reason but the
    // focus is still away, so the pause stays until FOCUS_GAINED. An implementation with a single
    // flag would resume one step too early.
    const Step steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true, true},  {SDL_WINDOWEVENT_RESTORED, false, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, true, true}, {SDL_WINDOWEVENT_MINIMIZED, true, false},
        {SDL_WINDOWEVENT_RESTORED, true, false},  {SDL_WINDOWEVENT_FOCUS_GAINED, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.event));
        Push(WindowEvent(s.event));
        const EventPump::Result r = pump.Pump();
        EXPECT_EQ(r.paused, s.paused);
        EXPECT_EQ(r.pauseChanged, s.changed);
        EXPECT_FALSE(r.quit);
    }
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    pump.Pump();
    // No key-up event is pushed for A: a window without focus may never be sent one, so the loss
    // of focus itself has to release the key.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    pump.Pump();
    EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "keys held when focus leaves are released";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(pump.Pump().quit);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    pump.Pump();
}

// Writes down the pause reports it gets.
class PauseProbe : public Component {
public:
    // Reports in order of arrival, true for a pause and false for a resume, so a report sent twice
    // shows as an extra entry.
    std::vector<bool> reports;
    void OnApplicationPause(bool paused) override { reports.push_back(paused); }
};

TEST_F(WindowedTest, PausingReachesTheComponentsOnceAndResumingAgain) {
    const std::string path = testing::TempDir() + "empty.scene.json";
    {
        // The inner block closes the stream, which writes out its buffer, before LoadScene opens
        // the same file.
        std::ofstream out(path);
        out << R"({"objects": []})";
    }
    PauseProbe* probe = nullptr;
    // The scene belongs to SceneManager, so the probe is added from the hook that LoadScene calls
    // with the new scene. The scene owns the probe, and the pointer must not be used after Unload.
    SceneManager::SetOnLoaded([&](Scene& s) { probe = &s.CreateObject("Probe").AddComponent<PauseProbe>(); });
    const LoadResult loaded = SceneManager::LoadScene(path);
    // The hook refers to the local variable probe, so it is taken out before this test returns; a
    // later load would otherwise write through a dead reference.
    SceneManager::SetOnLoaded({});
    ASSERT_TRUE(loaded.ok()) << loaded.errors[0];
    ASSERT_NE(probe, nullptr);
    AppLifecycle lifecycle(nullptr);
    lifecycle.SetPaused(true);
    lifecycle.SetPaused(true);
    EXPECT_TRUE(lifecycle.paused());
    lifecycle.SetPaused(false);
    EXPECT_EQ(probe->reports, (std::vector<bool>{true, false})) << "a repeated pause is reported once";
    probe->SetEnabled(false);
    lifecycle.SetPaused(true);
    EXPECT_EQ(probe->reports.size(), 2u) << "disabled components are not told";
    SceneManager::Unload();
}

// A light shines along the camera's view, so a face turned to the camera is bright and a face turned away
// (what shows if the wrong side were culled) gets the ambient light only.
TEST_F(WindowedTest, MeshesAppearWhereTheCameraSeesThemWithTheirFrontFaces) {
    Scene scene("draw");
    GameObject& camObject = scene.CreateObject("Camera");
    camObject.tag = "MainCamera";
    camObject.transform().SetPosition({0, 0, -5});
    Camera& cam = camObject.AddComponent<Camera>();
    cam.SetBackgroundColor(Color::Black());
    scene.CreateObject("Light").AddComponent<Light>();
    Material red("Lit");
    red.SetColor(Color::Red());
    red.SetFloat("_Glossiness", 0.0f);
    auto& cube = scene.CreateObject("Cube").AddComponent<MeshRenderer>();
    cube.SetPrimitive(PrimitiveType::Cube);
    cube.SetSharedMaterial(&red);
    // Finds the pixel through the camera's own projection, so the check follows the field of view
    // and the screen's shape instead of fixed numbers. It also ties WorldToScreenPoint to the
    // renderer: if the two disagree, the pixel read misses the cube. The point must lie in front
    // of the camera.
    auto redAt = [&](const std::vector<std::uint8_t>& picture, const Vector3& world) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        return static_cast<int>(PixelAt(picture, static_cast<int>(s.x), static_cast<int>(s.y)).r);
    };

    cube.transform().SetPosition({1, 0, 0});
    std::vector<std::uint8_t> picture = Draw(scene);
    EXPECT_GT(redAt(picture, {1, 0, 0}), 230) << "the lit front face, right of the middle";
    // The cube stands right of the middle, so the left quarter must show the clear colour; a
    // picture flipped from left to right would fail here.
    EXPECT_EQ(PixelAt(picture, Screen::width() / 4, Screen::height() / 2), (Color32{0, 0, 0, 255}));

    // A negative scale on one axis reverses the winding of each triangle. If the renderer went on
    // culling the same side, the camera would see the inside of the far face, lit by ambient light
    // only.
    cube.transform().SetLocalScale({-1, 1, 1});
    picture = Draw(scene);
    EXPECT_GT(redAt(picture, {1, 0, 0}), 230) << "a mirrored cube still shows its outside";

    // The scale goes back to 1 first, so that this step tries the turn alone, without the
    // mirroring.
    cube.transform().SetLocalScale({1, 1, 1});
    cube.transform().SetRotation(Euler(0, 180, 0));
    picture = Draw(scene);
    EXPECT_GT(redAt(picture, {1, 0, 0}), 230) << "turned round, another face is the front one";

    // The camera is at z = -5 and looks towards +z, so the cube is now 5 units behind it, on the
    // line of sight. A projection without clipping would mirror it through the eye onto the middle
    // of the picture, which is why that pixel is read.
    cube.transform().SetPosition({0, 0, -10});
    picture = Draw(scene);
    EXPECT_EQ(PixelAt(picture, Screen::width() / 2, Screen::height() / 2), (Color32{0, 0, 0, 255}))
        << "nothing behind the camera is drawn";
}

// Meshes built in code are not checked when their indices are set; the renderer must not hand the GPU a
// vertex number past the mesh's vertices.
TEST_F(WindowedTest, APartNamingAVertexTheMeshLacksIsNotDrawnUntilItIsMended) {
    Scene scene("draw");
    GameObject& camObject = scene.CreateObject("Camera");
    camObject.transform().SetPosition({0, 0, -5});
    camObject.AddComponent<Camera>().SetBackgroundColor(Color::Black());
    auto& cube = scene.CreateObject("Cube").AddComponent<MeshRenderer>();
    cube.SetPrimitive(PrimitiveType::Cube);
    Mesh& mesh = cube.mesh();
    // Valid vertex numbers run from 0 to vertexCount - 1, so vertexCount itself is the smallest
    // one that is wrong.
    const auto vertexCount = static_cast<std::uint32_t>(mesh.vertices().size());
    struct Case {
        const char* name;
        std::vector<std::uint32_t> second;  // the indices of a second part
        int drawCalls;
    };
    // Part 0 is the cube's own and stays good, so one draw call means that only the second part
    // was left out, and two that both were drawn. The order matters: the same mesh is changed in
    // place, and the last case fails if a verdict from an earlier frame is kept after the indices
    // change.
    const Case cases[] = {
        {"one index past the end", {0, 1, vertexCount}, 1},
        {"far past the end", {0, 1, 2, 3, 4, 100000}, 1},
        {"mended", {0, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument picks part 1; the cube's indices in part 0 are left as they are.
        mesh.SetIndices(c.second, MeshTopology::Triangles, 1);
        Draw(scene);
        EXPECT_EQ(renderer->stats().drawCalls, c.drawCalls);
    }
}

TEST_F(WindowedTest, InterfaceElementsAppearWhereTheirRectanglesAre) {
    Scene scene("ui");
    scene.CreateObject("Camera").AddComponent<Camera>().SetBackgroundColor(Color::Black());
    GameObject& hud = scene.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    GameObject& box = scene.CreateObject("Box", &hud.transform());
    auto& r = box.AddComponent<RectTransform>();
    // With both anchors and the pivot at (0, 0), the anchored position is the box's bottom-left
    // corner measured from the canvas's, and the size delta is its full size. The box so covers x
    // from 10 to 50 and y from 10 to 40. The points read below lie inside it, 5 pixels past its
    // right edge and 5 above its top edge.
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition({10, 10});
    r.SetSizeDelta({40, 30});
    box.AddComponent<Image>().SetColor(Color::Green());

    const std::vector<std::uint8_t> picture = Draw(scene);
    EXPECT_EQ(PixelAt(picture, 20, 20), (Color32{0, 255, 0, 255})) << "inside the box, near the bottom-left corner";
    EXPECT_EQ(PixelAt(picture, 55, 20), (Color32{0, 0, 0, 255})) << "right of it";
    EXPECT_EQ(PixelAt(picture, 20, 45), (Color32{0, 0, 0, 255})) << "above it";
}

// The mixer, driven by hand: the device is paused, so its own thread never mixes.
TEST(SdlAudioOutputTest, MixesSoundsScaledByTheGlobalVolumeUntilTheyEnd) {
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::Open();
    if (!out) GTEST_SKIP() << "no audio driver, not even SDL's dummy one";
    out->SetPaused(true);
    // Made at the output's own rate, the clip needs no resampling: each mixed frame is exactly one
    // clip frame, and the samples can be compared one by one.
    auto click = AudioClip::Click(0.01f, 1000.0f, 0.8f, out->sampleRate());
    ASSERT_GT(click->frameCount(), 64u);
    AudioOutput::Request request;
    request.clip = click.get();
    request.oneShot = true;
    request.volume = 1.0f;
    out->Start(request);
    EXPECT_EQ(out->voiceCount(), 1);

    // The output is stereo and interleaved: frame f has its left sample at 2 * f and its right one
    // at 2 * f + 1.
    std::vector<float> mixed(64 * 2);
    out->Mix(mixed.data(), 64);
    for (std::size_t f = 0; f < 64; ++f) {
        EXPECT_FLOAT_EQ(mixed[f * 2], click->samples[f]) << "frame " << f;
        EXPECT_FLOAT_EQ(mixed[f * 2 + 1], click->samples[f]) << "a mono sound goes to both sides";
    }
    AudioListener::SetVolume(0.5f);
    // This mix goes on where the first one stopped, so its frame 10 is frame 64 + 10 = 74 of the
    // clip, at half volume.
    out->Mix(mixed.data(), 64);
    EXPECT_FLOAT_EQ(mixed[10 * 2], click->samples[64 + 10] * 0.5f)
        << "the global volume scales what is already playing";
    // The global volume is static and would follow into later tests, which expect their samples
    // unscaled.
    AudioListener::SetVolume(1.0f);

    // Part of the clip has been played already, so asking for its whole length again is sure to
    // run past the end.
    std::vector<float> rest(click->frameCount() * 2);
    out->Mix(rest.data(), static_cast<int>(click->frameCount()));
    EXPECT_EQ(out->voiceCount(), 0) << "a finished one-shot is dropped";

    request.oneShot = false;
    request.loop = true;
    // Stop finds voices by this id, so a looping sound needs one to be ended.
    request.source = click->id();
    out->Start(request);
    out->Mix(rest.data(), static_cast<int>(click->frameCount()));
    EXPECT_EQ(out->voiceCount(), 1) << "a looping sound goes on";
    out->Stop(click->id());
    EXPECT_EQ(out->voiceCount(), 0);
}

// Frame f of channel k holds f / 100 + k: the mix shows which frame and channel reached each side.
TEST(SdlAudioOutputTest, OfSoundsWithMoreChannelsTheFirstTwoPlayForTheirOwnLength) {
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::Open();
    if (!out) GTEST_SKIP() << "no audio driver, not even SDL's dummy one";
    out->SetPaused(true);
    constexpr int kFrames = 32;
    for (int channels : {1, 2, 3, 6}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        AudioClip clip;
        clip.channels = channels;
        clip.sampleRate = out->sampleRate();
        // Frames outside, channels inside: the samples are interleaved.
        for (int f = 0; f < kFrames; ++f)
            for (int k = 0; k < channels; ++k) clip.samples.push_back(static_cast<float>(f) / 100.0f + k);
        AudioOutput::Request request;
        request.clip = &clip;
        request.oneShot = true;
        request.volume = 0.25f;
        out->Start(request);

        std::vector<float> mixed(kFrames * 2);
        out->Mix(mixed.data(), kFrames);
        // A mono sound feeds channel 0 to both sides; with two or more channels, channel 1 goes to
        // the right and the rest are not heard. For frame 10 of a stereo clip the left side is
        // 0.10 * 0.25 = 0.025 and the right (0.10 + 1) * 0.25 = 0.275.
        const int right = channels >= 2 ? 1 : 0;
        for (int f = 0; f < kFrames; ++f) {
            SCOPED_TRACE(f);
            EXPECT_FLOAT_EQ(mixed[static_cast<std::size_t>(f) * 2], (static_cast<float>(f) / 100.0f) * 0.25f);
            EXPECT_FLOAT_EQ(mixed[static_cast<std::size_t>(f) * 2 + 1],
                            (static_cast<float>(f) / 100.0f + right) * 0.25f);
        }
        // Exactly the clip's frames were mixed, so the voice must end within that same call. Had
        // its length been counted in samples, a clip with 6 channels would last 6 * 32 = 192
        // frames.
        EXPECT_EQ(out->voiceCount(), 0) << "the sound ends after its own frames";
    }
}

TEST(SdlAudioOutputTest, ALoopShorterThanOneOutputStepStaysInsideItsFrames) {
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::Open();
    if (!out) GTEST_SKIP() << "no audio driver, not even SDL's dummy one";
    out->SetPaused(true);
    struct Case {
        int frames;     // of the loop
        int rateTimes;  // its rate as a multiple of the output's
    };
    // One output frame moves the play position on by rateTimes clip frames, more than the loop
    // holds, so taking the length off once is not enough. With 1 frame at twice the rate, 0 + 2 -
    // 1 = 1 is already past the only frame; with 3 frames at 7 times, 0 + 7 - 3 = 4 is past the
    // last.
    for (const Case& c : {Case{1, 2}, Case{2, 3}, Case{3, 7}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rateTimes << " times the rate");
        AudioClip clip;
        clip.sampleRate = out->sampleRate() * c.rateTimes;
        // Every sample is 0.5, so reading or blending any frames within the loop gives 0.5, and
        // another value shows a read from elsewhere.
        clip.samples.assign(static_cast<std::size_t>(c.frames), 0.5f);
        AudioOutput::Request request;
        request.clip = &clip;
        request.loop = true;
        request.source = clip.id();
        out->Start(request);
        std::vector<float> mixed(64 * 2);
        out->Mix(mixed.data(), 64);
        for (std::size_t i = 0; i < mixed.size(); ++i) ASSERT_FLOAT_EQ(mixed[i], 0.5f) << "sample " << i;
        // The clip ends with this turn of the loop, so its voice, which would never finish by
        // itself, is stopped first.
        out->Stop(clip.id());
    }
}

TEST(SdlAudioOutputTest, SoundsThatCannotPlayStartNoVoice) {
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::Open();
    if (!out) GTEST_SKIP() << "no audio driver, not even SDL's dummy one";
    out->SetPaused(true);
    struct Case {
        const char* name;
        int channels, sampleRate;
        std::size_t frames;
    };
    // Each case spoils one property and keeps the others playable, so the refusal can be traced to
    // that one.
    const Case cases[] = {
        {"no samples", 1, 44100, 0},
        {"no channels", 0, 44100, 8},
        {"no rate", 1, 0, 8},
        {"a negative rate", 2, -44100, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip clip;
        clip.channels = c.channels;
        clip.sampleRate = c.sampleRate;
        // At least one channel is counted here, so the clip with no channels still holds 8 samples
        // and is not refused merely for being empty.
        clip.samples.assign(c.frames * static_cast<std::size_t>(std::max(c.channels, 1)), 0.5f);
        AudioOutput::Request request;
        request.clip = &clip;
        request.oneShot = true;
        out->Start(request);
        EXPECT_EQ(out->voiceCount(), 0);
    }
}

// The disk driver writes to a file; one in a missing folder cannot be opened, so the device fails to open.
TEST(SdlAudioOutputTest, ADeviceThatDoesNotOpenLeavesTheSoundSystemToItsOtherUsers) {
    // The override priority makes the hint win over an SDL_AUDIODRIVER environment variable, which
    // would beat a hint of normal priority.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    const std::string missing = testing::TempDir() + "no-such-folder/sound.raw";
    setenv("SDL_DISKAUDIOFILE", missing.c_str(), 1);
    // SDL counts the starts of a subsystem and shuts it down when the last one is given back. This
    // start is the one that a failing Open must leave alone.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();  // another user of sound
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::string(driver) != "disk") {
        // GTEST_SKIP returns from the test, so the start, the hint and the variable are undone
        // here first; otherwise later tests would also ask for the disk driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        unsetenv("SDL_DISKAUDIOFILE");
        GTEST_SKIP() << "SDL has no disk audio driver";
    }
    EXPECT_EQ(SdlAudioOutput::Open(), nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the other user's start of the sound system still holds";
    // One quit must now bring the count to zero. The check before it shows that the failed Open
    // gave back no more than it took, and the one after it that Open kept no start of its own.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace ik::test
