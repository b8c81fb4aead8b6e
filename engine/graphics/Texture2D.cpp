/*
 * Decodes, caches and edits RGBA pictures held in memory. LoadAsset resolves a path and goes
 * through LoadFile to LoadImage, keeping what succeeds in a cache. Successful changes to the
 * pixels raise the version.
 */
#include "engine/graphics/Texture2D.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Asset.h"

namespace ik {

// The pixel array is sized from the clamped members, not the arguments, so even a 0 x 0 request
// gets one pixel of four bytes.
Texture2D::Texture2D(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {}

// Decoders hand rows top first; the texture keeps them bottom first, as screen coordinates run upwards.
bool Texture2D::LoadImage(std::span<const std::uint8_t> encoded) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes the decoder deliver RGBA whatever the file holds, which the row arithmetic
    // below depends on.
    stbi_uc* data = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    // Leaves before any member has changed, so a failed decode keeps the old picture.
    if (!data) return false;
    _width = w;
    _height = h;
    _pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // In a picture of 3 rows, decoded row 0 lands in row 2 and row 2 in row 0.
        std::memcpy(&_pixels[static_cast<std::size_t>(h - 1 - y) * row], data + static_cast<std::size_t>(y) * row, row);
    }
    stbi_image_free(data);
    ++_version;
    return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = std::make_shared<Texture2D>();
    if (!texture->LoadImage(bytes)) return nullptr;
    texture->name = path;
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadAsset(std::string_view assetPath) {
    // Holds a reference to each loaded texture until the program ends. Callers share one object,
    // so a pixel changed through it changes for all of them.
    static std::unordered_map<std::string, std::shared_ptr<Texture2D>> cache;
    std::string key(assetPath);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto texture = LoadFile(Assets::Resolve(assetPath));
    // Failures are not cached: the next request tries the file again and logs again.
    if (!texture) {
        Log::Error("cannot read the picture '{}'", key);
        return nullptr;
    }
    // Replaces the resolved path set by LoadFile with the path the caller asked for.
    texture->name = key;
    cache[key] = texture;
    return texture;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    // Byte offset of the pixel: in a texture 4 wide, (1, 2) is pixel 9 and starts at byte 36.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
    return Color32{_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]}.ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
    Color32 c32 = Color32::From(c);
    _pixels[i] = c32.r;
    _pixels[i + 1] = c32.g;
    _pixels[i + 2] = c32.b;
    _pixels[i + 3] = c32.a;
    ++_version;
}

void Texture2D::SetPixels(std::span<const std::uint8_t> rgba) {
    // A wrong size is refused whole, so a partial picture is never written.
    if (rgba.size() != _pixels.size()) {
        Log::Error("SetPixels: {} bytes given for a {} x {} texture", rgba.size(), _width, _height);
        return;
    }
    std::copy(rgba.begin(), rgba.end(), _pixels.begin());
    ++_version;
}

}  // namespace ik
