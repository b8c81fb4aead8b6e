#pragma once
// The windowed build's renderer: owns the OpenGL objects and the ImGui context of one window and draws a
// scene's frame (3D, interface, the frame-time overlay) when the scene reaches its render phase.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/DebugDrawLayer.h"
#include "engine/render/FrameTimeOverlay.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/GpuTextureCache.h"
#include "engine/render/ImageEffectChain.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"

struct ImFont;

namespace ik {

class Scene;
class Window;

/// Draws frames into a window.
class Renderer {
public:
    /// The renderer scenes draw with (set while one is initialised), or null.
    static Renderer* Current();

    explicit Renderer(Window& window) : _window(window) {}
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Sets up OpenGL state, the shader and ImGui; false with a reason when the driver is not up to it.
    bool Init(std::string& error);
    /// Draws the scene's frame into the back buffer.
    void RenderFrame(Scene& scene);
    /// Clears the back buffer (a frame without a scene to draw).
    void RenderEmpty();
    /// True once per frame drawn: whether RenderFrame ran since the last call.
    bool TakeRendered();
    /// Whether RenderFrame draws (on by default). Off, it still lays the interface out, so a frame that
    /// nobody sees costs only the scene's step.
    void SetDrawing(bool on) { _drawing = on; }

    /// Seconds the last RenderFrame spent issuing OpenGL calls (the scene pass and the interface), apart from
    /// laying the interface out.
    double glSeconds() const { return _glSeconds; }
    /// True when the window's OpenGL context draws on the processor.
    bool software() const { return _scene.software(); }

    /// The frame-time overlay (F3).
    FrameTimeOverlay& overlay() { return _overlay; }
    /// The debug-draw layer (F4).
    DebugDrawLayer& debugDraw() { return _debugDraw; }
    /// The cameras' image effects.
    ImageEffectChain& imageEffects() { return _effects; }
    /// The font texts are drawn with.
    ImFont* font() const { return _font; }
    /// What the scene pass drew last frame.
    const SceneRenderer::Stats& stats() const { return _scene.stats(); }

private:
    Window& _window;
    SceneRenderer _scene;
    UiRenderer _ui;
    GpuMeshCache _meshes;
    GpuTextureCache _textures;
    FrameTimeOverlay _overlay;
    ImageEffectChain _effects;
    DebugDrawLayer _debugDraw;
    ImFont* _font = nullptr;
    std::uint64_t _frame = 0;
    bool _imgui = false;
    bool _rendered = false;
    bool _drawing = true;
    double _glSeconds = 0.0;
};

}  // namespace ik
