#pragma once
// An 800 x 600 screen with one overlay canvas at scale 1, so that canvas units, world units and screen pixels
// coincide (origin at the bottom-left corner), and helpers that build elements and press fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace ik::test {

/// How an element sits in its parent.
struct Placement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
};

/// Writes every pointer event it gets as "<object>.<event>".
class PointerRecorder : public Component, public PointerHandler {
public:
    static std::vector<std::string>* log;
    unsigned events = kPointerDown | kPointerUp | kPointerClick | kBeginDrag | kDrag | kEndDrag;
    unsigned HandledPointerEvents() const override { return events; }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        Note("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    Vector2 lastDelta{0.0f};

private:
    void Note(const char* what) {
        if (log) log->push_back(gameObject().name + "." + what);
    }
};
inline std::vector<std::string>* PointerRecorder::log = nullptr;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGraphicsComponents();
        RegisterUiComponents();
        Screen::SetSize(800, 600);
        Input::Reset();
        PointerRecorder::log = &events;
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        PointerRecorder::log = nullptr;
        Input::Reset();
        Screen::Reset();
    }

    /// A child rectangle placed as given.
    RectTransform& Element(const std::string& name, Transform* parent, const Placement& p = {}) {
        GameObject& o = scene.CreateObject(name, parent ? parent : &canvasObject->transform());
        auto& r = o.AddComponent<RectTransform>();
        r.SetAnchors(p.anchorMin, p.anchorMax);
        r.SetPivot(p.pivot);
        r.SetSizeDelta(p.sizeDelta);
        r.SetAnchoredPosition(p.anchoredPosition);
        return r;
    }
    /// The same with an image that takes pointer hits.
    Image& ImageElement(const std::string& name, Transform* parent, const Placement& p = {}) {
        RectTransform& r = Element(name, parent, p);
        return r.gameObject().AddComponent<Image>();
    }
    /// The name of the top-most element hit at a screen point ("" for none).
    std::string HitAt(const Vector2& screen) {
        Graphic* g = scene.System<EventSystem>().Raycast(screen);
        return g ? g->gameObject().name : "";
    }
    /// One frame with input fed by `feed`.
    template <class F>
    void Frame(F&& feed) {
        Input::NewFrame();
        feed();
        scene.Step(1.0f / 60.0f);
    }
    /// A press, a release at `releaseAt`, over two frames; returns the finger.
    int Tap(const Vector2& at, const Vector2& releaseAt) {
        int finger = -1;
        Frame([&] { finger = Input::BeginTouch(at); });
        Frame([&] { Input::EndTouch(finger, releaseAt); });
        return finger;
    }
    /// Lower-left and upper-right world corners of a rectangle.
    static std::pair<Vector2, Vector2> Corners(const RectTransform& r) {
        auto c = r.GetWorldCorners();
        return {Vector2(c[0]), Vector2(c[2])};
    }

    std::vector<std::string> events;
    Scene scene{"ui"};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

/// Two 2D points are equal to within a thousandth of a pixel.
inline ::testing::AssertionResult Near(const Vector2& a, const Vector2& b) {
    if (Distance(a, b) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

}  // namespace ik::test
