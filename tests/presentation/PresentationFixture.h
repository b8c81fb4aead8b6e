#pragma once
// An 800 x 600 screen with one overlay canvas at scale 1 (canvas units, world units and pixels coincide,
// origin at the bottom-left corner), a scene stepped at a fixed 1/60 s, and helpers for elements and fingers.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "presentation/DeviceClass.h"
#include "presentation/PresentationComponents.h"

namespace ik::test {

class PresentationTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        RegisterGraphicsComponents();
        RegisterPhysicsComponents();
        RegisterUiComponents();
        RegisterPresentationComponents();
        Screen::SetSize(800, 600);
        Input::Reset();
        DeviceClass::Override(false, false);
        scene.MakeActive();
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        DeviceClass::Override(std::nullopt, std::nullopt);
        Input::Reset();
        Screen::Reset();
    }

    /// A rectangle under `parent` (the canvas when null) at `position` (its anchor is the parent's centre).
    RectTransform& Element(const std::string& name, Transform* parent, const Vector2& position, const Vector2& size) {
        GameObject& o = scene.CreateObject(name, parent ? parent : &canvasObject->transform());
        auto& r = o.AddComponent<RectTransform>();
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(position);
        return r;
    }
    /// One frame with input fed by `feed`.
    template <class F>
    void Frame(F&& feed) {
        Input::NewFrame();
        feed();
        scene.Step(kFrame);
    }
    void Frame() {
        Frame([] {});
    }
    /// Frames for `seconds` of game time.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    Scene scene{"presentation"};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ik::test
