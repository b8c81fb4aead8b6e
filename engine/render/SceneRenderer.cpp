#include "engine/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshOutline.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/ShadowFrustum.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/render/ShaderCommon.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

// The sun's shadow map: a software rasteriser shades every pixel on the processor, so it gets a smaller map
// read once per pixel; a graphics card gets the larger map read four times (softer edges).
constexpr int kShadowResolution = 1024;
constexpr int kSoftwareShadowResolution = 512;
// Casters this far towards the sun beyond the shadowed view still throw their shadow into it.
constexpr float kShadowCasterReach = 60.0f;

// One program serves every surface: lit or flat, with or without a picture, round particles, and outline rims
// pushed out along the screen-space normal by a number of pixels. Light is worked out per vertex (the models are
// low-poly with flat faces, so a face's corners agree): the vertex stage hands over the light that reaches the
// surface unshadowed and the sun's share apart, and the fragment stage only looks the sun up in the shadow map,
// adds fog and encodes for the display.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform float uOutline;
uniform vec2 uViewport;
uniform vec4 uColor;
uniform int uVertexColors;
uniform int uLit;
uniform int uHasTexture;
uniform vec3 uAmbient;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uGloss;
uniform int uShadowLight;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
out vec2 vUv;
out vec4 vColor;
out vec3 vSun;
out vec4 vShadow;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    vec3 normal = aNormal;
    if (uSkinned == 1) {
        mat4 skin = SkinMatrix();
        position = skin * position;
        normal = mat3(skin) * normal;
    }
    vec4 world = uModel * position;
    vec3 n = normalize(uNormalMatrix * normal);
    vUv = aUv;
    // Outlines and silhouettes are one flat colour: the model's own vertex colours are left out.
    vec4 base = uVertexColors == 1 ? uColor * aColor : uColor;
    vec3 albedo = ToLinear(base.rgb);
    // The colour the surface has without the sun, and the sun's share, which the shadow map scales.
    vColor = vec4(albedo, base.a);
    vSun = vec3(0.0);
    // Fog and the shadows' reach go by the depth along the view, which (unlike the distance to the eye) stays
    // exact when it is interpolated across a large triangle.
    vShadow = vec4(0.0, 0.0, 0.0, dot(world.xyz - uCameraPosition, uCameraForward));
    if (uLit == 1) {
        vec3 v = normalize(uCameraPosition - world.xyz);
        vec3 light = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
        vec3 highlight = vec3(0.0), sunLight = vec3(0.0), sunHighlight = vec3(0.0);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 diffuse, shine;
            LightAt(i, world.xyz, n, v, uGloss, diffuse, shine);
            if (i == uShadowLight) {
                sunLight += diffuse;
                sunHighlight += shine;
            } else {
                light += diffuse;
                highlight += shine;
            }
        }
        // A picture multiplies the colour in the fragment stage, so textured surfaces get no highlight.
        float shiny = uHasTexture == 1 ? 0.0 : 1.0;
        vColor.rgb = albedo * light + highlight * shiny;
        vSun = albedo * sunLight + sunHighlight * shiny;
        // The lookup is stepped out along the normal so that lit faces do not shadow themselves.
        if (uShadowLight >= 0)
            vShadow.xyz = (uShadowMatrix * vec4(world.xyz + n * uShadowTexel * 1.5, 1.0)).xyz * 0.5 + 0.5;
    }
    vec4 clip = uViewProjection * world;
    if (uOutline > 0.0) {
        vec2 dir = (uViewProjection * vec4(n, 0.0)).xy;
        float len = length(dir);
        if (len > 1e-6) clip.xy += dir / len * uOutline * 2.0 / uViewport * clip.w;
    }
    gl_Position = clip;
}
)";

// Colours arrive as designers pick them (sRGB) and are lit in linear light; the sun's share is compared
// against its shadow map (one filtered lookup, which blends four compared texels, or four of them where the
// renderer is fast enough), then distance fog; the result is gamma-encoded again, so unlit and flat colours
// come out exactly as given.
constexpr const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
in vec3 vSun;
in vec4 vShadow;
uniform int uLit;
uniform int uRound;
uniform int uHasTexture;
uniform sampler2D uTexture;
uniform int uShadowLight;
uniform sampler2DShadow uShadowMap;
uniform int uShadowTaps;
uniform float uShadowStep;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform int uFogOn;
uniform vec3 uFogLinear;
uniform vec2 uFogRange;
out vec4 fragColor;

