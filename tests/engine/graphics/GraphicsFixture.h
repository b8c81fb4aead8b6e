#pragma once
// A scene with a known screen, for the graphics tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/Screen.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scene.h"

#ifndef IRONKEEP_GRAPHICS_TEST_DATA
#error "IRONKEEP_GRAPHICS_TEST_DATA must name the test data folder"
#endif

namespace ik::test {

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGraphicsComponents();
        Screen::SetSize(800, 600);
        Assets::TrustFolder(IRONKEEP_GRAPHICS_TEST_DATA);  // test scenes name their materials by absolute path
    }
    void TearDown() override { Screen::Reset(); }
    static std::string Data(const std::string& name) { return std::string(IRONKEEP_GRAPHICS_TEST_DATA) + "/" + name; }

    Scene scene{"graphics"};
};

/// Distance from a point to the line of a ray.
inline float DistanceToLine(const Vector3& origin, const Vector3& direction, const Vector3& p) {
    return Magnitude(Cross(direction, p - origin));
}

}  // namespace ik::test
