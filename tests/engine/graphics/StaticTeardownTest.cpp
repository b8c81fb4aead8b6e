// A process that exits while a scene is still held by a static (the windowed build exits this way when its
// display goes away) tears the scene down after the other statics: its components must still unregister safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace ik::test {
namespace {

[[noreturn]] void ExitWithASceneStillHeld() {
    // Made before any component list is first used, so it is destroyed after them at exit.
    static std::unique_ptr<Scene> held;
    held = std::make_unique<Scene>("held");
    held->MakeActive();
    GameObject& o = held->CreateObject("seen");
    o.AddComponent<MeshRenderer>();
    o.AddComponent<Camera>();
    o.AddComponent<Light>();
    held->Step(1.0f / 60.0f);
    std::exit(0);
}

TEST(StaticTeardownTest, ExitingWithASceneStillHeldUnregistersItsComponentsSafely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithASceneStillHeld(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ik::test
