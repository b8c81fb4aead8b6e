#include "engine/render/PlayLoop.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlAudioOutput.h"
#include "engine/platform/SdlDevice.h"
#include "engine/platform/Window.h"
#include "engine/render/AppLifecycle.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"

namespace ik {
namespace {
std::string RendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "(unknown)";
}
}  // namespace

int PlayLoop::Run(const Options& o, std::string& error) {
    Random::InitState(o.seed);
    if (!o.dataDir.empty()) {
        const std::filesystem::path folder = DataFolder::Resolve(o.dataDir);
        PlayerPrefs::SetDefault(PlayerPrefs::Open(folder));
    }
    const bool capture = !o.screenshot.empty();
    const int frameLimit = o.frames > 0 ? o.frames : (capture ? 30 : 0);

    Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.vsync = !capture;
    // Mesa's drivers hand the OpenGL calls to a thread of their own, so that the game thread does not wait for
    // the driver's work (a software renderer transforms every vertex there); a value already set is kept.
    setenv("mesa_glthread", "true", 0);
    std::unique_ptr<Window> window = Window::Open(wo, error);
    if (!window) return 1;
    // Multisampling multiplies a software rasteriser's work per pixel: there the window opens without it.
    if (window->samples() > 1 && SceneRenderer::IsSoftwareRenderer()) {
        window.reset();
        wo.samples = 0;
        window = Window::Open(wo, error);
        if (!window) return 1;
    }
    Log::Info("play: OpenGL renderer {}, {} samples per pixel", RendererName(), window->samples());
    DeviceFacts::ApplyScreen(*window);
    const SdlDevice device;
    auto renderer = std::make_unique<Renderer>(*window);
    if (!renderer->Init(error)) return 1;

    std::unique_ptr<SdlAudioOutput> opened = SdlAudioOutput::Open();
    SdlAudioOutput* sound = opened.get();
    std::unique_ptr<AudioOutput> previousOutput;
    if (opened) previousOutput = AudioOutput::Install(std::move(opened));

    EventPump pump(*window);
    pump.onEvent = [](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); };
    SceneManager::SetOnLoaded([](Scene& s) { s.System<RenderSystem>(); });
    LoadResult loaded = SceneManager::LoadScene(o.scene);
    int code = 0;
    if (!loaded.ok()) {
        error = "the scene did not load";
        for (const auto& e : loaded.errors) error += "\n" + e;
        code = 1;
    }

    AppLifecycle lifecycle(sound);
    // A screenshot runs its frames as fast as it can; play keeps to the frame rate.
    FramePacer pacer(capture ? 0.0 : o.fps, wo.vsync);
    auto last = std::chrono::steady_clock::now();
    const auto started = last;
    double workSeconds = 0.0, glSeconds = 0.0, swapSeconds = 0.0;
    int shownFrames = 0;
    bool savesFailing = false;
    for (int frame = 0; code == 0; ++frame) {
        const auto frameStart = std::chrono::steady_clock::now();
        const EventPump::Result events = pump.Pump();
        if (events.resized) DeviceFacts::ApplyScreen(*window);
        if (events.pauseChanged) lifecycle.SetPaused(events.paused);
        if (events.quit || Device::quitRequested()) break;
        if (Input::GetKeyDown(KeyCode::F3)) renderer->overlay().visible = !renderer->overlay().visible;
        if (frame == 0 && o.overlay) renderer->overlay().visible = true;

        const auto now = std::chrono::steady_clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        // A long stall (a dragged window, a breakpoint) is not replayed as one huge step.
        const float dt = capture ? 1.0f / 60.0f : std::clamp(real, 0.0f, 0.1f);
        if (o.beforeStep && SceneManager::Active()) o.beforeStep(*SceneManager::Active(), dt);
        // A screenshot draws only its last frame; the ones before are stepped but never seen.
        renderer->SetDrawing(!capture || frame + 1 >= frameLimit);
        SceneManager::Tick(dt);
        if (o.afterStep && SceneManager::Active()) o.afterStep(*SceneManager::Active());
        if (!renderer->TakeRendered()) renderer->RenderEmpty();
        renderer->overlay().AddFrame(real);
        // The player is told when progress is not reaching the disk (a full disk): the title says so.
        if (const bool failing = PlayerPrefs::Default().SaveFailing(); failing != savesFailing) {
            savesFailing = failing;
            SDL_SetWindowTitle(window->handle(), failing ? "ironkeep - progress is NOT being saved" : "ironkeep");
        }

        if (frameLimit > 0 && frame + 1 >= frameLimit) {
            if (capture) {
                const Vector2 size = window->drawableSize();
                const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
                if (!Screenshot::WritePng(o.screenshot, w, h, Screenshot::ReadBackBuffer(w, h), error)) code = 1;
            }
            break;
        }
        const auto swapStart = std::chrono::steady_clock::now();
        window->Swap();
        const auto shown = std::chrono::steady_clock::now();
        // The game's own work is the frame less the time spent in OpenGL: the draws handed over and the swap,
        // where a software renderer's threads finish the picture.
        const double swap = std::chrono::duration<double>(shown - swapStart).count();
        const double gl = renderer->glSeconds() + swap;
        swapSeconds += swap;
        const double game = std::max(std::chrono::duration<double>(shown - frameStart).count() - gl, 0.0);
        renderer->overlay().AddWork(static_cast<float>(game), static_cast<float>(gl));
        workSeconds += game;
        glSeconds += gl;
        ++shownFrames;
        FramePacer::WaitUntil(pacer.FrameShown(shown));
    }

    // How the session ran, for comparing frame pacing and cost from the command line.
    if (shownFrames > 0) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        Log::Info(
            "play: {} frames in {:.1f} s ({:.1f} per second), the game thread worked {:.2f} ms a frame and spent "
            "{:.2f} ms a frame in OpenGL ({:.2f} of them in the swap)",
            shownFrames, seconds, shownFrames / std::max(seconds, 1e-9), workSeconds * 1000.0 / shownFrames,
            glSeconds * 1000.0 / shownFrames, swapSeconds * 1000.0 / shownFrames);
    }
    lifecycle.SetPaused(true);
    SceneManager::Unload();
    SceneManager::SetOnLoaded({});
    renderer.reset();
    if (sound) AudioOutput::Install(std::move(previousOutput));
    window.reset();
    return code;
}

}  // namespace ik
