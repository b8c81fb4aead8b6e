/*
 * Owns a depth texture with a framebuffer around it and switches drawing into it and back. After a
 * successful Init, each shadow pass is Begin, the casters' draws, then End. Begin stores the
 * framebuffer that End restores, so passes cannot be nested. The depth test, depth function and
 * depth writes set by Begin stay in force after End.
 */
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

namespace ik {

ShadowMap::~ShadowMap() {
    // Zero means Init never created the object, so an unused map makes no OpenGL call here.
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_texture) glDeleteTextures(1, &_texture);
}

bool ShadowMap::Init(int resolution) {
    _resolution = resolution;
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering of a comparison gives each lookup four compared texels, blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of comparing a reference depth with the stored one, passing
    // where the reference is less or equal.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    // There is no colour attachment, and OpenGL 3.3 calls the framebuffer incomplete if a colour
    // buffer is still selected.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void ShadowMap::Begin() const {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _resolution, _resolution);
    // Clearing obeys the depth mask, so writes must be on first or the old depths would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
}

void ShadowMap::End(int width, int height) const {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
    // The viewport does not belong to a framebuffer, so rebinding alone would leave it at the
    // map's size.
    glViewport(0, 0, width, height);
}

}  // namespace ik
