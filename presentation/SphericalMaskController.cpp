/*
 * Writes the object's position and the two fields to shader globals each frame, so changes show at
 * the next update; with several such components, the last to update sets the values.
 */
#include "presentation/SphericalMaskController.h"

#include "engine/graphics/ShaderGlobals.h"
#include "engine/scene/Transform.h"

namespace ik {

void SphericalMaskController::Declare(Declaration<SphericalMaskController>& d) {
    d.Field("radius", &SphericalMaskController::radius)
        .Min(0.0)
        .Field("softness", &SphericalMaskController::softness)
        .Min(0.0);
}

void SphericalMaskController::Update() {
    ShaderGlobals::SetVector("_GLOBALMaskPosition", Vector4(transform().position(), 0.0f));
    ShaderGlobals::SetFloat("_GLOBALMaskRadius", radius);
    ShaderGlobals::SetFloat("_GLOBALMaskSoftness", softness);
}

}  // namespace ik
