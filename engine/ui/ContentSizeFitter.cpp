/*
 * Measures the content on its own object and writes the result into the rectangle, one axis at a
 * time. FitAxis does the work for both axes and measures again on each call, so when the
 * horizontal fit runs first, as in Fit, the vertical one sees the width already applied.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ik {

// The first content on the object that can say what it needs: a grid, then a text, then an image's sprite.
Vector2 ContentSizeFitter::ContentPreferredSize() const {
    // A disabled grid is passed over, so a text or image beside it can still decide the size.
    if (auto* grid = GetComponent<GridLayoutGroup>(); grid && grid->enabled()) return grid->preferredSize();
    if (auto* text = GetComponent<Text>(); text && text->enabled()) return text->preferredSize();
    if (auto* image = GetComponent<Image>(); image && image->enabled()) return image->nativeSize();
    return Vector2(0.0f);
}

Vector2 ContentSizeFitter::ContentMinSize() const {
    if (auto* grid = GetComponent<GridLayoutGroup>(); grid && grid->enabled()) return grid->minSize();
    // Only an enabled grid reports a minimum; for other content the result is 0 on both axes.
    return Vector2(0.0f);
}

void ContentSizeFitter::FitAxis(int axis, FitMode mode) {
    if (mode == FitMode::Unconstrained) return;
    RectTransform* r = GetComponent<RectTransform>();
    if (!r) return;
    const Vector2 wanted = mode == FitMode::MinSize ? ContentMinSize() : ContentPreferredSize();
    // Both sizes are measured, but only the component for this axis is applied.
    r->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                 wanted[axis]);
}

void ContentSizeFitter::SetLayoutHorizontal() { FitAxis(0, _horizontalFit); }

void ContentSizeFitter::SetLayoutVertical() { FitAxis(1, _verticalFit); }

void ContentSizeFitter::Declare(Declaration<ContentSizeFitter>& d) {
    d.Field("horizontalFit", &ContentSizeFitter::_horizontalFit).Field("verticalFit", &ContentSizeFitter::_verticalFit);
}

}  // namespace ik