float SunLight(float dist) {
    vec3 c = vShadow.xyz;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float lit;
    if (uShadowTaps == 1) {
        lit = texture(uShadowMap, c);
    } else {
        lit = texture(uShadowMap, vec3(c.xy + vec2(-0.5, -0.5) * uShadowStep, c.z));
        lit += texture(uShadowMap, vec3(c.xy + vec2(0.5, -0.5) * uShadowStep, c.z));
        lit += texture(uShadowMap, vec3(c.xy + vec2(-0.5, 0.5) * uShadowStep, c.z));
        lit += texture(uShadowMap, vec3(c.xy + vec2(0.5, 0.5) * uShadowStep, c.z));
        lit *= 0.25;
    }
    // Shadows fade out over the last tenth of their reach instead of ending in a line.
    float fade = clamp((uShadowDistance - dist) / (uShadowDistance * 0.1), 0.0, 1.0);
    return 1.0 - (1.0 - lit) * uShadowStrength * fade;
}

void main() {
    vec4 base = vColor;
    vec3 c = base.rgb;
    float dist = vShadow.w;
    if (uLit == 1) c += vSun * (uShadowLight >= 0 ? SunLight(dist) : 1.0);
    if (uHasTexture == 1) {
        vec4 t = texture(uTexture, vUv);
        c *= pow(max(t.rgb, vec3(0.0)), vec3(2.2));
        base.a *= t.a;
    }
    if (uRound == 1) base.a *= 1.0 - smoothstep(0.6, 1.0, length(vUv * 2.0 - 1.0));
    if (uFogOn == 1 && uFogRange.y > uFogRange.x)
        c = mix(c, uFogLinear, clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
    fragColor = vec4(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
)";

// Depth only: the shadow map and the stencil marks of outlines need positions and nothing else.
constexpr const char* kDepthVertexShader = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() {
    vec4 position = vec4(aPosition, 1.0);
    if (uSkinned == 1) position = SkinMatrix() * position;
    gl_Position = uViewProjection * (uModel * position);
}
)";

constexpr const char* kDepthFragmentShader = R"(out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

bool IsSeeThrough(const MeshRenderer& r) {
    const Mesh* mesh = r.sharedMesh();
    const int parts = mesh ? std::max(mesh->subMeshCount(), 1) : 1;
    for (int s = 0; s < parts; ++s) {
        const Material& m = r.RenderMaterial(s);
        if (m.shader == "Transparent" || m.color().a * r.color().a < 1.0f) return true;
    }
    return false;
}

// The six planes of a view-projection's clip volume, inside where a plane's value is not negative.
struct ClipVolume {
    Vector4 planes[6];
    explicit ClipVolume(const Matrix4x4& m) {
        const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
            row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = row3 + row0;
        planes[1] = row3 - row0;
        planes[2] = row3 + row1;
        planes[3] = row3 - row1;
        planes[4] = row3 + row2;
        planes[5] = row3 - row2;
    }
    // False when the box lies wholly outside one plane.
    bool Touches(const Vector3& centre, const Vector3& extent) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            if (glm::dot(n, centre) + p.w + glm::dot(extent, glm::abs(n)) < 0.0f) return false;
        }
        return true;
    }
};

