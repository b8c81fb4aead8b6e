/*
 * Gives elements a drawn colour made of their own colour times a tint, and animates that tint over
 * time. The CrossFade calls only record the start, the target and the clock; Update then advances
 * the fade each frame. The tint is not a declared field, unlike the colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ik {

RectTransform& Graphic::rectTransform() const {
    RectTransform* r = GetComponent<RectTransform>();
    if (!r) r = &gameObject().AddComponent<RectTransform>();
    return *r;
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::SetTint(const Color& c) {
    _tint = c;
    // A running fade would otherwise overwrite this tint in the next Update.
    _fading = false;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color to = useAlpha ? target : target.WithAlpha(_tint.a);
    // Handling zero here keeps the division in Update from meeting a zero duration.
    if (duration <= 0.0f) {
        SetTint(to);
        return;
    }
    // Starting from the current tint lets a new fade take over from an unfinished one without a
    // jump.
    _fadeFrom = _tint;
    _fadeTo = to;
    _fadeDuration = duration;
    _fadeElapsed = 0.0f;
    _fadeRealTime = ignoreTimeScale;
    _fading = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(_tint.WithAlpha(alpha), duration, ignoreTimeScale, true);
}

Color Graphic::drawColor() const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

void Graphic::PopulateMesh(UiMesh& mesh) const {
    const Rect r = rectTransform().rect();
    mesh.AddConvexPolygon(
        {{r.min(), {0, 0}}, {{r.x, r.y + r.height}, {0, 1}}, {r.max(), {1, 1}}, {{r.x + r.width, r.y}, {1, 0}}});
}

void Graphic::Awake() { rectTransform(); }

void Graphic::Update() {
    if (!_fading) return;
    _fadeElapsed += _fadeRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Halfway through a fade from 1 to 0.78, t is 0.5 and the tint 0.89; the clamp stops a long
    // frame from overshooting.
    const float t = Clamp01(_fadeElapsed / _fadeDuration);
    _tint = Color::Lerp(_fadeFrom, _fadeTo, t);
    if (t >= 1.0f) _fading = false;
}

void Graphic::Declare(Declaration<Graphic>& d) {
    d.Field("color", &Graphic::_color).Field("raycastTarget", &Graphic::_raycastTarget);
}

}  // namespace ik
