#pragma once
// A scene with its tween manager, a clock driven by hand, a journal of callbacks, and small stand-ins for
// the interface and material types whose properties the shortcuts drive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace ik::test {

/// An image: a colour and a fill amount.
class FakeImage : public Component {
public:
    ik::Color color() const { return _color; }
    void SetColor(const ik::Color& c) { _color = c; }
    float fillAmount() const { return _fill; }
    void SetFillAmount(float f) { _fill = f; }

    ik::Color _color = ik::Color::White();
    float _fill = 0.0f;
};

/// An interface rectangle: an anchored position.
class FakeRect : public Component {
public:
    Vector2 anchoredPosition() const { return _anchored; }
    void SetAnchoredPosition(const Vector2& p) { _anchored = p; }

    Vector2 _anchored{0.0f};
};

/// A material: an engine object that is not a component.
class FakeMaterial : public EngineObject {
public:
    ik::Color color() const { return _color; }
    void SetColor(const ik::Color& c) { _color = c; }

    ik::Color _color = ik::Color::Black();
};

/// A component with a float field for timer tweens.
class TimerOwner : public Component {
public:
    float _timer = 0.0f;
    int _count = 0;
};

/// Vectors within `tolerance` of each other, for values that went through rotations or curves.
inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    const float d = Distance(a, b);
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is " << d << " from (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

class TweenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) scene.Step(dt);
    }
    /// A callback that writes `what` into the journal.
    auto Note(std::string what) {
        return [this, what] { journal.push_back(what); };
    }
    /// How often `what` is in the journal.
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : journal) n += e == what ? 1 : 0;
        return n;
    }
    /// A linear float tween of `value` to `end`.
    Tween Linear(float& value, float end, float duration) {
        return Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    TweenManager& manager() { return scene.System<TweenManager>(); }

    Scene scene{"tween"};
    std::vector<std::string> journal;
};

}  // namespace ik::test
