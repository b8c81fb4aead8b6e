#pragma once
// A picture in memory: 8-bit RGBA pixels, row 0 at the bottom. Decoding PNG and JPEG bytes happens here so
// that headless code can read sizes and pixels; the renderer uploads a texture when its version changes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/graphics/RenderUid.h"

namespace ik {

/// RGBA pixels with a width and a height.
class Texture2D {
public:
    /// A texture of the given size, every pixel transparent black.
    Texture2D(int width, int height);
    /// A 1 x 1 white texture.
    Texture2D() : Texture2D(1, 1) { SetPixel(0, 0, Color::White()); }

    int width() const { return _width; }
    int height() const { return _height; }
    /// Where the picture came from (a file path, or empty).
    std::string name;

    /// Replaces size and pixels with a decoded PNG or JPEG; false (texture unchanged) when the bytes are not
    /// a picture.
    bool LoadImage(std::span<const std::uint8_t> encoded);
    /// Reads and decodes a picture file; null when it cannot.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path);
    /// A picture file under the asset folder, decoded once and shared.
    static std::shared_ptr<Texture2D> LoadAsset(std::string_view assetPath);

    /// One pixel; (0, 0) is the bottom-left corner. Outside the picture: transparent black.
    Color GetPixel(int x, int y) const;
    /// Sets one pixel (ignored outside the picture).
    void SetPixel(int x, int y, const Color& c);
    /// The raw pixels, four bytes per pixel, bottom row first.
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    /// Replaces every pixel (the span must hold width x height x 4 bytes, bottom row first).
    void SetPixels(std::span<const std::uint8_t> rgba);

    /// A number no other texture of this run has; the renderer keys its uploads by it.
    std::uint64_t uid() const { return _uid.value; }
    /// Counts changes, for the renderer.
    std::uint64_t version() const { return _version; }

private:
    int _width = 1;
    int _height = 1;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
    RenderUid _uid;
};

}  // namespace ik
