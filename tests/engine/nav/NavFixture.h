#pragma once
// Levels made of boxes for the navigation tests, and a scene fixture around them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Scene.h"

namespace ik::test {

constexpr float kFrame = 1.0f / 60.0f;

class NavTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterNavComponents(); }

    /// A box of level geometry; `euler` turns it (degrees).
    NavMeshSource& AddBox(const std::string& name, const Vector3& center, const Vector3& size, bool walkable = true,
                          const Vector3& euler = Vector3(0.0f)) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(center);
        o.transform().SetRotation(Euler(euler));
        auto& source = o.AddComponent<NavMeshSource>();
        source.SetSize(size);
        source.SetWalkable(walkable);
        return source;
    }
    /// Flat ground, top at y = 0, `extent` wide and deep, centred on the origin.
    NavMeshSource& AddGround(float extent = 40.0f) {
        return AddBox("Ground", {0.0f, -0.5f, 0.0f}, {extent, 1.0f, extent});
    }
    /// A slab whose top runs straight from `from` (the low end) to `to` (both on its top face, on its centre
    /// line). It reaches a little past both ends so that it meets the ground and the top it leads to.
    NavMeshSource& AddRamp(const Vector3& from, const Vector3& to, float width, float thickness = 0.5f) {
        constexpr float kPastLow = 0.6f;
        constexpr float kPastHigh = 0.15f;
        const Vector3 d = to - from;
        const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = -glm::degrees(std::atan2(d.y, horizontal));
        const Quaternion rotation = Euler(pitch, yaw, 0.0f);
        const Vector3 up = rotation * vec3::up;
        const Vector3 along = Normalized(d);
        const Vector3 center = (from + to) * 0.5f + along * ((kPastHigh - kPastLow) * 0.5f) - up * (thickness * 0.5f);
        GameObject& o = scene.CreateObject("Ramp");
        o.transform().SetPosition(center);
        o.transform().SetRotation(rotation);
        auto& source = o.AddComponent<NavMeshSource>();
        source.SetSize({width, thickness, Magnitude(d) + kPastLow + kPastHigh});
        return source;
    }
    /// The standard test level: 40 x 40 ground, a 3 m tower (x 6..14, z -4..4) reached by a ramp from x = 0.
    void AddTowerLevel() {
        AddGround();
        AddBox("Tower", {10.0f, 1.5f, 0.0f}, {8.0f, 3.0f, 8.0f});
        AddRamp({0.0f, 0.0f, 0.0f}, {6.0f, 3.0f, 0.0f}, 3.0f);
    }
    NavMeshSurface& AddSurface(const NavBuildSettings& settings = {}) {
        GameObject& o = scene.CreateObject("Navigation");
        auto& surface = o.AddComponent<NavMeshSurface>();
        surface.SetSettings(settings);
        return surface;
    }
    NavMeshAgent& AddAgent(const Vector3& position, const std::string& name = "Agent") {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        return o.AddComponent<NavMeshAgent>();
    }
    NavMeshObstacle& AddObstacle(const Vector3& position, NavMeshObstacle::Shape shape, const Vector3& size,
                                 float radius = 0.5f, float height = 2.0f) {
        GameObject& o = scene.CreateObject("Obstacle");
        o.transform().SetPosition(position);
        auto& obstacle = o.AddComponent<NavMeshObstacle>();
        obstacle.SetShape(shape);
        obstacle.SetSize(size);
        obstacle.SetRadius(radius);
        obstacle.SetHeight(height);
        return obstacle;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    /// Steps until `done` holds or `maxFrames` passed; returns the frames stepped (maxFrames + 1 on timeout).
    int StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            scene.Step(kFrame);
        }
        return done() ? maxFrames : maxFrames + 1;
    }

    Scene scene{"nav"};
};

/// Horizontal distance.
inline float DistanceXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace ik::test
