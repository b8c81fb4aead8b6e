/*
 * Runs image effects between an off-screen drawing of the scene and the screen. Begin gathers the
 * effects, borrows a picture from the pool and binds it; the scene is then drawn, and End passes
 * the picture from effect to effect before copying the last one to the framebuffer that Begin
 * noted. Effects call back into GetTemporary, Blit and ReleaseTemporary while End runs, so they
 * share the same pool of slots. Init must have succeeded before anything is drawn.
 */
#include "engine/render/ImageEffectChain.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

// A triangle that covers the whole target, made from the vertex number alone.
constexpr const char* kQuadVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Same size: each pixel copied as it is; another size: sampled.
constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uSourceSize;
uniform vec2 uDestinationSize;
out vec4 fragColor;
void main() {
    if (uSourceSize == uDestinationSize) {
        fragColor = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0);
    } else {
        fragColor = texture(uSource, vUv);
    }
}
)";

// One direction of a nine-tap Gaussian; the taps lie _BlurSize texels apart.
constexpr const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uDirection;
uniform float _BlurSize;
out vec4 fragColor;
void main() {
    const float weights[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
    vec2 step = uDirection * _BlurSize;
    vec4 sum = texture(uSource, vUv) * weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(uSource, vUv + step * float(i)) * weights[i];
        sum += texture(uSource, vUv - step * float(i)) * weights[i];
    }
    fragColor = sum;
}
)";

}  // namespace

ImageEffectChain::~ImageEffectChain() {
    if (_vertexArray) glDeleteVertexArrays(1, &_vertexArray);
}

bool ImageEffectChain::Init(std::string& error) {
    if (!_copy.Build(kQuadVertex, kCopyFragment, error)) return false;
    if (!_blur.Build(kQuadVertex, kBlurFragment, error)) return false;
    glGenVertexArrays(1, &_vertexArray);
    return true;
}

// Ids start at 1, so id 0 stands for no picture. Its index wraps to a huge number, but the id test
// rejects it before the slot is read.
RenderTarget* ImageEffectChain::Find(RenderImage image) const {
    const auto index = static_cast<std::size_t>(image.id - 1);
    if (image.id <= 0 || index >= _slots.size() || !_slots[index].target) return nullptr;
    return _slots[index].target.get();
}

int ImageEffectChain::Width(RenderImage image) const {
    const RenderTarget* t = Find(image);
    return t ? t->width() : 0;
}

int ImageEffectChain::Height(RenderImage image) const {
    const RenderTarget* t = Find(image);
    return t ? t->height() : 0;
}

// Reuses the first free slot whose size and depth setting match exactly, otherwise adds one. A
// reused picture still holds its old pixels, so the caller must overwrite or clear it.
RenderImage ImageEffectChain::GetTemporary(int width, int height, int depthBits) {
    const bool depth = depthBits > 0;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        if (s.inUse || !s.target || s.target->width() != width || s.target->height() != height ||
            s.target->hasDepth() != depth)
            continue;
        s.inUse = true;
        return RenderImage{static_cast<int>(i) + 1};
    }
    auto target = std::make_unique<RenderTarget>();
    if (!target->Create(width, height, depth)) return {};
    _slots.push_back({std::move(target), true});
    // The new slot is the last one, so the list's size is its index plus one: the first picture
    // ever made gets id 1.
    return RenderImage{static_cast<int>(_slots.size())};
}

// Only marks the slot as free. The target stays for the next request, and slots are never erased,
// because ids are positions in the list.
void ImageEffectChain::ReleaseTemporary(RenderImage image) {
    const auto index = static_cast<std::size_t>(image.id - 1);
    if (image.id > 0 && index < _slots.size()) _slots[index].inUse = false;
}

RenderImage ImageEffectChain::CreateImage(int width, int height, const std::uint8_t* rgba) {
    const RenderImage image = GetTemporary(width, height, 0);
    if (RenderTarget* t = Find(image)) t->Upload(rgba);
    return image;
}

std::vector<std::uint8_t> ImageEffectChain::ReadImage(RenderImage image) const {
    const RenderTarget* t = Find(image);
    return t ? t->ReadPixels() : std::vector<std::uint8_t>{};
}

