#pragma once
// The rectangle of an interface element, kept beside its Transform. Inside a parent rectangle, the anchors
// mark a region of the parent (fractions of its size: min = max pins one point, different values stretch),
// the pivot is the element's own fixed point (fractions of its size), `anchoredPosition` is the pivot's
// offset from the anchor point (the anchor region's point under the pivot) and `sizeDelta` is the size beyond
// the anchor region. The element's Transform local position (x, y) follows: anchors and anchored position
// decide it, and moving the Transform moves the anchored position along. A rectangle whose parent has no
// rectangle (a canvas, a label under a 3D object) is placed by its Transform alone; its anchored position is
// its local x, y.
#include <array>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Revision.h"
#include "engine/ui/Rect.h"

namespace ik {

/// The rectangle of an interface element.
class RectTransform : public Component {
public:
    /// The anchored position as the designer wrote it, and what the rectangle last wrote to the Transform (so
    /// that moves made through the Transform are noticed, in copies of the object too).
    struct AnchoredPosition {
        Vector2 value{0.0f};
        Vector2 writtenLocal{0.0f};
        Vector2 writtenReference{0.0f};
        ObjectId writtenParent;
        bool written = false;
    };

    /// An axis of the rectangle.
    enum class Axis { Horizontal, Vertical };

    const Vector2& anchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& v);
    /// Sets both anchors at once.
    void SetAnchors(const Vector2& min, const Vector2& max);
    const Vector2& pivot() const { return _pivot; }
    void SetPivot(const Vector2& v);
    const Vector2& sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& v);
    /// The pivot's offset from the anchor point, in the parent's units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);

    /// The rectangle in the element's own space (the pivot is at 0, 0).
    Rect rect() const;
    /// The rectangle's size.
    Vector2 size() const;
    /// Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// The corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    /// The parent object's rectangle, or null (kept until the scene's shape changes).
    RectTransform* parentRect() const {
        if (_parentSeenAt != Revision::structure()) FindParentRect();
        return _parentRect;
    }
    /// Counts changes of any rectangle's anchors, pivot or size delta.
    static std::uint64_t geometryRevision() { return _geometryRevision; }

    /// Picks up moves made through the Transform and places this rectangle and those below it again.
    void Refresh();

    void Awake() override;

    static void Declare(Declaration<RectTransform>& d);

private:
    void FindParentRect() const;
    /// The pivot's position in the parent's space when the anchored position is zero.
    Vector2 AnchorReference() const;
    /// Takes over a move made through the Transform since the last placement.
    void Adopt();
    /// Writes the Transform's local x, y from the anchored position.
    void Apply();
    /// Apply here, then Adopt and place every rectangle below.
    void PlaceTree();
    template <class F>
    void Change(F&& mutate);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    AnchoredPosition _anchored;
    // Found again when the scene's shape changes; the size again when that or any rectangle's geometry does.
    mutable RectTransform* _parentRect = nullptr;
    mutable std::uint64_t _parentSeenAt = 0;
    mutable Vector2 _size{0.0f};
    mutable std::uint64_t _sizeSeenAt = 0;
    mutable std::uint64_t _sizeGeometryAt = 0;
    static inline std::uint64_t _geometryRevision = 1;
};

template <>
struct FieldCodec<RectTransform::AnchoredPosition> {
    static void Read(const Json& j, RectTransform::AnchoredPosition& v, LoadContext& ctx) {
        FieldCodec<Vector2>::Read(j, v.value, ctx);
        v.written = false;
    }
    static Json Write(const RectTransform::AnchoredPosition& v) { return FieldCodec<Vector2>::Write(v.value); }
    static void Remap(RectTransform::AnchoredPosition&, const CloneMap&) {}
};
template <>
struct EnumNames<RectTransform::Axis> {
    static constexpr std::array names{"Horizontal", "Vertical"};
};

}  // namespace ik
