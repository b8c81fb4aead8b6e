/*
 * Keeps one OpenGL texture for each picture uid. Get makes the texture, uploads the pixels when
 * the stored version differs from the picture's, and stamps the entry with the frame; Collect
 * later deletes entries whose stamp is too old.
 */
#include "engine/render/GpuTextureCache.h"

#include <epoxy/gl.h>

namespace ik {

GpuTextureCache::~GpuTextureCache() {
    for (auto& [uid, e] : _entries) glDeleteTextures(1, &e.name);
}

// Rows go up bottom first, as the texture keeps them, so texture coordinate (0, 0) is the picture's
// lower-left corner.
unsigned GpuTextureCache::Get(const Texture2D& texture, std::uint64_t frame) {
    Entry& e = _entries[texture.uid()];
    if (e.name == 0) {
        glGenTextures(1, &e.name);
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (e.version != texture.version()) {
        glBindTexture(GL_TEXTURE_2D, e.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels().data());
        e.version = texture.version();
    }
    e.lastFrame = frame;
    return e.name;
}

void GpuTextureCache::Collect(std::uint64_t frame, std::uint64_t idleFrames) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        // The idle span is added to the older frame, since subtracting it from an unsigned frame
        // number would wrap in the first frames. With 120 idle frames, an entry last used in frame
        // 10 stays through frame 130 and goes at 131.
        if (frame > it->second.lastFrame + idleFrames) {
            glDeleteTextures(1, &it->second.name);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ik
