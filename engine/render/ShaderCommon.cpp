/*
 * Holds the GLSL text for skinning and lighting, joins such pieces into one source and uploads the
 * uniforms they read. The uploads go to whichever program is current, so the program passed in
 * must already be in use. Colours are converted from sRGB to linear light on the way, which lets a
 * shader add and scale them directly. No state is kept here; the bone scratch buffer belongs to
 * the caller.
 */
#include "engine/render/ShaderCommon.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/Light.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/render/GlProgram.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik::shader {

// The four weights are used as given, so they have to add up to 1; a smaller sum pulls the vertex
// towards the origin. The array length and kMaxBones, the count SetSkin uploads, have to agree.
const std::string_view kSkinning = R"(layout(location = 4) in vec4 aBoneIndices;
layout(location = 5) in vec4 aBoneWeights;
uniform int uSkinned;
uniform mat4 uBones[64];
mat4 SkinMatrix() {
    return uBones[int(aBoneIndices.x)] * aBoneWeights.x + uBones[int(aBoneIndices.y)] * aBoneWeights.y +
           uBones[int(aBoneIndices.z)] * aBoneWeights.z + uBones[int(aBoneIndices.w)] * aBoneWeights.w;
}
)";

// The w of uLightVector selects the kind of light: 0 means xyz is the direction the light travels,
// reversed here to point at the light; otherwise xyz is a position. With range 10 and distance 5
// the fade is (1 - 0.5) squared, 0.25. Gloss raises the exponent from 8 to 64 and also scales the
// shine, so gloss 0 gives none. The array sizes must match kMaxLights.
const std::string_view kLighting = R"(uniform int uLightCount;
uniform vec4 uLightVector[4];
uniform vec3 uLightColor[4];
uniform float uLightRange[4];
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void LightAt(int i, vec3 p, vec3 n, vec3 v, float gloss, out vec3 diffuse, out vec3 shine) {
    vec3 l;
    float fade = 1.0;
    if (uLightVector[i].w == 0.0) {
        l = -normalize(uLightVector[i].xyz);
    } else {
        vec3 d = uLightVector[i].xyz - p;
        float dl = length(d);
        l = d / max(dl, 1e-4);
        fade = clamp(1.0 - dl / max(uLightRange[i], 1e-4), 0.0, 1.0);
        fade *= fade;
    }
    float ndl = max(dot(n, l), 0.0);
    diffuse = uLightColor[i] * ndl * fade;
    shine = vec3(0.0);
    if (ndl > 0.0) {
        vec3 h = normalize(l + v);
        shine = uLightColor[i] * pow(max(dot(n, h), 0.0), 8.0 + gloss * 56.0) * gloss * fade;
    }
}
)";

std::string Compose(std::initializer_list<std::string_view> pieces) {
    std::string source;
    for (std::string_view piece : pieces) source += piece;
    return source;
}

// Alpha is dropped. A channel of 0.5 becomes about 0.218, while 0 and 1 stay as they are.
Vector3 Linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

void SetModel(GlProgram& program, const Matrix4x4& model, bool withNormals) {
    glUniformMatrix4fv(program.Location("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    if (!withNormals) return;
    // An uneven scale would tilt normals off their surface if the model matrix were used: for
    // scale (2, 1, 1) the inverse transpose scales by (0.5, 1, 1) instead. The result is not unit
    // length, so shaders must normalise it, and a scale of zero on an axis has no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(program.Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
}

bool SetSkin(GlProgram& program, const MeshRenderer& renderer, const Mesh& mesh, std::vector<Matrix4x4>& scratch) {
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    const bool skin = skinned && mesh.boneIndices().size() == mesh.vertices().size() && !skinned->bones().empty();
    if (skin) {
        scratch = skinned->SkinMatrices();
        // This also cuts a longer list, so the upload reads exactly kMaxBones matrices.
        scratch.resize(SkinnedMeshRenderer::kMaxBones, Matrix4x4(1.0f));
        glUniformMatrix4fv(program.Location("uBones"), SkinnedMeshRenderer::kMaxBones, GL_FALSE,
                           glm::value_ptr(scratch[0]));
    }
    // Written for rigid meshes too, because the uniform keeps its value from the previous draw.
    glUniform1i(program.Location("uSkinned"), skin ? 1 : 0);
    return skin;
}

int SetLights(GlProgram& program, const Scene& scene, bool withShadow, const Light** shadowLight) {
    Vector4 vectors[kMaxLights];
    Vector3 colors[kMaxLights];
    float ranges[kMaxLights];
    int count = 0;
    int shadowIndex = -1;
    if (shadowLight) *shadowLight = nullptr;
    for (Light* l : Light::enabledLights()) {
        // The list can hold lights of other scenes. Once four are taken the rest are dropped, even
        // a directional light that casts shadows.
        if (l->scene() != &scene || count == kMaxLights) continue;
        if (withShadow && shadowIndex < 0 && l->shadows() && l->type() == LightType::Directional) {
            // Taken before count goes up, so it names the slot this light fills below.
            shadowIndex = count;
            if (shadowLight) *shadowLight = l;
        }
        colors[count] = Linear(l->color()) * l->intensity();
        vectors[count] = l->type() == LightType::Directional ? Vector4(l->transform().forward(), 0.0f)
                                                             : Vector4(l->transform().position(), 1.0f);
        ranges[count] = l->range();
        ++count;
    }
    // With no lights the uniform arrays keep their old values, and only the zero count marks them
    // as unused.
    glUniform1i(program.Location("uLightCount"), count);
    if (count > 0) {
        glUniform4fv(program.Location("uLightVector"), count, glm::value_ptr(vectors[0]));
        glUniform3fv(program.Location("uLightColor"), count, glm::value_ptr(colors[0]));
        glUniform1fv(program.Location("uLightRange"), count, ranges);
    }
    return shadowIndex;
}

void SetAmbient(GlProgram& program) {
    const RenderSettings& settings = RenderSettings::Current();
    const Vector3 sky = Linear(settings.ambientLight), ground = Linear(settings.ambientGroundLight);
    glUniform3f(program.Location("uAmbient"), sky.x, sky.y, sky.z);
    glUniform3f(program.Location("uAmbientGround"), ground.x, ground.y, ground.z);
}

}  // namespace ik::shader
