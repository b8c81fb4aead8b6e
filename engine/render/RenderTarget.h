#pragma once
// An off-screen picture on the graphics card: a colour texture (8 bits per channel) and, when asked, a depth
// and stencil buffer, behind one framebuffer.
#include <cstdint>
#include <vector>

namespace ik {

/// A framebuffer with its colour texture.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)makes the target at this size; false when the driver refuses the framebuffer.
    bool Create(int width, int height, bool depth);
    int width() const { return _width; }
    int height() const { return _height; }
    bool hasDepth() const { return _depth != 0; }
    unsigned framebuffer() const { return _framebuffer; }
    unsigned texture() const { return _texture; }
    /// Makes it the target of drawing, over its whole size.
    void Bind() const;
    /// Replaces the colour with `rgba` (width x height x 4 bytes, bottom row first).
    void Upload(const std::uint8_t* rgba);
    /// The colour, bottom row first, 4 bytes a pixel.
    std::vector<std::uint8_t> ReadPixels() const;

private:
    void Free();
    unsigned _framebuffer = 0;
    unsigned _texture = 0;
    unsigned _depth = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace ik
