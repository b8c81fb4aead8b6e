#pragma once
// A self-contained on-screen stick: a base image with a knob that follows one finger within a reach, glides
// back when released and is tinted while pressed. Its axes are the knob's offset from the centre divided by
// `Radio` (so a knob at full reach over an unmoved centre reads ±5). The hero is steered by the platform's
// joystick; nothing of the game reads this one.
#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/PointerHandler.h"

namespace ik {

class Canvas;
class Image;
class RectTransform;

/// The touch stick.
class UIJoystick : public Component, public PointerHandler {
public:
    /// Pointer id meaning "no finger holds the knob".
    static constexpr int kNoPointer = -2;

    float Radio = 5.0f;
    float SmoothTime = 0.5f;
    Color NormalColor = Color::White();
    Color PressColor = Color::White();
    float Duration = 1.0f;
    Ref<RectTransform> StickRect;
    Ref<RectTransform> CenterReference;
    Vector3 DeathArea{0.0f};

    /// Index among the current touches of the finger holding the knob; -1 when there is none.
    int GetTouchID() const;
    /// The knob's reach: 5 x Radio plus how far the centre's distance from the origin moved since Start.
    float radio() const;
    /// The smoothing time of the return.
    float smoothTime() const { return 1.0f - SmoothTime; }
    float Horizontal() const;
    float Vertical() const;
    /// The finger's point on the canvas: screen pixels on an overlay, the canvas plane's world point on a
    /// camera canvas, zero otherwise. An index that is not a current touch reads the mouse.
    Vector3 TouchPosition(const Canvas& canvas, int touchID) const;

    bool isFree() const { return _isFree; }
    int lastId() const { return _lastId; }
    const Vector3& currentVelocity() const { return _currentVelocity; }

    unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp | kBeginDrag | kDrag; }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override { OnDrag(e); }
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void Start() override;
    void Update() override;
    static void Declare(Declaration<UIJoystick>& d);

private:
    Vector3 CenterPosition() const;
    void Tint(const Color& c, float duration);

    Vector3 _currentVelocity{0.0f};
    bool _isFree = false;
    int _lastId = kNoPointer;
    Ref<Image> _stickImage;
    Ref<Image> _backImage;
    Ref<Canvas> _canvas;
    float _diff = 0.0f;
};

}  // namespace ik
