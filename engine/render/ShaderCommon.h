#pragma once
// What the engine's shader programs share: GLSL pieces put together at build time, and the uploads of the
// uniforms those pieces read (transforms, bones, lights, ambient light).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"

namespace ik {

class GlProgram;
class Light;
class Mesh;
class MeshRenderer;
class Scene;

namespace shader {

/// The GLSL version line every program starts with.
inline constexpr std::string_view kVersion = "#version 330 core\n";

/// Vertex stage: bone attributes (locations 4 and 5), `uSkinned`, `uBones` and `mat4 SkinMatrix()`, the weighted
/// bones of this vertex (read it only when `uSkinned == 1`).
extern const std::string_view kSkinning;

/// `vec3 ToLinear(vec3)` (sRGB to linear light), the light uniforms (`uLightCount`, `uLightVector`,
/// `uLightColor`, `uLightRange`) and `void LightAt(int i, vec3 p, vec3 n, vec3 v, float gloss, out vec3 diffuse,
/// out vec3 shine)`: what light `i` gives a point, faded with distance for a light that has a position.
extern const std::string_view kLighting;

/// The pieces joined in order, for `GlProgram::Build`.
std::string Compose(std::initializer_list<std::string_view> pieces);

/// The most lights a program takes.
inline constexpr int kMaxLights = 4;

/// A designer's (sRGB) colour in linear light.
Vector3 Linear(const Color& c);

/// Sets `uModel` and, when `withNormals`, `uNormalMatrix` (the inverse transpose of the model's rotation and scale).
void SetModel(GlProgram& program, const Matrix4x4& model, bool withNormals);

/// Sets `uSkinned` and, for a skinned renderer whose mesh has a weight per vertex, `uBones` (padded with identity
/// matrices into `scratch`). True when the mesh is drawn skinned.
bool SetSkin(GlProgram& program, const MeshRenderer& renderer, const Mesh& mesh, std::vector<Matrix4x4>& scratch);

/// Sets the light uniforms from the scene's enabled lights, in their order, at most `kMaxLights`. `shadowLight`,
/// when not null, receives the first directional light that casts shadows (null when none or `!withShadow`); the
/// return value is its index in the uniforms, -1 when none.
int SetLights(GlProgram& program, const Scene& scene, bool withShadow, const Light** shadowLight);

/// Sets `uAmbient` and `uAmbientGround` (linear) from the current render settings.
void SetAmbient(GlProgram& program);

}  // namespace shader
}  // namespace ik
