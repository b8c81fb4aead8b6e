/*
 * Stores the colour and depth of off-screen targets and remembers which one is active. SetActive
 * keeps a plain pointer without owning the target, ClearActive works on it, and the destructor
 * withdraws it.
 */
#include "engine/graphics/RenderTexture.h"

#include <algorithm>

namespace ik {
namespace {
RenderTexture* g_active = nullptr;
}

// Depth is sized from the already clamped colour buffer, so both have the same pixel count. This
// relies on `_color` being declared before `_depth`.
RenderTexture::RenderTexture(int width, int height)
    : _color(std::max(1, width), std::max(1, height)),
      _depth(static_cast<std::size_t>(_color.width()) * static_cast<std::size_t>(_color.height()), 1.0f) {}

RenderTexture::~RenderTexture() {
    // A target that goes away stops being drawn into.
    if (g_active == this) g_active = nullptr;
}

float RenderTexture::GetDepth(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 1.0f;
    return _depth[static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)];
}

RenderTexture* RenderTexture::active() { return g_active; }

void RenderTexture::SetActive(RenderTexture* target) { g_active = target; }

void RenderTexture::ClearActive(bool clearDepth, bool clearColor, const Color& color) {
    RenderTexture* target = g_active;
    if (!target) return;
    if (clearDepth) std::fill(target->_depth.begin(), target->_depth.end(), 1.0f);
    if (clearColor) {
        Color32 c = Color32::From(color);
        // Four bytes per depth entry is exactly the size SetPixels demands; filling a buffer first
        // also means one version change instead of one per pixel.
        std::vector<std::uint8_t> rgba(target->_depth.size() * 4);
        for (std::size_t i = 0; i < target->_depth.size(); ++i) {
            rgba[i * 4 + 0] = c.r;
            rgba[i * 4 + 1] = c.g;
            rgba[i * 4 + 2] = c.b;
            rgba[i * 4 + 3] = c.a;
        }
        target->_color.SetPixels(rgba);
    }
}

}  // namespace ik
