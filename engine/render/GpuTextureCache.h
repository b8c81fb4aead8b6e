#pragma once
// Textures on the graphics card, uploaded on first use and again when their pixels change.
#include <cstdint>
#include <unordered_map>

#include "engine/graphics/Texture2D.h"

namespace ik {

/// OpenGL textures of the pictures drawn.
class GpuTextureCache {
public:
    GpuTextureCache() = default;
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    /// The texture's OpenGL name, uploaded if needed; `frame` marks it as in use.
    unsigned Get(const Texture2D& texture, std::uint64_t frame);
    /// Frees textures last used more than `idleFrames` frames before `frame`.
    void Collect(std::uint64_t frame, std::uint64_t idleFrames = 120);

private:
    struct Entry {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<std::uint64_t, Entry> _entries;
};

}  // namespace ik
