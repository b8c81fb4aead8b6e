/*
 * Drives one window's frame: lays out the interface, draws the 3D scene, with image effects when
 * they are active, then builds and draws an ImGui frame on top. Init has to succeed before a
 * drawing RenderFrame, because it creates the context and font the interface pass needs. That font
 * also measures text for Text, so measured and drawn sizes share one source.
 */
#include "engine/render/Renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cfloat>
#include <chrono>
#include <filesystem>

#include "engine/platform/Window.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace ik {
namespace {
Renderer* g_current = nullptr;

// Texts are drawn with a scalable font when one can be found; the bitmap font built into ImGui is the
// fallback. The atlas is made at a large size so that big labels stay sharp.
ImFont* LoadFont() {
    ImGuiIO& io = ImGui::GetIO();
    const std::string candidates[] = {Assets::Resolve("fonts/ui.ttf"),
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/TTF/DejaVuSans.ttf"};
    for (const std::string& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 2;
        // Latin-1 and Latin Extended-A: the letters of the translated texts (Turkish among them).
        static const ImWchar kLatin[] = {0x0020, 0x017F, 0};
        // The atlas keeps only a pointer to the glyph ranges until it is built in Init, so the
        // array must be static. A null result moves on to the next candidate.
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), 48.0f, &config, kLatin)) return f;
    }
    return io.Fonts->AddFontDefault();
}
}  // namespace

Renderer* Renderer::Current() { return g_current; }

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    // The measurer captures a font that the ImGui context owns, so it is withdrawn before the
    // context goes.
    Text::SetMeasurer({});
    if (_imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
}

bool Renderer::Init(std::string& error) {
    // The version comes as major times ten plus minor: 33 is 3.3, and 21 would be reported as
    // "2.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    if (!_scene.Init(error) || !_effects.Init(error)) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(_window.handle(), _window.glContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "cannot start the interface library's window and OpenGL back ends";
        ImGui::DestroyContext();
        return false;
    }
    _imgui = true;
    _font = LoadFont();
    // Built now because measuring needs glyph widths, and layout can ask for them before the first
    // ImGui frame.
    io.Fonts->Build();
    ImFont* font = _font;
    Text::SetMeasurer([font](std::string_view text, float size) {
        // No width limit and no wrapping; the explicit end is needed because a string_view need
        // not be null-terminated.
        const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
        return Vector2(s.x, s.y);
    });
    g_current = this;
    return true;
}

void Renderer::RenderFrame(Scene& scene) {
    // Undrawn frames count too, so the software shadow map is not reused across a gap: drawn at 7
    // and skipped at 8, frame 9 is not 7 + 1.
    ++_frame;
    _debugDraw.ReadKeys();
    const Vector2 size = _window.drawableSize();
    // Late updates may have moved interface elements; place them before drawing.
    UiLayout::Run(scene);
    _glSeconds = 0.0;
    if (!_drawing) {
        _rendered = true;
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const bool effects = _effects.Begin(scene, size);
    _scene.Render(scene, size, _frame, _meshes, _textures);
    // Closed before ImGui draws, which keeps the interface out of the image effects.
    if (effects) _effects.End();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    _ui.Render(scene, size, _frame, _textures, _font);
    _debugDraw.Draw(scene, size);
    _overlay.Draw(_scene.stats(), _ui.elementCount());
    ImGui::Render();
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    _meshes.Collect(_frame);
    _textures.Collect(_frame);
    _glSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    _rendered = true;
}

void Renderer::RenderEmpty() {
    const Vector2 size = _window.drawableSize();
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool Renderer::TakeRendered() {
    const bool r = _rendered;
    // Reading clears the flag, so several frames between two calls yield a single true.
    _rendered = false;
    return r;
}

}  // namespace ik
