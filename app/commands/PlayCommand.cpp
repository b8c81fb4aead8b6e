// ironkeep play: the windowed game. Opens a window on a scene (the showcase unless one is given) and plays
// it; with --screenshot it writes a PNG after --frames frames and exits.
#include <filesystem>
#include <memory>

#include "app/Command.h"
#include "app/GameSetup.h"
#include "engine/input/InputComponents.h"
#include "engine/render/PlayLoop.h"
#include "engine/scene/Asset.h"
#include "engine/ui/UiComponents.h"

namespace {

// The renderer's own check scene, until the levels are ready to be played in a window.
constexpr const char* kDefaultPlayScene = "scenes/showcase.scene.json";

int Play(ik::PlayLoop::Options o) {
    ik::app::RegisterAllComponents();
    ik::RegisterUiComponents();
    ik::RegisterInputComponents();
    if (o.scene.empty()) o.scene = kDefaultPlayScene;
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
    std::string error;
    const int code = ik::PlayLoop::Run(o, error);
    if (code != 0) ik::app::PrintError(error);
    return code;
}

const ik::app::CommandRegistration kPlay{
    15, [](CLI::App& root) {
        auto o = std::make_shared<ik::PlayLoop::Options>();
        CLI::App* sub = root.add_subcommand("play", "Play a scene in a window");
        sub->add_option("--scene", o->scene, std::string("Scene file (default: ") + kDefaultPlayScene + ")");
        sub->add_option("--data-dir", o->dataDir, "Folder of the saved-progress store");
        sub->add_option("--seed", o->seed, "Seed of the engine random generator")->capture_default_str();
        sub->add_option("--width", o->width, "Window width")->capture_default_str();
        sub->add_option("--height", o->height, "Window height")->capture_default_str();
        sub->add_option("--screenshot", o->screenshot, "Write a PNG of the last frame to this file and exit");
        sub->add_option("--frames", o->frames,
                        "Frames to run before the screenshot or exit (default 30 with --screenshot)");
        sub->set_version_flag("--version", std::string("ironkeep ") + IRONKEEP_VERSION);
        sub->callback([o] { ik::app::SetExitCode(Play(*o)); });
    }};

}  // namespace
