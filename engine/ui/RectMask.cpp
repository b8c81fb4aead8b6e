/*
 * Tells whether a screen point survives the clipping of a graphic, by testing the rectangle of
 * each active mask above it.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace ik {

bool RectMask::PassesMasks(const Graphic& graphic, const Vector2& screen) {
    Canvas* canvas = graphic.canvas();
    const Camera* camera = canvas ? canvas->rootCanvas().eventCamera() : nullptr;
    // Starts at the parent, so a mask on the graphic's own object does not clip it.
    for (const Transform* t = graphic.transform().parent(); t; t = t->parent()) {
        const RectMask* mask = t->gameObject().GetComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        const RectTransform* r = t->gameObject().GetComponent<RectTransform>();
        if (r && !RectTransformUtility::RectangleContainsScreenPoint(*r, screen, camera)) return false;
    }
    return true;
}

}  // namespace ik
