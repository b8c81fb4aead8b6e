#pragma once
// Draws the interface with Dear ImGui's draw lists: every root canvas in draw order, each element's triangles
// (images, fills, shapes) mapped from its rectangle to the screen through its canvas (overlays directly,
// camera and world canvases through their camera), texts with the loaded font at their projected size, masks
// as clip rectangles, and the on-screen joysticks on top.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/render/GpuTextureCache.h"

struct ImFont;

namespace ik {

class Scene;

/// The interface pass of the renderer.
class UiRenderer {
public:
    /// Draws the scene's canvases and joysticks for a picture of `size` pixels. Call inside an ImGui frame.
    void Render(Scene& scene, const Vector2& size, std::uint64_t frame, GpuTextureCache& textures, ImFont* font);
    /// Elements drawn last frame.
    int elementCount() const { return _elements; }

private:
    int _elements = 0;
};

}  // namespace ik
