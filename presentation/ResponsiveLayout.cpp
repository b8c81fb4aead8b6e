/*
 * Adjusts interface elements to the screen once, mostly when their components start. The phone and
 * tablet components ask DeviceClass and leave the element alone on other devices. The fitter and
 * the grid component measure rectangles instead, so those sizes must be settled by the time Start
 * runs; the grid can be recomputed later through its declared operation. The scroll component
 * differs in that it acts at each enabling, using the position and clip length it stored in Awake.
 */
#include "presentation/ResponsiveLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "presentation/ButtonPopAnim.h"
#include "presentation/DeviceClass.h"
#include "presentation/UIAnimationPlayer.h"

namespace ik {

// ---- tall phones -----------------------------------------------------------------------------------------

void ResponsiveOverYAnim::Declare(Declaration<ResponsiveOverYAnim>& d) {
    d.Field("anims", &ResponsiveOverYAnim::anims).Field("menuAnim", &ResponsiveOverYAnim::menuAnim);
}

void ResponsiveOverYAnim::Awake() {
    if (!menuAnim) return;
    if (DeviceClass::IsOverYPhone()) {
        // SwitchClip leaves the clip unchanged when the player has none of that name, so a player
        // without an "_over" variant keeps its usual clip.
        menuAnim->SwitchClip(menuAnim->clip + "_over");
        for (const Ref<UIAnimationPlayer>& anim : anims) {
            if (anim) anim->SwitchClip(anim->clip + "_over");
        }
    }
    // Played after the switch so that the chosen clip is the one that starts. The players in anims
    // are switched but not started here.
    menuAnim->Play();
    // From now on the player also restarts its clip whenever it is enabled.
    menuAnim->playAutomatically = true;
}

void ResponsiveOverYPositionRect::Declare(Declaration<ResponsiveOverYPositionRect>& d) {
    d.Field("overYRectTransform", &ResponsiveOverYPositionRect::overYRectTransform);
}

void ResponsiveOverYPositionRect::Start() {
    if (!DeviceClass::IsOverYPhone() || !overYRectTransform) return;
    if (auto* own = GetComponent<RectTransform>()) own->SetAnchoredPosition(overYRectTransform->anchoredPosition());
}

// ---- fitting -------------------------------------------------------------------------------------------

void ResponsiveScaleFitter::Declare(Declaration<ResponsiveScaleFitter>& d) {
    d.Field("mainCanvasRect", &ResponsiveScaleFitter::mainCanvasRect)
        .Field("lowerVector3Scale", &ResponsiveScaleFitter::lowerVector3Scale)
        .Range(0.0001, 1.0)
        .Field("axis", &ResponsiveScaleFitter::axis);
}

float ResponsiveScaleFitter::Measure() const {
    // The local scale is multiplied in by hand so that each shrinking step shows up in the
    // measure.
    const Vector2 size = currentRect->size();
    const Vector3& scale = currentRect->transform().localScale();
    return axis == Axis::Horizontal ? size.x * scale.x : size.y * scale.y;
}

void ResponsiveScaleFitter::Start() {
    currentRect = GetComponent<RectTransform>();
    // The same amount is taken off each axis, so a scale of (1, 0.5) becomes (0.9, 0.4) after ten
    // steps of 0.01 and its proportions shift.
    lowerVector3 = Vector3(lowerVector3Scale);
    if (!currentRect || !mainCanvasRect) return;
    const Vector2 canvasSize = mainCanvasRect->size();
    const float limit = axis == Axis::Horizontal ? canvasSize.x : canvasSize.y;
    // The test reads the measure taken before the latest step, so the loop ends one step after the first
    // scale that fits.
    float last = Measure();
    Transform& t = transform();
    // With height 105, limit 100 and steps of 0.01 from scale 1, 0.95 is the first to fit (99.75),
    // and the loop leaves the scale at 0.94.
    for (int step = 0; last > limit && step < kMaxSteps; ++step) {
        last = Measure();
        const Vector3 next = t.localScale() - lowerVector3;
        // Stops at the last positive scale, since going on would flatten or mirror the element.
        if (next.x <= 0.0f || next.y <= 0.0f) break;
        t.SetLocalScale(next);
    }
}

void ResponsiveTabletScale::Declare(Declaration<ResponsiveTabletScale>& d) {
    d.Field("scale", &ResponsiveTabletScale::scale).Range(0.01, 10.0);
}

void ResponsiveTabletScale::Start() {
    if (!DeviceClass::IsTablet()) return;
    transform().SetLocalScale(Vector3(scale));
    if (auto* pop = GetComponent<ButtonPopAnim>()) pop->ResetScaleToDefault();
}

// ---- grids and scroll views ------------------------------------------------------------------------------

void AdjustGridLayoutCellSize::Declare(Declaration<AdjustGridLayoutCellSize>& d) {
    d.Field("expandingSetting", &AdjustGridLayoutCellSize::expandingSetting)
        .Field("_gridlayout", &AdjustGridLayoutCellSize::_gridlayout)
        .Field("aspectTurn", &AdjustGridLayoutCellSize::aspectTurn)
        .Field("aspectRatio", &AdjustGridLayoutCellSize::aspectRatio)
        .Min(0.0)
        .Operation("UpdateCellSize", &AdjustGridLayoutCellSize::UpdateCellSize);
}

void AdjustGridLayoutCellSize::Start() { UpdateCellSize(); }

void AdjustGridLayoutCellSize::UpdateCellSize() {
    // A grid set in the scene wins; the own object is searched when none is set.
    if (!_gridlayout) _gridlayout = GetComponent<GridLayoutGroup>();
    if (!_gridlayout) return;
    GridLayoutGroup& grid = *_gridlayout;
    maxConstraintCount = grid.constraintCount();
    layoutRect = grid.GetComponent<RectTransform>();
    // A count below 1 would make the divisions below meaningless.
    if (!layoutRect || maxConstraintCount < 1) return;
    const float n = static_cast<float>(maxConstraintCount);
    const Vector2 size = layoutRect->size();
    Vector2 cell = grid.cellSize();
    if (expandingSetting == ExpandSetting::X) {
        // n cells have n - 1 gaps between them: width 320, spacing 10 and 3 columns give (320 -
        // 20) / 3 = 100.
        cell.x = (size.x - grid.spacing().x * (n - 1.0f)) / n;
        if (aspectTurn) cell.y = cell.x * aspectRatio;
    } else {
        cell.y = (size.y - grid.spacing().y * (n - 1.0f)) / n;
        // The ratio multiplies the computed side in both cases, so here it is width over height,
        // while in the X case it is height over width.
        if (aspectTurn) cell.x = cell.y * aspectRatio;
    }
    grid.SetCellSize(cell);
}

void ScrollContentStabilizer::Declare(Declaration<ScrollContentStabilizer>& d) {
    d.Field("scrollRect", &ScrollContentStabilizer::scrollRect);
}

void ScrollContentStabilizer::Awake() {
    const auto* player = GetComponentInParent<UIAnimationPlayer>();
    // Read once, from the clip current at this moment; without a player the length is 0.
    uiAnimLength = player ? player->clipLength() : 0.0f;
    if (!scrollRect) scrollRect = GetComponentInParent<ScrollRect>();
    rect = GetComponent<RectTransform>();
    if (rect) defaultPos = rect->anchoredPosition();
}

void ScrollContentStabilizer::OnEnable() {
    if (!rect) return;
    rect->SetAnchoredPosition(defaultPos);
    if (scrollRect) scrollRect->SetEnabled(false);
    Ref<ScrollRect> view = scrollRect;
    // Start and end are the same point, so this tween pins the content and serves as a timer that
    // turns scrolling back on. The callback holds its own reference to the view and does not need
    // this component.
    Tween::AnchorPos(*rect, defaultPos, uiAnimLength).OnComplete([view] {
        if (view) view->SetEnabled(true);
    });
}

}  // namespace ik
