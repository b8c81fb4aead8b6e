#pragma once
// Draws the meshes whose material uses the "SphericalMask" shader a second time over the scene pass, with a
// program of their own: full colour inside the sphere the global values "_GLOBALMaskPosition",
// "_GLOBALMaskRadius" and "_GLOBALMaskSoftness" describe, fading over the softness to a darkened grey outside.
// The scene pass has already drawn them (as lit surfaces) and filled the depth buffer; this pass draws on the
// same depth, pulled slightly forwards, so only their visible parts change.
#include <cstdint>
#include <string>

#include "engine/core/Maths.h"
#include "engine/render/GlProgram.h"

namespace ik {

class GpuMeshCache;
class Scene;

/// The spherical-mask pass.
class SphericalMaskPass {
public:
    /// The material shader name this pass draws.
    static constexpr const char* kShader = "SphericalMask";

    /// Builds the program; false with a reason when the driver refuses it.
    bool Init(std::string& error);
    /// Draws the masked meshes of the scene for every camera.
    void Render(Scene& scene, const Vector2& size, std::uint64_t frame, GpuMeshCache& meshes);

private:
    GlProgram _program;
};

}  // namespace ik
