#pragma once
// A window with a renderer shared by every test of a suite that draws against a real (virtual) display.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace ik::test {

/// Opens one `Width` × `Height` window without vertical sync and its renderer before the suite's first test and
/// closes them after its last. A test whose window failed to open fails at its first `ASSERT_NE(window, nullptr)`.
template <int Width, int Height>
class WindowedSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        Window::Options o;
        o.width = Width;
        o.height = Height;
        o.vsync = false;
        window = Window::Open(o, error).release();
        ASSERT_NE(window, nullptr) << error;
        renderer = new Renderer(*window);
        ASSERT_TRUE(renderer->Init(error)) << error;
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }

    static inline Window* window = nullptr;
    static inline Renderer* renderer = nullptr;
};

}  // namespace ik::test
