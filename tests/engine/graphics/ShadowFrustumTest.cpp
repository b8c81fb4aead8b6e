// The shadow map's box: it covers what the camera sees up to the shadow distance, and as the camera moves the
// map's texel grid stays put in the world (shadow edges do not crawl) and its size stays the same.
#include "engine/graphics/ShadowFrustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ik::test {
namespace {

constexpr int kResolution = 1024;
const Vector3 kLight = Normalized(Vector3(0.4f, -0.8f, 0.45f));

Vector3 MapPoint(const ShadowFrustum& s, const Vector3& world) {
    const Vector4 p = s.viewProjection * Vector4(world, 1.0f);
    return Vector3(p) / p.w;
}

// The corners of a camera's view between `near` and `far`.
std::vector<Vector3> Corners(const Vector3& eye, const Quaternion& rotation, float fov, float aspect, float near,
                             float far) {
    std::vector<Vector3> corners;
    const float t = std::tan(glm::radians(fov) * 0.5f);
    for (float d : {near, far})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners.push_back(eye + rotation * Vector3(sx * t * aspect * d, sy * t * d, d));
    return corners;
}

TEST(ShadowFrustumTest, CoversTheViewUpToTheShadowDistanceAndTheCastersTowardsTheLight) {
    struct Case {
        float fov, aspect, pitch, distance;
    };
    const Case cases[] = {{55.0f, 0.5625f, 50.0f, 60.0f}, {40.0f, 0.75f, 30.0f, 120.0f}, {90.0f, 1.78f, 89.0f, 20.0f}};
    for (const Case& c : cases) {
        const Vector3 eye(3.0f, 40.0f, -30.0f);
        const Quaternion rotation = Euler(c.pitch, 20.0f, 0.0f);
        const ShadowFrustum s = ShadowFrustum::Fit(kLight, eye, rotation * vec3::forward, c.fov, c.aspect, 0.3f,
                                                   c.distance, kResolution, 50.0f);
        for (const Vector3& corner : Corners(eye, rotation, c.fov, c.aspect, 0.3f, c.distance)) {
            const Vector3 p = MapPoint(s, corner);
            EXPECT_LE(std::abs(p.x), 1.0f) << c.fov;
            EXPECT_LE(std::abs(p.y), 1.0f) << c.fov;
            EXPECT_LE(std::abs(p.z), 1.0f) << c.fov;
            // A caster 45 units up the light's beam from a seen point still lies in front of the map.
            EXPECT_GE(MapPoint(s, corner - kLight * 45.0f).z, -1.0f) << c.fov;
        }
    }
}

TEST(ShadowFrustumTest, AMovingCameraShiftsTheMapByWholeTexelsAndKeepsItsSize) {
    const Quaternion rotation = Euler(50.0f, 0.0f, 0.0f);
    const Vector3 fixedPoint(1.234f, 8.0f, 5.678f);
    const ShadowFrustum first = ShadowFrustum::Fit(kLight, Vector3(0.0f, 30.0f, -20.0f), rotation * vec3::forward,
                                                   55.0f, 0.5625f, 0.3f, 60.0f, kResolution, 50.0f);
    const Vector3 start = MapPoint(first, fixedPoint);
    for (int i = 1; i <= 20; ++i) {
        // Small, uneven steps as a camera that follows the hero takes, and a little turning.
        const Vector3 eye(0.137f * i, 30.0f + 0.05f * i, -20.0f + 0.291f * i);
        const Quaternion turned = Euler(50.0f + 0.3f * i, 0.7f * i, 0.0f);
        const ShadowFrustum s =
            ShadowFrustum::Fit(kLight, eye, turned * vec3::forward, 55.0f, 0.5625f, 0.3f, 60.0f, kResolution, 50.0f);
        EXPECT_FLOAT_EQ(s.texelSize, first.texelSize) << i;
        const Vector3 p = MapPoint(s, fixedPoint);
        for (float shift : {(p.x - start.x) * kResolution * 0.5f, (p.y - start.y) * kResolution * 0.5f})
            EXPECT_NEAR(shift, std::round(shift), 0.02f) << "step " << i;
    }
}

}  // namespace
}  // namespace ik::test
