#pragma once
// The "SphericalMask" material shader: full colour inside the sphere that the global values
// "_GLOBALMaskPosition", "_GLOBALMaskRadius" and "_GLOBALMaskSoftness" describe, fading over the softness to a
// darkened grey outside, with a bright rim on the sphere. The scene pass draws such sub-meshes through it in
// place, among the opaque meshes (the shadow map takes them as any other surface).
#include <cstddef>
#include <string>

#include "engine/core/Maths.h"
#include "engine/render/GlProgram.h"

namespace ik {

class MeshRenderer;

/// The spherical-mask program.
class SphericalMaskPass {
public:
    /// The material shader name drawn here.
    static constexpr const char* kShader = "SphericalMask";

    /// Builds the program; false with a reason when the driver refuses it.
    bool Init(std::string& error);
    /// Draws sub-mesh `slot` of a renderer whose vertex array is bound when its material uses the mask shader
    /// (true). The caller's program must be made current again afterwards.
    bool Draw(const MeshRenderer& renderer, std::size_t slot, const Matrix4x4& model, const Matrix4x4& viewProjection,
              unsigned mode, int count);

private:
    GlProgram _program;
    bool _ready = false;
};

}  // namespace ik
