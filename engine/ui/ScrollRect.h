#pragma once
// A scroll view: dragging moves the content rectangle inside the viewport rectangle (its own rectangle unless
// set) along the enabled axes. Clamped movement keeps the content covering the viewport; content smaller than
// the viewport is held at the side its pivot names. There is no inertia: the content stops when the finger
// does.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace ik {

/// Drags content inside a viewport.
class ScrollRect : public Component, public PointerHandler {
public:
    /// How far the content may go.
    enum class MovementType { Unrestricted, Clamped };

    RectTransform* content() const { return _content.Get(); }
    void SetContent(RectTransform* r) { _content = r; }
    /// The viewport: the set one, else this object's rectangle.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* r) { _viewport = r; }
    bool horizontal() const { return _horizontal; }
    void SetHorizontal(bool on) { _horizontal = on; }
    bool vertical() const { return _vertical; }
    void SetVertical(bool on) { _vertical = on; }
    MovementType movementType() const { return _movementType; }
    void SetMovementType(MovementType m) { _movementType = m; }

    /// Scroll position per axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 normalizedPosition() const;
    /// Scrolls to a position (values outside 0..1 scroll past the edge, then clamping applies).
    void SetNormalizedPosition(const Vector2& position);
    /// The content's rectangle in the viewport's space.
    Rect ContentBoundsInViewport() const;

    unsigned HandledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void LateUpdate() override;

    static void Declare(Declaration<ScrollRect>& d);

private:
    /// Moves the content by an offset in the viewport's space.
    void MoveContent(const Vector2& viewportOffset);
    /// The offset that brings the content back inside the clamp.
    Vector2 ClampOffset() const;
    /// A screen point in the viewport's space.
    bool ScreenToViewport(const Vector2& screen, const Camera* camera, Vector2& local) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Clamped;
    bool _dragging = false;
};

template <>
struct EnumNames<ScrollRect::MovementType> {
    static constexpr std::array names{"Unrestricted", "Clamped"};
};

}  // namespace ik
