#include "engine/render/CustomShaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

constexpr int kMaxLights = 4;
constexpr int kClipping = 1;
constexpr int kMonoChrome = 2;

Vector3 Linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aBoneIndices;
layout(location = 5) in vec4 aBoneWeights;
uniform mat4 uModel;
uniform int uSkinned;
uniform mat4 uBones[64];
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
        mat4 skin = uBones[int(aBoneIndices.x)] * aBoneWeights.x + uBones[int(aBoneIndices.y)] * aBoneWeights.y +
                    uBones[int(aBoneIndices.z)] * aBoneWeights.z + uBones[int(aBoneIndices.w)] * aBoneWeights.w;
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

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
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
uniform int uLightCount;
uniform vec4 uLightVector[4];
uniform vec3 uLightColor[4];
uniform float uLightRange[4];
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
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
        vec3 l;
        float fade = 1.0;
        if (uLightVector[i].w == 0.0) {
            l = -normalize(uLightVector[i].xyz);
        } else {
            vec3 d = uLightVector[i].xyz - vWorld;
            float dl = length(d);
            l = d / max(dl, 1e-4);
            fade = clamp(1.0 - dl / max(uLightRange[i], 1e-4), 0.0, 1.0);
            fade *= fade;
        }
        float ndl = max(dot(n, l), 0.0);
        diffuse += uLightColor[i] * ndl * fade;
        if (ndl > 0.0) {
            vec3 h = normalize(l + v);
            highlight += uLightColor[i] * pow(max(dot(n, h), 0.0), 8.0 + uGloss * 56.0) * uGloss * fade;
        }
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
    _ready = _program.Build(kVertexShader, kFragmentShader, error) && _mask.Init(error);
    return _ready;
}

void CustomShaders::BeginCamera(const Scene& scene, const Matrix4x4& viewProjection, const Vector3& eye) {
    if (!_ready) return;
    _program.Use();
    Vector4 vectors[kMaxLights];
    Vector3 colors[kMaxLights];
    float ranges[kMaxLights];
    int count = 0;
    for (Light* l : Light::enabledLights()) {
        if (l->scene() != &scene || count == kMaxLights) continue;
        colors[count] = Linear(l->color()) * l->intensity();
        vectors[count] = l->type() == LightType::Directional ? Vector4(l->transform().forward(), 0.0f)
                                                             : Vector4(l->transform().position(), 1.0f);
        ranges[count] = l->range();
        ++count;
    }
    glUniform1i(_program.Location("uLightCount"), count);
    if (count > 0) {
        glUniform4fv(_program.Location("uLightVector"), count, glm::value_ptr(vectors[0]));
        glUniform3fv(_program.Location("uLightColor"), count, glm::value_ptr(colors[0]));
        glUniform1fv(_program.Location("uLightRange"), count, ranges);
    }
    const RenderSettings& settings = RenderSettings::Current();
    const Vector3 sky = Linear(settings.ambientLight), ground = Linear(settings.ambientGroundLight);
    glUniform3f(_program.Location("uAmbient"), sky.x, sky.y, sky.z);
    glUniform3f(_program.Location("uAmbientGround"), ground.x, ground.y, ground.z);
    const Color& fog = settings.fogColor;
    glUniform3f(_program.Location("uFogColor"), fog.r, fog.g, fog.b);
    glUniform2f(_program.Location("uFogRange"), settings.fogStartDistance,
                settings.fog() ? settings.fogEndDistance : settings.fogStartDistance);
    glUniform3f(_program.Location("uCameraPosition"), eye.x, eye.y, eye.z);
    glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
}

bool CustomShaders::Draw(const MeshRenderer& renderer, std::size_t slot, const Mesh& mesh, const Matrix4x4& model,
                         const Matrix4x4& viewProjection, bool depthOnly, unsigned mode, int count) {
    if (!_ready || mode == GL_LINES) return false;
    if (!depthOnly && _mask.Draw(renderer, slot, model, viewProjection, mode, count)) return true;
    const Material& m = renderer.RenderMaterial(static_cast<int>(slot));
    const int kind = KindOf(m.shader);
    if (kind == 0) return false;
    // Only the clipped surface looks different in the shadow map.
    if (depthOnly && kind != kClipping) return false;
    _program.Use();
    glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(_program.Location("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(_program.Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    const bool skin = skinned && mesh.boneIndices().size() == mesh.vertices().size() && !skinned->bones().empty();
    if (skin) {
        _bones = skinned->SkinMatrices();
        _bones.resize(SkinnedMeshRenderer::kMaxBones, Matrix4x4(1.0f));
        glUniformMatrix4fv(_program.Location("uBones"), SkinnedMeshRenderer::kMaxBones, GL_FALSE,
                           glm::value_ptr(_bones[0]));
    }
    glUniform1i(_program.Location("uSkinned"), skin ? 1 : 0);
    glUniform1i(_program.Location("uKind"), kind);
    glUniform1i(_program.Location("uDepthOnly"), depthOnly ? 1 : 0);
    Color c = m.color();
    const Color& tint = renderer.color();
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    glUniform4f(_program.Location("uColor"), c.r, c.g, c.b, c.a);
    glUniform1f(_program.Location("uGloss"), m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.15f);
    glUniform1f(_program.Location("uClipCentre"), m.GetVector("_ClippingCentre").x);
    glUniform1f(_program.Location("uClipScale"), m.HasProperty("_ClipScale") ? m.GetFloat("_ClipScale") : 1.0f);
    glUniform1f(_program.Location("uClipOffset"), m.GetFloat("_ClipOffset"));
    glUniform1f(_program.Location("uTransition"), m.GetFloat("_TransitionValue"));
    const Color blend = m.HasProperty("_BlendColor") ? m.GetColor("_BlendColor") : Color::White();
    glUniform3f(_program.Location("uBlendColor"), blend.r, blend.g, blend.b);
    glDisable(GL_CULL_FACE);
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    return true;
}

}  // namespace ik