// A renderer's box in world space; a skinned mesh's bind pose box is grown, since its bones move it.
void WorldBox(const MeshRenderer& r, Vector3& centre, Vector3& extent) {
    const Bounds& local = r.sharedMesh()->bounds();
    const Matrix4x4& model = r.transform().localToWorldMatrix();
    centre = Vector3(model * Vector4(local.center(), 1.0f));
    const glm::mat3 axes(model);
    const glm::mat3 absolute(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
    extent = absolute * local.extents();
    if (!r.sharedMesh()->boneIndices().empty()) extent = extent * 1.5f + Vector3(0.5f);
}

// Meshes this large (the ground, the horizon) are drawn after the rest and cast no shadow.
bool Spanning(const Vector3& extent) { return Magnitude(extent) > 30.0f; }

bool Visible(const MeshRenderer& r, const Camera& camera, const Scene& scene) {
    return r.scene() == &scene && (camera.cullingMask() & (1 << r.gameObject().layer())) != 0 && r.sharedMesh();
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (_particleBuffer) glDeleteBuffers(1, &_particleBuffer);
    if (_particleArray) glDeleteVertexArrays(1, &_particleArray);
}

bool SceneRenderer::IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string renderer(name);
    for (const char* software : {"llvmpipe", "softpipe", "Software", "SWR", "lavapipe"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

bool SceneRenderer::Init(std::string& error) {
    using shader::Compose, shader::kVersion, shader::kSkinning, shader::kLighting;
    if (!_program.Build(Compose({kVersion, kSkinning, kLighting, kVertexShader}), Compose({kVersion, kFragmentShader}),
                        error))
        return false;
    if (!_depthProgram.Build(Compose({kVersion, kSkinning, kDepthVertexShader}),
                             Compose({kVersion, kDepthFragmentShader}), error))
        return false;
    _software = IsSoftwareRenderer();
    if (!_custom.Init(error)) return false;
    // Without a shadow framebuffer the scene is drawn unshadowed.
    _shadowsAvailable = _shadowMap.Init(_software ? kSoftwareShadowResolution : kShadowResolution);
    glGenVertexArrays(1, &_particleArray);
    glGenBuffers(1, &_particleBuffer);
    glBindVertexArray(_particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glDisableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::Render(Scene& scene, const Vector2& size, std::uint64_t frame, GpuMeshCache& meshes,
                           GpuTextureCache& textures) {
    _stats = {};
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->scene() == &scene) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    if (cameras.empty()) {
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    // Vertex attributes that a mesh lacks read these.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    glVertexAttrib2f(2, 0.0f, 0.0f);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    _program.Use();
    glUniform1i(_program.Location("uTexture"), 0);
    glUniform1i(_program.Location("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowMap.texture());
    glActiveTexture(GL_TEXTURE0);
    SetLights(scene);
    for (Camera* c : cameras) {
        Pass pass;
        pass.camera = c;
        pass.size = size;
        pass.frame = frame;
        pass.meshes = &meshes;
        pass.textures = &textures;
        RenderCamera(scene, *c, pass);
        ++_stats.cameras;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::SetLights(Scene& scene) {
    const int shadowIndex = shader::SetLights(_program, scene, _shadowsAvailable, &_shadowLight);
    glUniform1i(_program.Location("uShadowLight"), shadowIndex);
    shader::SetAmbient(_program);
    const RenderSettings& settings = RenderSettings::Current();
    const Vector3 fog = shader::Linear(settings.fogColor);
    glUniform3f(_program.Location("uFogLinear"), fog.x, fog.y, fog.z);
    glUniform1i(_program.Location("uShadowTaps"), _software ? 1 : 4);
    glUniform1f(_program.Location("uShadowStep"), 1.0f / static_cast<float>(std::max(_shadowMap.resolution(), 1)));
    glUniform2f(_program.Location("uFogRange"), settings.fogStartDistance,
                settings.fog() ? settings.fogEndDistance : settings.fogStartDistance);
    glUniform1f(_program.Location("uShadowStrength"), std::clamp(settings.shadowStrength, 0.0f, 1.0f));
}

void SceneRenderer::RenderCamera(Scene& scene, const Camera& camera, Pass& pass) {
    GLbitfield clear = GL_STENCIL_BUFFER_BIT;
    if (camera.clearFlags() == CameraClearFlags::SolidColor) {
        const Color& bg = camera.backgroundColor();
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags() == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(clear);

    pass.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    const Vector3 eye = camera.transform().position();
    glUniform3f(_program.Location("uCameraPosition"), eye.x, eye.y, eye.z);
    const Vector3 forward = camera.transform().forward();
    glUniform3f(_program.Location("uCameraForward"), forward.x, forward.y, forward.z);
    glUniform2f(_program.Location("uViewport"), pass.size.x, pass.size.y);
    glUniform1f(_program.Location("uOutline"), 0.0f);
    glUniform1i(_program.Location("uRound"), 0);
    glUniform1i(_program.Location("uSkinned"), 0);
    _custom.BeginCamera(scene, pass.viewProjection, eye);
    _program.Use();

    // Meshes wholly outside the view are not handed to OpenGL (a software renderer would still transform
    // every vertex on this thread); the shadow map takes the opaque ones inside its own volume.
    const ClipVolume view(pass.viewProjection);
    // A caster counts when the box its shadow can fill (the mesh's box swept along the sunlight down to the
    // ground below it) reaches into the view.
    const Vector3 sun = _shadowLight ? Normalized(_shadowLight->transform().forward()) : Vector3(0.0f, -1.0f, 0.0f);
    Vector3 shadowExtent(0.0f);
    auto ShadowBox = [&](const Vector3& centre, const Vector3& extent) {
        const float length = (2.0f * extent.y + 1.0f) / std::max(-sun.y, 0.2f);
        shadowExtent = extent + glm::abs(sun) * (length * 0.5f);
        return centre + sun * (length * 0.5f);
    };
    std::vector<const MeshRenderer*> opaque, seeThrough;
    _casters.clear();
    for (const MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        if (!Visible(*r, camera, scene) || r->sharedMesh()->vertices().empty()) continue;
        const bool clear = IsSeeThrough(*r);
        Vector3 centre, extent;
        WorldBox(*r, centre, extent);
        // The ground and the horizon span the view: they take shadows, and a shadow they threw would only fall
        // on themselves.
        if (!clear && !Spanning(extent)) {
            const Vector3 shadowCentre = ShadowBox(centre, extent);
            if (!_shadowLight || view.Touches(shadowCentre, shadowExtent)) _casters.push_back(r);
        }
        if (!view.Touches(centre, extent)) continue;
        (clear ? seeThrough : opaque).push_back(r);
    }
    if (_shadowLight) DrawShadowMap(_casters, pass);
    SortOpaque(opaque, eye);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    for (const MeshRenderer* r : opaque) Draw(*r, pass);

    DrawOutlines(scene, pass);
    DrawParticles(scene, pass);

    std::sort(seeThrough.begin(), seeThrough.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
        return Distance(a->transform().position(), eye) > Distance(b->transform().position(), eye);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshRenderer* r : seeThrough) Draw(*r, pass);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The opaque meshes seen from the sun, into the shadow map; the camera's own uniforms are put back after.
void SceneRenderer::DrawShadowMap(const std::vector<const MeshRenderer*>& casters, Pass& pass) {
    const float distance = std::clamp(RenderSettings::Current().shadowDistance, 1.0f, 1000.0f);
    // A software renderer draws the map every second frame and reads the last one (with the matrix it was
    // drawn with) in between: a moving figure's shadow is a frame late, which does not show at 60 frames a second.
    const bool reuse = _software && _shadowCamera == pass.camera && pass.frame == _shadowDrawnFrame + 1;
    if (!reuse) {
        _shadowFrustum = ShadowFrustum::Fit(_shadowLight->transform().forward(), *pass.camera, distance,
                                            _shadowMap.resolution(), kShadowCasterReach);
        DrawShadowCasters(casters, pass);
        _shadowCamera = pass.camera;
        _shadowDrawnFrame = pass.frame;
    }
    const ShadowFrustum& frustum = _shadowFrustum;
    glUniformMatrix4fv(_program.Location("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(frustum.viewProjection));
    glUniform1f(_program.Location("uShadowTexel"), frustum.texelSize);
    glUniform1f(_program.Location("uShadowDistance"), distance);
}

void SceneRenderer::DrawShadowCasters(const std::vector<const MeshRenderer*>& casters, Pass& pass) {
    const ShadowFrustum& frustum = _shadowFrustum;
    _shadowMap.Begin();
    Pass depth = pass;
    depth.depthOnly = true;
    depth.viewProjection = frustum.viewProjection;
    UseDepthProgram(frustum.viewProjection);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    const ClipVolume sunView(frustum.viewProjection);
    for (const MeshRenderer* r : casters) {
        Vector3 centre, extent;
        WorldBox(*r, centre, extent);
        if (sunView.Touches(centre, extent)) Draw(*r, depth);
    }
    _shadowMap.End(static_cast<int>(pass.size.x), static_cast<int>(pass.size.y));
    _program.Use();
}

void SceneRenderer::Draw(const MeshRenderer& renderer, Pass& pass, const Color* flatColor, float outlinePixels,
                         bool cullBack) {
    const Mesh* mesh = renderer.sharedMesh();
    if (!mesh || mesh->vertices().empty()) return;
    const GpuMeshCache::Entry& gpu = pass.meshes->Get(*mesh, pass.frame);
    const Matrix4x4 model = renderer.transform().localToWorldMatrix();
    GlProgram& program = pass.depthOnly ? _depthProgram : _program;
    shader::SetModel(program, model, !pass.depthOnly);
    if (!pass.depthOnly) glUniform1f(_program.Location("uOutline"), outlinePixels);
    shader::SetSkin(program, renderer, *mesh, _boneMatrices);
    // A mirrored object turns its triangles over.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
    glBindVertexArray(gpu.vertexArray);
    for (std::size_t s = 0; s < gpu.parts.size(); ++s) {
        const GpuMeshCache::Part& part = gpu.parts[s];
        if (part.count == 0) continue;
        if (!flatColor &&
            _custom.Draw(renderer, s, *mesh, model, pass.viewProjection, pass.depthOnly, part.mode, part.count)) {
            program.Use();
            continue;
        }
        if (pass.depthOnly) {
            // Lines cast no shadow; both sides of a face do, so thin walls and planes cast too.
            if (part.mode == GL_LINES) continue;
            glDisable(GL_CULL_FACE);
            glDrawElements(part.mode, part.count, GL_UNSIGNED_INT, nullptr);
            ++_stats.shadowDraws;
            _stats.vertices += part.count;
            continue;
        }
        const Material& m = renderer.RenderMaterial(static_cast<int>(s));
        const bool lines = part.mode == GL_LINES;
        Color c = flatColor ? *flatColor : m.color();
        if (!flatColor) {
            const Color& tint = renderer.color();
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
        const bool lit = !flatColor && !lines && m.shader != "Unlit" && m.shader != "Transparent";
        glUniform4f(_program.Location("uColor"), c.r, c.g, c.b, c.a);
        glUniform1i(_program.Location("uVertexColors"), flatColor ? 0 : 1);
        glUniform1i(_program.Location("uLit"), lit ? 1 : 0);
        glUniform1i(_program.Location("uFogOn"), flatColor ? 0 : 1);
        glUniform1f(_program.Location("uGloss"), m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.15f);
        const bool textured = !flatColor && m.mainTexture() && !mesh->uv().empty();
        glUniform1i(_program.Location("uHasTexture"), textured ? 1 : 0);
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, pass.textures->Get(*m.mainTexture(), pass.frame));
        }
        if (lines || !cullBack) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        glDrawElements(part.mode, part.count, GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        _stats.vertices += part.count;
    }
    if (!pass.depthOnly) glUniform1f(_program.Location("uOutline"), 0.0f);
    glUniform1i(program.Location("uSkinned"), 0);
}

void SceneRenderer::UseDepthProgram(const Matrix4x4& viewProjection) {
    _depthProgram.Use();
    glUniformMatrix4fv(_depthProgram.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
}

// Nearer meshes first, so that the depth test turns away the pixels they hide before those are shaded; the
// ground and the horizon, which span the view, come last.
void SceneRenderer::SortOpaque(std::vector<const MeshRenderer*>& opaque, const Vector3& eye) {
    _sortKeys.clear();
    for (const MeshRenderer* r : opaque) {
        Vector3 centre, extent;
        WorldBox(*r, centre, extent);
        const float key = Distance(centre, eye) + (Spanning(extent) ? 1e6f : 0.0f);
        _sortKeys.push_back({key, r});
    }
    std::stable_sort(_sortKeys.begin(), _sortKeys.end(),
                     [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = _sortKeys[i].renderer;
}

// Each outline first marks its object's own pixels in the stencil buffer; the silhouette then fills the
// object where something is in front of it, and the rim (the object pushed out along its normals) is drawn
// only outside the marked pixels.
void SceneRenderer::DrawOutlines(Scene& scene, Pass& pass) {
    for (const MeshOutline* outline : MeshOutline::enabledOutlines()) {
        if (outline->scene() != &scene) continue;
        std::vector<const MeshRenderer*> renderers;
        for (const MeshRenderer* r : outline->GetComponentsInChildren<MeshRenderer>()) {
            if (r->isActiveAndEnabled() && Visible(*r, *pass.camera, scene)) renderers.push_back(r);
        }
        if (renderers.empty()) continue;
        const Color color = outline->color();
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        Pass marks = pass;
        marks.depthOnly = true;
        UseDepthProgram(pass.viewProjection);
        for (const MeshRenderer* r : renderers) Draw(*r, marks);
        _program.Use();
        if (outline->drawsSilhouette()) {
            // The pixels where some part of the object is in sight are marked 2 (drawn with the program and
            // depth test of the opaque pass, so its own depths match); the silhouette fills the rest of the
            // object's pixels, where only other geometry is seen.
            glStencilFunc(GL_ALWAYS, 2, 0xFF);
            glDepthFunc(GL_LEQUAL);
            for (const MeshRenderer* r : renderers) Draw(*r, pass, &color);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0x00);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (outline->drawsSilhouette()) {
            glStencilFunc(GL_EQUAL, 1, 0xFF);
            glDepthFunc(GL_ALWAYS);
            for (const MeshRenderer* r : renderers) Draw(*r, pass, &color);
        }
        if (outline->drawsRim() && outline->width() > 0.0f) {
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            switch (outline->mode()) {
                case OutlineMode::OutlineVisible:
                    glDepthFunc(GL_LEQUAL);
                    break;
                case OutlineMode::OutlineHidden:
                    glDepthFunc(GL_GREATER);
                    break;
                default:
                    glDepthFunc(GL_ALWAYS);
                    break;
            }
            for (const MeshRenderer* r : renderers) Draw(*r, pass, &color, outline->width(), false);
        }
        glDisable(GL_BLEND);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
    }
}

void SceneRenderer::DrawParticles(Scene& scene, Pass& pass) {
    _particleVertices.clear();
    const Vector3 right = pass.camera->transform().right(), up = pass.camera->transform().up();
    for (const ParticleSystem* system : scene.FindObjectsOfType<ParticleSystem>()) {
        if ((pass.camera->cullingMask() & (1 << system->gameObject().layer())) == 0) continue;
        for (const ParticleSystem::Particle& p : system->particles()) {
            const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
            const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const Vector3& c = corners[k];
                _particleVertices.insert(_particleVertices.end(), {c.x, c.y, c.z, uvs[k].x, uvs[k].y, p.color.r,
                                                                   p.color.g, p.color.b, p.color.a});
            }
            ++_stats.particles;
        }
    }
    if (_particleVertices.empty()) return;
    const Matrix4x4 identity(1.0f);
    const glm::mat3 normalIdentity(1.0f);
    glUniformMatrix4fv(_program.Location("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(_program.Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalIdentity));
    glUniform4f(_program.Location("uColor"), 1, 1, 1, 1);
    glUniform1i(_program.Location("uVertexColors"), 1);
    glUniform1i(_program.Location("uLit"), 0);
    glUniform1i(_program.Location("uHasTexture"), 0);
    glUniform1i(_program.Location("uSkinned"), 0);
    glUniform1i(_program.Location("uRound"), 1);
    glUniform1i(_program.Location("uFogOn"), 1);
    glBindVertexArray(_particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleVertices.size() * sizeof(float)),
                 _particleVertices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_particleVertices.size() / 9));
    ++_stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUniform1i(_program.Location("uRound"), 0);
}

}  // namespace ik
