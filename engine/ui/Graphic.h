#pragma once
// Base of the drawn interface elements (images, texts). A graphic has a colour, a tint that transitions and
// cross-fades animate on top of it (the drawn colour is colour x tint), and a switch that decides whether
// pointer hits stop at it.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/UiMesh.h"

namespace ik {

class Canvas;
class RectTransform;

/// A drawn interface element.
class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    /// Whether pointer hits stop at this element.
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    /// The tint that transitions animate (white by default).
    const Color& tint() const { return _tint; }
    void SetTint(const Color& c);
    /// Fades the tint to `target` over `duration` seconds (game time, or real time with ignoreTimeScale);
    /// without useAlpha the tint keeps its alpha.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    /// Fades only the tint's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The colour drawn: colour x tint.
    Color drawColor() const;

    /// The element's rectangle (added when missing).
    RectTransform& rectTransform() const;
    /// The nearest canvas above, or null.
    Canvas* canvas() const;

    /// Builds the element's triangles in its rectangle's space (a plain rectangle unless overridden).
    virtual void PopulateMesh(UiMesh& mesh) const;

    void Awake() override;
    void Update() override;

    static void Declare(Declaration<Graphic>& d);

protected:
    Color _color = Color::White();
    bool _raycastTarget = true;

private:
    Color _tint = Color::White();
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeDuration = 0.0f;
    float _fadeElapsed = 0.0f;
    bool _fading = false;
    bool _fadeRealTime = false;
};

}  // namespace ik
