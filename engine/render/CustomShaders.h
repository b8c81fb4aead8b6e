#pragma once
// The scene's special surfaces, each a program of its own beside the renderer's main one:
//   "Clipping"   the lit surface cut along the mesh's own x axis: a fragment shows where
//                x × "_ClipScale" + "_ClipOffset" (float properties, 1 and 0 when unset) is at least the x of
//                the vector "_ClippingCentre"; fences reveal themselves through it, their shadow included.
//   "MonoChrome" the lit surface blended towards grey: "_TransitionValue" (0 colour, 1 all grey) mixes the lit
//                colour with its brightness tinted by the colour "_BlendColor" (white when unset).
// Lighting follows the main program (sky and ground ambient, up to four lights, distance fog, sRGB in and
// out) without the sun's shadow.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/render/GlProgram.h"
#include "engine/render/SphericalMaskPass.h"

namespace ik {

class Material;
class Mesh;
class MeshRenderer;
class Scene;

/// The programs of the special shaders.
class CustomShaders {
public:
    /// True for a shader name drawn here.
    static bool Handles(std::string_view shader);

    /// Builds the programs; false with a reason when the driver refuses them.
    bool Init(std::string& error);
    /// Takes the scene's lights, ambient and fog and the camera of the pass that follows.
    void BeginCamera(const Scene& scene, const Matrix4x4& viewProjection, const Vector3& eye);
    /// Draws sub-mesh `slot` of a renderer whose vertex array is bound, when its material is one of these
    /// shaders (true), with `viewProjection` for the shadow map's pass (`depthOnly`). The caller's program
    /// must be made current again afterwards.
    bool Draw(const MeshRenderer& renderer, std::size_t slot, const Mesh& mesh, const Matrix4x4& model,
              const Matrix4x4& viewProjection, bool depthOnly, unsigned mode, int count);

private:
    GlProgram _program;
    bool _ready = false;
    std::vector<Matrix4x4> _bones;
    SphericalMaskPass _mask;  // the "SphericalMask" surfaces
};

}  // namespace ik
