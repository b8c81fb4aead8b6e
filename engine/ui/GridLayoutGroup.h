#pragma once
// Lays the active child rectangles out in a grid of equal cells: rows first or columns first from a start
// corner, with padding and spacing, the block of cells aligned inside the padded area. Each child is pinned
// to the upper-left corner and sized to the cell. The number of columns is fixed, or follows from the number
// of rows, or (Flexible) from how many cells fit across.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace ik {

class RectTransform;

/// A grid of equal cells.
class GridLayoutGroup : public Component {
public:
    /// The corner the first cell sits in.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    /// Whether the cells fill rows first or columns first.
    enum class Axis { Horizontal, Vertical };
    /// What fixes the number of columns or rows.
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    /// Space inside the edges: left, right, top, bottom.
    struct Padding {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
        static void Declare(Declaration<Padding>& d);
    };

    const Vector2& cellSize() const { return _cellSize; }
    void SetCellSize(const Vector2& s) {
        _cellSize = s;
        UiLayout::MarkDirty();
    }
    const Vector2& spacing() const { return _spacing; }
    void SetSpacing(const Vector2& s) {
        _spacing = s;
        UiLayout::MarkDirty();
    }
    const Padding& padding() const { return _padding; }
    void SetPadding(const Padding& p) {
        _padding = p;
        UiLayout::MarkDirty();
    }
    Corner startCorner() const { return _startCorner; }
    void SetStartCorner(Corner c) {
        _startCorner = c;
        UiLayout::MarkDirty();
    }
    Axis startAxis() const { return _startAxis; }
    void SetStartAxis(Axis a) {
        _startAxis = a;
        UiLayout::MarkDirty();
    }
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a) {
        _childAlignment = a;
        UiLayout::MarkDirty();
    }
    Constraint constraint() const { return _constraint; }
    void SetConstraint(Constraint c) {
        _constraint = c;
        UiLayout::MarkDirty();
    }
    int constraintCount() const { return _constraintCount; }
    void SetConstraintCount(int n) {
        _constraintCount = n < 1 ? 1 : n;
        UiLayout::MarkDirty();
    }

    /// The rectangles it arranges: the active children that have one, in order.
    std::vector<RectTransform*> Children() const;
    /// Columns and rows used for `count` cells in the current rectangle.
    Vector2 GridShape(int count) const;
    /// The size the grid needs for its children (padding included).
    Vector2 preferredSize() const;
    /// The smallest size that still holds the children the constraint allows.
    Vector2 minSize() const;
    /// Places and sizes the children now.
    void Arrange();

    static void Declare(Declaration<GridLayoutGroup>& d);

private:
    Vector2 _cellSize{100.0f, 100.0f};
    Vector2 _spacing{0.0f, 0.0f};
    Padding _padding;
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

template <>
struct EnumNames<GridLayoutGroup::Corner> {
    static constexpr std::array names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct EnumNames<GridLayoutGroup::Axis> {
    static constexpr std::array names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr std::array names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};

}  // namespace ik
