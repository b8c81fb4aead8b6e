#include "engine/graphics/ShadowFrustum.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/scene/Transform.h"

namespace ik {

ShadowFrustum ShadowFrustum::Fit(const Vector3& lightDirection, const Vector3& eye, const Vector3& forward,
                                 float fieldOfView, float aspect, float nearPlane, float distance, int resolution,
                                 float casterReach) {
    const Vector3 dir = Normalized(lightDirection);
    const Vector3 fwd = Normalized(forward);
    // The sphere around the frustum slice: centred on the axis where the near and far corners are equally far.
    const float tanY = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float tanSq = tanY * tanY * (1.0f + aspect * aspect);
    const float n = std::max(nearPlane, 0.0f), f = std::max(distance, n + 1e-3f);
    const float mid = std::min(f, (n + f) * 0.5f * (1.0f + tanSq));
    const float farHalfSq = f * f * tanSq, nearHalfSq = n * n * tanSq;
    float radius = std::sqrt(std::max((f - mid) * (f - mid) + farHalfSq, (mid - n) * (mid - n) + nearHalfSq));
    // Whole units keep the box the same size through small changes of the view.
    radius = std::ceil(radius);
    const Vector3 centre = eye + fwd * mid;

    // The light's axes do not depend on where the camera is, only on the light.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Matrix4x4 rotation = glm::inverse(TRS(vec3::zero, LookRotation(dir, up), vec3::one));
    const int res = std::max(resolution, 1);
    const float texel = 2.0f * radius / static_cast<float>(res);
    Vector4 c = rotation * Vector4(centre, 1.0f);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Matrix4x4 projection = Camera::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                                      c.z - radius - casterReach, c.z + radius);
    return {projection * rotation, texel};
}

ShadowFrustum ShadowFrustum::Fit(const Vector3& lightDirection, const Camera& camera, float distance, int resolution,
                                 float casterReach) {
    return Fit(lightDirection, camera.transform().position(), camera.transform().forward(), camera.fieldOfView(),
               camera.aspect(), camera.nearClipPlane(), std::min(distance, camera.farClipPlane()), resolution,
               casterReach);
}

}  // namespace ik