void ImageEffectChain::DrawQuad(unsigned sourceTexture, const Vector2& sourceSize, const Vector2& destinationSize,
                                const Material* material, int pass) {
    // The scene's drawing may leave any of these set, and each could drop or mix pixels of the
    // covering triangle.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GlProgram* program = &_copy;
    // Only the blur has a program of its own. A material naming another shader gets the plain
    // copy, with one warning for the life of the chain rather than one for each draw.
    if (material && material->shader == "GaussianBlur") {
        program = &_blur;
    } else if (material && !_reportedUnknownShader) {
        _reportedUnknownShader = true;
        Log::Warning("image effect shader \"{}\" is not one of the renderer's; the picture is copied",
                     material->shader);
    }
    program->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glUniform1i(program->Location("uSource"), 0);
    if (program == &_blur) {
        // One texel in texture coordinates: for a source 540 wide, pass 0 steps 1/540 across. Any
        // other pass steps down.
        const Vector2 direction = pass == 0 ? Vector2(1.0f / sourceSize.x, 0.0f) : Vector2(0.0f, 1.0f / sourceSize.y);
        glUniform2f(program->Location("uDirection"), direction.x, direction.y);
        glUniform1f(program->Location("_BlurSize"),
                    material->HasProperty("_BlurSize") ? material->GetFloat("_BlurSize") : 1.0f);
    } else {
        glUniform2f(program->Location("uSourceSize"), sourceSize.x, sourceSize.y);
        glUniform2f(program->Location("uDestinationSize"), destinationSize.x, destinationSize.y);
    }
    // The corners come from gl_VertexID, so the array holds no attributes, but a core profile
    // draws nothing unless a vertex array is bound.
    glBindVertexArray(_vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

void ImageEffectChain::Blit(RenderImage source, RenderImage destination, const Material* material, int pass) {
    RenderTarget* from = Find(source);
    RenderTarget* to = Find(destination);
    // Sampling a texture while drawing into it is undefined in OpenGL, so a blit onto itself does
    // nothing, as does one with an unknown id.
    if (!from || !to || from == to) return;
    to->Bind();
    DrawQuad(from->texture(), {static_cast<float>(from->width()), static_cast<float>(from->height())},
             {static_cast<float>(to->width()), static_cast<float>(to->height())}, material, pass);
}

bool ImageEffectChain::Begin(Scene& scene, const Vector2& size) {
    _effects.clear();
    for (ImageEffect* e : ImageEffect::enabledEffects()) {
        if (e->scene() != &scene) continue;
        const Camera* camera = e->GetComponent<Camera>();
        if (camera && camera->isActiveAndEnabled()) _effects.push_back(e);
    }
    // Nothing has been bound yet, so drawing goes on to the current framebuffer, and End returns
    // at once on the empty list.
    if (_effects.empty()) return false;
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    _scenePicture = GetTemporary(w, h, 24);
    RenderTarget* picture = Find(_scenePicture);
    if (!picture) {
        _effects.clear();
        return false;
    }
    // Must be read before the picture is bound, or End would draw to the picture instead of the
    // screen. Making a new target above does not disturb it, since RenderTarget::Create restores
    // the binding.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_screenFramebuffer);
    picture->Bind();
    return true;
}

void ImageEffectChain::End() {
    if (_effects.empty()) return;
    RenderImage current = _scenePicture;
    const int w = Width(current), h = Height(current);
    for (ImageEffect* effect : _effects) {
        // Taken while the current picture is still in use, so the two always differ. With three
        // effects that keep no scratch pictures, the scene picture goes to B, B to C, and C back
        // to B, free again by then. The scene picture itself is not picked here, because it has a
        // depth buffer.
        const RenderImage next = GetTemporary(w, h, 0);
        // Without a further picture the remaining effects are skipped, and the last finished one
        // is still shown.
        if (!next) break;
        effect->OnRenderImage(*this, current, next);
        ReleaseTemporary(current);
        current = next;
    }
    // Blit leaves its destination bound with that picture's viewport, so both are set again before
    // the final draw.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_screenFramebuffer));
    glViewport(0, 0, w, h);
    if (const RenderTarget* result = Find(current)) {
        const Vector2 s(static_cast<float>(w), static_cast<float>(h));
        DrawQuad(result->texture(), s, s, nullptr, 0);
    }
    ReleaseTemporary(current);
    _effects.clear();
}

}  // namespace ik
