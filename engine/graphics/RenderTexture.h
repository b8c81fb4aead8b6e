#pragma once
// A picture drawn into instead of the screen: a colour buffer and a depth buffer, and the one target that
// clears and draws go to (none: the screen).
#include <vector>

#include "engine/core/Color.h"
#include "engine/graphics/Texture2D.h"

namespace ik {

/// An off-screen render target.
class RenderTexture {
public:
    /// A target of the given size, colour transparent black and depth 1 (the far plane).
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return _color.width(); }
    int height() const { return _color.height(); }
    /// The colour buffer.
    const Texture2D& color() const { return _color; }
    /// Depth at a pixel in 0..1 (1 outside the picture).
    float GetDepth(int x, int y) const;

    /// The target draws and clears go to; null for the screen.
    static RenderTexture* active();
    /// Makes `target` (or the screen, for null) the active target.
    static void SetActive(RenderTexture* target);
    /// Clears the active target's depth (to 1) and/or colour (to `color`); the screen is cleared by the
    /// renderer at the start of each frame, so clearing it here does nothing.
    static void ClearActive(bool clearDepth, bool clearColor, const Color& color);

private:
    Texture2D _color;
    std::vector<float> _depth;
};

}  // namespace ik
