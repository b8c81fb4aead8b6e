/*
 * Scrolls by measuring the content in the viewport's space, working out an offset there and adding
 * it to the content's anchored position. No scroll position is stored; it is derived from the two
 * rectangles whenever asked for. Setting a position and dragging both move the content first and
 * then, when clamped, move it again by a correction measured from the new place. The late update
 * applies that correction alone.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace ik {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBoundsInViewport() const {
    const RectTransform* c = _content.Get();
    const RectTransform* v = viewport();
    if (!c || !v) return {};
    // Starting from inverted infinities lets the first corner set both bounds. Content rotated
    // against the viewport gets the upright box around its four corners.
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vector3& corner : c->GetWorldCorners()) {
        const Vector3 p = v->transform().InverseTransformPoint(corner);
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    return Rect::MinMax(lo, hi);
}

Vector2 ScrollRect::normalizedPosition() const {
    const RectTransform* v = viewport();
    if (!_content || !v) return Vector2(0.0f);
    const Rect content = ContentBoundsInViewport(), view = v->rect();
    Vector2 out{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = content.size()[axis] - view.size()[axis];
        if (room <= 0.0f) {
            // Content that fits has no range to divide by, so the answer is only which side of the
            // viewport's lower edge it starts on.
            out[axis] = content.min()[axis] < view.min()[axis] ? 1.0f : 0.0f;
        } else {
            // Content 300 wide in a viewport 100 wide has 200 of room; with its left edge 50
            // beyond the viewport's, the position is 50 / 200 = 0.25.
            out[axis] = (view.min()[axis] - content.min()[axis]) / room;
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    const RectTransform* v = viewport();
    if (!_content || !v) return;
    const Rect content = ContentBoundsInViewport(), view = v->rect();
    Vector2 offset{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = content.size()[axis] - view.size()[axis];
        // The inverse of the getter: with 200 of room, position 0.25 puts the content's lower edge
        // 50 below the viewport's.
        const float wantedMin = view.min()[axis] - position[axis] * room;
        offset[axis] = wantedMin - content.min()[axis];
    }
    MoveContent(offset);
    if (_movementType == MovementType::Clamped) MoveContent(ClampOffset());
}

// How far the content must move to cover the viewport again. Content smaller than the viewport is first
// grown, about its pivot, to the viewport's size, so that it rests at the side its pivot names.
Vector2 ScrollRect::ClampOffset() const {
    const RectTransform* c = _content.Get();
    const RectTransform* v = viewport();
    if (!c || !v) return Vector2(0.0f);
    const Rect bounds = ContentBoundsInViewport(), view = v->rect();
    Vector2 lo = bounds.min(), hi = bounds.max();
    Vector2 offset{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = view.size()[axis] - (hi[axis] - lo[axis]);
        if (excess > 0.0f) {
            // Splits the gap by the pivot. Content 60 wide in a viewport of 100 has an excess of
            // 40: pivot 1 puts all of it on the low side, so the true right edge ends at the
            // viewport's right edge, while pivot 0.5 centres the content with 20 on each side.
            lo[axis] -= excess * c->pivot()[axis];
            hi[axis] += excess * (1.0f - c->pivot()[axis]);
        }
        // The box is now at least as large as the viewport, so it can't fall short on both sides,
        // and correcting one side never opens a gap on the other.
        if (hi[axis] < view.max()[axis]) {
            offset[axis] = view.max()[axis] - hi[axis];
        } else if (lo[axis] > view.min()[axis]) {
            offset[axis] = view.min()[axis] - lo[axis];
        }
    }
    return offset;
}

void ScrollRect::MoveContent(const Vector2& viewportOffset) {
    RectTransform* c = _content.Get();
    const RectTransform* v = viewport();
    // The zero check matters because the late update calls this even when the content already
    // rests in place; it avoids a needless write to the anchored position.
    if (!c || !v || viewportOffset == Vector2(0.0f)) return;
    // The offset in the space of the content's parent, where its anchored position lives.
    const Transform& vt = v->transform();
    // An offset is a direction, not a point. Converting both of its ends and subtracting cancels
    // the translation between the spaces and keeps their rotation and scale.
    const Vector3 worldFrom = vt.TransformPoint({0.0f, 0.0f, 0.0f});
    const Vector3 worldTo = vt.TransformPoint({viewportOffset.x, viewportOffset.y, 0.0f});
    const Transform* parent = c->transform().parent();
    const Vector3 from = parent ? parent->InverseTransformPoint(worldFrom) : worldFrom;
    const Vector3 to = parent ? parent->InverseTransformPoint(worldTo) : worldTo;
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2(to - from));
}

bool ScrollRect::ScreenToViewport(const Vector2& screen, const Camera* camera, Vector2& local) const {
    const RectTransform* v = viewport();
    return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, screen, camera, local);
}

void ScrollRect::OnBeginDrag(PointerEventData&) { _dragging = true; }

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging) return;
    Vector2 now, before;
    const Camera* camera = e.pressEventCamera.Get();
    // Both pointer positions are converted against the viewport as it is now, so no state from the
    // start of the drag is needed. If either misses the viewport's plane, the content stays put
    // for this event.
    if (!ScreenToViewport(e.position, camera, now) || !ScreenToViewport(e.position - e.delta, camera, before)) return;
    Vector2 offset = now - before;
    if (!_horizontal) offset.x = 0.0f;
    if (!_vertical) offset.y = 0.0f;
    MoveContent(offset);
    if (_movementType == MovementType::Clamped) MoveContent(ClampOffset());
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

// Content that changed size (items added, a fitter ran) is brought back inside once the frame's updates are
// done.
void ScrollRect::LateUpdate() {
    if (_movementType == MovementType::Clamped) MoveContent(ClampOffset());
}

void ScrollRect::Declare(Declaration<ScrollRect>& d) {
    d.Field("content", &ScrollRect::_content)
        .Field("viewport", &ScrollRect::_viewport)
        .Field("horizontal", &ScrollRect::_horizontal)
        .Field("vertical", &ScrollRect::_vertical)
        .Field("movementType", &ScrollRect::_movementType);
}

}  // namespace ik
