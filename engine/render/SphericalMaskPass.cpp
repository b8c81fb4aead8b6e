#include "engine/render/SphericalMaskPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Inside the sphere the colour as lit by a soft light from above; outside its grey, darkened; a bright rim
// marks the edge.
constexpr const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec4 _GLOBALMaskPosition;
uniform float _GLOBALMaskRadius;
uniform float _GLOBALMaskSoftness;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
    float light = 0.55 + 0.45 * max(dot(normalize(vNormal), normalize(vec3(0.3, 1.0, -0.4))), 0.0);
    vec3 lit = base.rgb * light;
    float d = distance(vWorld, _GLOBALMaskPosition.xyz);
    float inside = 1.0 - smoothstep(_GLOBALMaskRadius, _GLOBALMaskRadius + max(_GLOBALMaskSoftness, 1e-4), d);
    float grey = dot(lit, vec3(0.299, 0.587, 0.114)) * 0.45;
    vec3 colour = mix(vec3(grey), lit, inside);
    float rim = 1.0 - smoothstep(0.0, 0.06, abs(d - _GLOBALMaskRadius));
    fragColor = vec4(mix(colour, vec3(1.0, 0.95, 0.6), rim * 0.6), base.a);
}
)";

bool Masked(const MeshRenderer& r) {
    const Mesh* mesh = r.sharedMesh();
    const int parts = mesh ? std::max(mesh->subMeshCount(), 1) : 1;
    for (int s = 0; s < parts; ++s) {
        if (r.RenderMaterial(s).shader == SphericalMaskPass::kShader) return true;
    }
    return false;
}

}  // namespace

bool SphericalMaskPass::Init(std::string& error) { return _program.Build(kVertex, kFragment, error); }

void SphericalMaskPass::Render(Scene& scene, const Vector2& size, std::uint64_t frame, GpuMeshCache& meshes) {
    std::vector<const MeshRenderer*> masked;
    for (const MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        if (r->scene() == &scene && r->sharedMesh() && Masked(*r)) masked.push_back(r);
    }
    if (masked.empty()) return;
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->scene() == &scene) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });

    _program.Use();
    const Vector4 centre = ShaderGlobals::GetVector("_GLOBALMaskPosition");
    glUniform4f(_program.Location("_GLOBALMaskPosition"), centre.x, centre.y, centre.z, centre.w);
    glUniform1f(_program.Location("_GLOBALMaskRadius"), ShaderGlobals::GetFloat("_GLOBALMaskRadius"));
    glUniform1f(_program.Location("_GLOBALMaskSoftness"), ShaderGlobals::GetFloat("_GLOBALMaskSoftness"));
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    for (const Camera* camera : cameras) {
        const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        for (const MeshRenderer* r : masked) {
            if ((camera->cullingMask() & (1 << r->gameObject().layer())) == 0) continue;
            const Mesh& mesh = *r->sharedMesh();
            if (mesh.vertices().empty()) continue;
            const GpuMeshCache::Entry& gpu = meshes.Get(mesh, frame);
            const Matrix4x4 model = r->transform().localToWorldMatrix();
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix4fv(_program.Location("uModel"), 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix3fv(_program.Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
            glBindVertexArray(gpu.vertexArray);
            for (std::size_t s = 0; s < gpu.parts.size(); ++s) {
                const GpuMeshCache::Part& part = gpu.parts[s];
                const Material& m = r->RenderMaterial(static_cast<int>(s));
                if (part.count == 0 || part.mode != GL_TRIANGLES || m.shader != kShader) continue;
                const Color& tint = r->color();
                const Color c = m.color();
                glUniform4f(_program.Location("uColor"), c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
                glDrawElements(part.mode, part.count, GL_UNSIGNED_INT, nullptr);
            }
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
}

}  // namespace ik
