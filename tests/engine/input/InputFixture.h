#pragma once
// Input tests start from a clean input state on a known screen and step input frames by hand.
#include <gtest/gtest.h>

#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace ik::test {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1000, 2000);
    }
    void TearDown() override {
        Input::Reset();
        Screen::Reset();
    }
    /// One frame: input of the frame is fed by `feed`, then the scene steps.
    template <class F>
    void Frame(F&& feed) {
        Input::NewFrame();
        feed();
        scene.Step(1.0f / 60.0f);
    }
    void Frame() {
        Frame([] {});
    }

    Scene scene{"input"};
};

}  // namespace ik::test
