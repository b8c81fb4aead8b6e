// ironkeep play: the windowed game. Opens a window on a scene (the first level unless one is given) and plays
// it; with --screenshot it writes a PNG after --frames frames and exits; with --record it writes the session
// as an input script that `ironkeep run --input` replays, and with --input it plays such a script instead of
// live input. Frames are capped at --fps (60 by default).
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Command.h"
#include "app/GameSetup.h"
#include "engine/graphics/Screen.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/nav/NavBake.h"
#include "engine/render/PlayLoop.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scene.h"
#include "game/InputRecorder.h"
#include "game/InputScript.h"
#include "game/autoplay/Autoplayer.h"
#include "staging/AsyncCapture.h"

namespace {

int Play(ik::PlayLoop::Options o, const std::string& record, const std::string& input, bool autoplay) {
    ik::app::RegisterAllComponents();
    // The staging scenes' screenshot recorder reads the picture at the end of a frame, before it is shown.
    ik::AsyncCapture::SetScreenReader([](ik::ScreenPicture& p) {
        p.width = ik::Screen::width();
        p.height = ik::Screen::height();
        p.rgba = ik::Screenshot::ReadBackBuffer(p.width, p.height);
        return !p.rgba.empty();
    });
    if (o.scene.empty()) o.scene = ik::app::DefaultScenePath();
    if (!std::filesystem::exists(o.scene) && !std::filesystem::exists(ik::Assets::Resolve(o.scene))) {
        ik::app::PrintError("no scene file '" + o.scene + "'");
        return 1;
    }
    if (o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
        ik::app::PrintError("--width and --height must be between 64 and 8192 pixels");
        return 2;
    }
    if (o.frames < 0) {
        ik::app::PrintError("--frames must be 0 or more");
        return 2;
    }
    if (o.fps < 0.0 || o.fps > 1000.0) {
        ik::app::PrintError("--fps must be between 0 (uncapped) and 1000");
        return 2;
    }
    if (autoplay && !input.empty()) {
        ik::app::PrintError("--autoplay and --input both play the game: give one of them");
        return 2;
    }
    if (autoplay) {
        auto robot = std::make_shared<ik::Autoplayer>();
        o.beforeStep = [robot](ik::Scene& s, float dt) { robot->Feed(s, dt); };
    }
    if (!input.empty()) {
        std::string error;
        std::optional<ik::InputScript> loaded = ik::InputScript::Open(input, error);
        if (!loaded) {
            ik::app::PrintError("--input: " + error);
            return 2;
        }
        auto script = std::make_shared<ik::InputScript>(std::move(*loaded));
        o.beforeStep = [script](ik::Scene& s, float dt) {
            script->Feed(s, dt);
            // Once the script has ended with the stick let go, the joystick is put away so that it does not
            // cover the hero in a screenshot.
            const double t = s.time().time;
            if (script->endTime() < 0.0 || t <= script->endTime() || script->endAxes() != ik::Vector2(0.0f)) return;
            if (auto* joystick = s.FindObjectOfType<ik::OnScreenJoystick>()) joystick->SetEnabled(false);
        };
    }
    if (!record.empty()) {
        auto recorder = std::make_shared<ik::InputRecorder>(record);
        if (!recorder->ok()) {
            ik::app::PrintError("--record: cannot write '" + record + "'");
            return 1;
        }
        o.afterStep = [recorder](ik::Scene& s) { recorder->Capture(s); };
    }
    ik::NavBake::SetFolder(ik::NavBake::DefaultFolder());
    std::string error;
    const int code = ik::PlayLoop::Run(o, error);
    if (code != 0) ik::app::PrintError(error);
    return code;
}

const ik::app::CommandRegistration kPlay{
    15, [](CLI::App& root) {
        auto o = std::make_shared<ik::PlayLoop::Options>();
        auto record = std::make_shared<std::string>();
        auto input = std::make_shared<std::string>();
        CLI::App* sub = root.add_subcommand("play", "Play a scene in a window");
        sub->add_option("--scene", o->scene, "Scene file (default: the first level)");
        sub->add_option("--data-dir", o->dataDir, "Folder of the saved-progress store");
        sub->add_option("--seed", o->seed, "Seed of the engine random generator")->capture_default_str();
        sub->add_option("--width", o->width, "Window width")->capture_default_str();
        sub->add_option("--height", o->height, "Window height")->capture_default_str();
        sub->add_option("--screenshot", o->screenshot, "Write a PNG of the last frame to this file and exit");
        sub->add_option("--frames", o->frames,
                        "Frames to run before the screenshot or exit (default 30 with --screenshot)");
        sub->add_option("--record", *record, "Write the session's stick and keys as an input script");
        sub->add_option("--input", *input, "Play this input script instead of live input");
        sub->add_option("--fps", o->fps, "Frame-rate cap, 0 for none (a screenshot is never capped)")
            ->capture_default_str();
        sub->add_flag("--overlay", o->overlay, "Show the frame-time overlay (F3) from the start");
        auto autoplay = std::make_shared<bool>(false);
        sub->add_flag("--autoplay", *autoplay, "Watch the player robot play instead of live input");
        sub->callback([o, record, input, autoplay] { ik::app::SetExitCode(Play(*o, *record, *input, *autoplay)); });
    }};

}  // namespace
