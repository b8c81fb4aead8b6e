/*
 * Draws single sub-meshes with a program that greys whatever lies outside a sphere read from
 * ShaderGlobals. Init builds the program; Draw then checks whether the material asks for this
 * shader and returns false before setting any OpenGL state when the caller has to draw the
 * sub-mesh itself. Vertices and indices come from the vertex array the caller has bound. After a
 * true result this program and back-face culling remain set.
 */
#include "engine/render/SphericalMaskPass.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/render/ShaderCommon.h"

namespace ik {
namespace {

// The attribute locations must match the caller's vertex arrays. The world position is passed on
// because the fragment stage measures its distance to the sphere's centre in world units.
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

}  // namespace

bool SphericalMaskPass::Init(std::string& error) {
    // After a failed build _ready stays false, so Draw turns down each sub-mesh and leaves it to
    // the caller.
    _ready = _program.Build(kVertex, kFragment, error);
    return _ready;
}

bool SphericalMaskPass::Draw(const MeshRenderer& renderer, std::size_t slot, const Matrix4x4& model,
                             const Matrix4x4& viewProjection, unsigned mode, int count) {
    if (!_ready || mode != GL_TRIANGLES) return false;
    const Material& m = renderer.RenderMaterial(static_cast<int>(slot));
    if (m.shader != kShader) return false;
    // Must precede the uniform calls, which write to the current program.
    _program.Use();
    // Read again for each draw, so a moved or resized sphere shows at the next one.
    const Vector4 centre = ShaderGlobals::GetVector("_GLOBALMaskPosition");
    glUniform4f(_program.Location("_GLOBALMaskPosition"), centre.x, centre.y, centre.z, centre.w);
    // With radius 5 and softness 2, the surface keeps its colour up to distance 5, is half faded
    // at 6 and fully grey from 7. The rim is mixed over that within 0.06 of distance 5, on both
    // sides.
    glUniform1f(_program.Location("_GLOBALMaskRadius"), ShaderGlobals::GetFloat("_GLOBALMaskRadius"));
    glUniform1f(_program.Location("_GLOBALMaskSoftness"), ShaderGlobals::GetFloat("_GLOBALMaskSoftness"));
    glUniformMatrix4fv(_program.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    shader::SetModel(_program, model, true);
    const Color& tint = renderer.color();
    const Color c = m.color();
    // The renderer's tint multiplies the material: 0.5 under a tint of 0.5 gives 0.25, and a white
    // tint changes nothing.
    glUniform4f(_program.Location("uColor"), c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    // Set for each draw, since an earlier draw may have left culling off or on other faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The null pointer is offset 0 in the bound index buffer, whose indices must be 32 bits wide.
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    return true;
}

}  // namespace ik
