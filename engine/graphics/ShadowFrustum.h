#pragma once
// The box a directional light's shadow map covers. It holds the sphere around the part of the camera's view
// that receives shadows (up to a shadow distance), so it neither grows nor shrinks as the camera turns, and its
// centre moves in whole texels of the map, so a moving camera never makes the shadow edges crawl.
#include "engine/core/Maths.h"

namespace ik {

class Camera;

/// A fitted light projection.
struct ShadowFrustum {
    /// World to the map's clip space (x, y over the map, z the depth from the light, each -1..1).
    Matrix4x4 viewProjection{1.0f};
    /// Side of one texel in world units.
    float texelSize = 0.0f;

    /// Fits the map of a light shining along `lightDirection` to the view of a camera at `eye` looking along
    /// `forward` with the given vertical field of view (degrees), aspect and near plane, up to `distance`;
    /// `resolution` texels a side. Objects up to `casterReach` towards the light from the sphere still cast.
    static ShadowFrustum Fit(const Vector3& lightDirection, const Vector3& eye, const Vector3& forward,
                             float fieldOfView, float aspect, float nearPlane, float distance, int resolution,
                             float casterReach);
    /// The same for a camera's own fields.
    static ShadowFrustum Fit(const Vector3& lightDirection, const Camera& camera, float distance, int resolution,
                             float casterReach);
};

}  // namespace ik
