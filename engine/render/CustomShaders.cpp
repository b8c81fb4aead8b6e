/*
 * Draws the "Clipping" and "MonoChrome" surfaces with one shared program that switches on the
 * uniform `uKind`, and passes masked surfaces to a separate pass. Init has to succeed first; until
 * then BeginCamera does nothing and Draw declines. BeginCamera loads the lights, ambient, fog and
 * eye once per camera, and Draw adds the values of each object, relying on uniforms staying in the
 * program between draws. Draw returns false when it has drawn nothing, which leaves the sub-mesh
 * to the caller.
 */
#include "engine/render/CustomShaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/render/ShaderCommon.h"

namespace ik {
namespace {

// The fragment shader tests `uKind` against these numbers as literals, so a change here must be
// made there too. Zero is kept for names that are neither.
constexpr int kClipping = 1;
constexpr int kMonoChrome = 2;

// `vMeshX` takes x before skinning and the model matrix, so the cut stays fixed to the mesh
// however it moves or bends. `uSkinned` and SkinMatrix are not declared here: the source must be
// composed with the skinning part ahead of it.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vMeshX;
void main() {
    vec4 position = vec4(aPosition, 1.0);
    vec3 normal = aNormal;
    if (uSkinned == 1) {
        mat4 skin = SkinMatrix();
        position = skin * position;
        normal = mat3(skin) * normal;
    }
    vMeshX = aPosition.x;
    vec4 world = uModel * position;
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * normal);
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// The cut comes before the depth-only exit, so the shadow map gets the same shape: with scale 2
// and offset 1, a fragment at x 3 gives 7 and is dropped when the centre is 8. Ambient runs from
// the ground colour at normal y -1 to the sky colour at 1. Light is summed in linear colour and
// converted to display values last. Fog follows the grey blend and so keeps its own colour; with a
// range of 10 to 30, distance 15 gives a quarter fog.
constexpr const char* kFragmentShader = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vMeshX;
uniform int uKind;
uniform int uDepthOnly;
uniform vec4 uColor;
uniform float uClipCentre;
uniform float uClipScale;
uniform float uClipOffset;
uniform float uTransition;
uniform vec3 uBlendColor;
uniform vec3 uAmbient;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform float uGloss;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

vec3 ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

void main() {
    if (uKind == 1 && vMeshX * uClipScale + uClipOffset < uClipCentre) discard;
    if (uDepthOnly == 1) {
        fragColor = vec4(1.0);
        return;
    }
    vec4 base = uColor * vColor;
    vec3 albedo = ToLinear(base.rgb);
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 diffuse = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d, shine;
        LightAt(i, vWorld, n, v, uGloss, d, shine);
        diffuse += d;
        highlight += shine;
    }
    vec3 lit = albedo * diffuse + highlight;
    if (uKind == 2) {
        float grey = dot(lit, vec3(0.2126, 0.7152, 0.0722));
        lit = mix(lit, vec3(grey) * ToLinear(uBlendColor), clamp(uTransition, 0.0, 1.0));
    }
    float dist = length(uCameraPosition - vWorld);
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        lit = mix(lit, ToLinear(uFogColor), f);
    }
    fragColor = vec4(ToDisplay(lit), base.a);
}
)";

int KindOf(std::string_view shader) {
    if (shader == "Clipping") return kClipping;
    if (shader == "MonoChrome") return kMonoChrome;
    return 0;
}

}  // namespace

bool CustomShaders::Handles(std::string_view shader) {
    return KindOf(shader) != 0 || shader == SphericalMaskPass::kShader;
}

bool CustomShaders::Init(std::string& error) {
    // The mask pass is built only if the shared program links, and both must succeed before
    // anything here draws.
    _ready = _program.Build(shader::Compose({shader::kVersion, shader::kSkinning, kVertexShader}),
                            shader::Compose({shader::kVersion, shader::kLighting, kFragmentShader}), error) &&
             _mask.Init(error);
    return _ready;
}

void CustomShaders::BeginCamera(const Scene& scene, const Matrix4x4& viewProjection, const Vector3& eye) {
    if (!_ready) return;
    // glUniform calls write to the current program, so it must be bound before the values below
    // are set.
    _program.Use();
    shader::SetLights(_program, scene, false, nullptr);
    shader::SetAmbient(_program);
    const RenderSettings& settings = RenderSettings::Current();
    const Color& fog = settings.fogColor;
    glUniform3f(_program.Location("uFogColor"), fog.r, fog.g, fog.b);
    // Without fog the end is set equal to the start, which fails the shader's `uFogRange.y >
    // uFogRange.x` test. That switches fog off without another uniform and avoids a division by
    // zero.
    glUniform2f(_program.Location("uFogRange"), settings.fogStartDistance,
                settings.fog() ? settings.fogEndDistance : settings.fogStartDistance);
    glUniform3f(_program.Location("uCameraPosition"), eye.x, eye.y, eye.z);
    glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
}

bool CustomShaders::Draw(const MeshRenderer& renderer, std::size_t slot, const Mesh& mesh, const Matrix4x4& model,
                         const Matrix4x4& viewProjection, bool depthOnly, unsigned mode, int count) {
    if (!_ready || mode == GL_LINES) return false;
    // The mask pass is offered colour draws only. In a depth-only draw its material reaches
    // KindOf, gets 0 and is declined.
    if (!depthOnly && _mask.Draw(renderer, slot, model, viewProjection, mode, count)) return true;
    const Material& m = renderer.RenderMaterial(static_cast<int>(slot));
    const int kind = KindOf(m.shader);
    if (kind == 0) return false;
    // Only the clipped surface looks different in the shadow map.
    if (depthOnly && kind != kClipping) return false;
    _program.Use();
    // Uploaded for every draw, because a depth-only draw may bring another matrix than the one
    // BeginCamera set.
    glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    shader::SetModel(_program, model, true);
    shader::SetSkin(_program, renderer, mesh, _bones);
    glUniform1i(_program.Location("uKind"), kind);
    glUniform1i(_program.Location("uDepthOnly"), depthOnly ? 1 : 0);
    Color c = m.color();
    const Color& tint = renderer.color();
    // Material and renderer colours multiply channel by channel, so 0.5 with a tint of 0.5 gives
    // 0.25; the shader then multiplies by the vertex colour.
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    glUniform4f(_program.Location("uColor"), c.r, c.g, c.b, c.a);
    glUniform1f(_program.Location("uGloss"), m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.15f);
    glUniform1f(_program.Location("uClipCentre"), m.GetVector("_ClippingCentre").x);
    // An unset scale has to become 1: with 0 the mesh's x would drop out of the cut, and the
    // surface would show or vanish as a whole.
    glUniform1f(_program.Location("uClipScale"), m.HasProperty("_ClipScale") ? m.GetFloat("_ClipScale") : 1.0f);
    glUniform1f(_program.Location("uClipOffset"), m.GetFloat("_ClipOffset"));
    glUniform1f(_program.Location("uTransition"), m.GetFloat("_TransitionValue"));
    const Color blend = m.HasProperty("_BlendColor") ? m.GetColor("_BlendColor") : Color::White();
    glUniform3f(_program.Location("uBlendColor"), blend.r, blend.g, blend.b);
    // Both sides are drawn, so the inside of a cut surface can be seen through the opening.
    // Culling is still off when this returns.
    glDisable(GL_CULL_FACE);
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    return true;
}

}  // namespace ik
