/*
 * Keeps a rectangle's anchored position and its Transform's local position in step, whichever of
 * them was changed. Adopt takes over a move made through the Transform, Apply computes the local
 * position and records what it wrote, and PlaceTree carries this down through the child
 * rectangles. That record is how an outside move is recognised, so a change of geometry adopts
 * first and applies afterwards. Sizes are cached and checked against two revision counters.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {
Vector2 LocalXY(const Transform& t) { return {t.localPosition().x, t.localPosition().y}; }
ObjectId ParentId(const Transform& t) { return t.parent() ? t.parent()->id() : ObjectId{}; }
}  // namespace

// A rectangle under another one is placed from the anchored position, so a move made through its transform
// must reach the layout pass; one at the top is placed by its transform alone.
void RectTransform::FindParentRect() const {
    Transform* p = transform().parent();
    // Only the direct parent counts; under an object without a rectangle this one is treated as
    // being at the top.
    _parentRect = p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
    _parentSeenAt = Revision::structure();
    transform().SetWatched(_parentRect != nullptr);
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vector2(0.0f);
    const Vector2 size = parent->size();
    const Vector2 origin = -parent->_pivot * size;
    const Vector2 lo = origin + _anchorMin * size;
    const Vector2 hi = origin + _anchorMax * size;
    // Under a 200 x 100 parent with a centred pivot, both anchors at (0, 1) give (-100, 50), its
    // upper-left corner. When the anchors differ, this rectangle's own pivot picks the point
    // between them.
    return lo + (hi - lo) * _pivot;
}

Vector2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    if (_sizeSeenAt == Revision::structure() && _sizeGeometryAt == _geometryRevision) return _size;
    const Vector2 parentSize = parent ? parent->size() : Vector2(0.0f);
    // Anchors from 0 to 1 under a parent 300 wide with a delta of -20 give 280. With equal
    // anchors, or without a parent, the delta is the size.
    _size = (_anchorMax - _anchorMin) * parentSize + _sizeDelta;
    _sizeSeenAt = Revision::structure();
    _sizeGeometryAt = _geometryRevision;
    return _size;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    // The local origin is the pivot, so 100 x 50 with a centred pivot starts at (-50, -25).
    const Vector2 lo = -_pivot * s;
    return {lo.x, lo.y, s.x, s.y};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector2 local = LocalXY(transform());
    if (!parentRect()) return local;
    // Until the first write, or while the transform still holds exactly what was written, the
    // stored value stands.
    if (!_anchored.written || local == _anchored.writtenLocal) return _anchored.value;
    if (ParentId(transform()) != _anchored.writtenParent) return local - AnchorReference();
    // Same parent, moved from outside: a local x of 30 against a written reference of -100 reads
    // as 130.
    return local - _anchored.writtenReference;
}

void RectTransform::Adopt() {
    const Vector2 local = LocalXY(transform());
    if (!parentRect()) {
        _anchored.value = local;
        return;
    }
    // Before the first write the stored value is kept, so a declared position is not replaced by
    // whatever the transform holds.
    if (!_anchored.written || local == _anchored.writtenLocal) return;
    // Moved through the Transform: against the parent the position was written for, or the new one when the
    // object changed parents (its world position stayed, so its local one changed).
    _anchored.value =
        local - (ParentId(transform()) != _anchored.writtenParent ? AnchorReference() : _anchored.writtenReference);
}

void RectTransform::Apply() {
    Transform& t = transform();
    if (parentRect()) {
        const Vector2 reference = AnchorReference();
        // Starts from the current position so that z survives.
        Vector3 local = t.localPosition();
        local.x = reference.x + _anchored.value.x;
        local.y = reference.y + _anchored.value.y;
        t.SetLocalPosition(local);
        _anchored.writtenReference = reference;
    } else {
        _anchored.value = LocalXY(t);
        _anchored.writtenReference = Vector2(0.0f);
    }
    // Read back from the transform, so that later equality tests compare with what it really
    // holds.
    _anchored.writtenLocal = LocalXY(t);
    _anchored.writtenParent = ParentId(t);
    _anchored.written = true;
}

void RectTransform::PlaceTree() {
    // The parent goes first, because a child's reference point depends on its parent's size. Each
    // child adopts before it is placed, or Apply would overwrite a move made through its
    // transform.
    Apply();
    for (Transform* child : transform().children()) {
        if (RectTransform* r = child->gameObject().GetComponent<RectTransform>()) {
            r->Adopt();
            r->PlaceTree();
        }
    }
}

void RectTransform::Refresh() {
    Adopt();
    PlaceTree();
}

template <class F>
void RectTransform::Change(F&& mutate) {
    // Has to run before mutate: a move under a new parent is measured with the anchors and pivot
    // as they are now.
    Adopt();
    for (Transform* child : transform().children()) {
        if (RectTransform* r = child->gameObject().GetComponent<RectTransform>()) r->Adopt();
    }
    mutate();
    // Raised before placing, so that size() does not return the value cached before the change.
    ++_geometryRevision;
    PlaceTree();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (v != _anchorMin) Change([&] { _anchorMin = v; });
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    if (v != _anchorMax) Change([&] { _anchorMax = v; });
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    // One change for both anchors places the tree once and never with only one of them set; equal
    // values skip the walk altogether.
    if (min != _anchorMin || max != _anchorMax)
        Change([&] {
            _anchorMin = min;
            _anchorMax = max;
        });
}

void RectTransform::SetPivot(const Vector2& v) {
    if (v != _pivot) Change([&] { _pivot = v; });
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (v != _sizeDelta) Change([&] { _sizeDelta = v; });
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    Adopt();
    _anchored.value = v;
    // At the top Apply copies the transform's position into the anchored one, so the transform
    // must move first or the new value would be lost.
    if (!parentRect()) {
        Vector3 local = transform().localPosition();
        transform().SetLocalPosition({v.x, v.y, local.z});
    }
    // Children need no placing, since their local positions are relative to this rectangle and its
    // size is unchanged.
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->size() : Vector2(0.0f);
    Vector2 delta = _sizeDelta;
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // Solves the size formula for the delta: a size of 50 with anchors 0 to 0.5 under a parent 200
    // wide gives 50 - 100 = -50. The other axis keeps its delta.
    delta[i] = s - (_anchorMax[i] - _anchorMin[i]) * parentSize[i];
    SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    // Order: lower left, upper left, upper right, lower right.
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), t.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

// A rectangle loaded from a file or copied from a template takes its place as soon as it exists, before any
// other component's Awake can read it.
void RectTransform::Awake() { Refresh(); }

void RectTransform::Declare(Declaration<RectTransform>& d) {
    // These name the members, not the setters, so filling them places nothing; Awake does that
    // through Refresh.
    d.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("sizeDelta", &RectTransform::_sizeDelta)
        .Field("anchoredPosition", &RectTransform::_anchored);
}

}  // namespace ik
