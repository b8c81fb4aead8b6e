/*
 * Splits a rectangle into equal cells for its active children and reports how large that grid
 * would like to be. Arrange and preferredSize start from the same list of children, and GridShape
 * turns its length into columns and rows. Arrange then aligns the block of cells in the padded
 * area and writes anchors, size and position to each child. Nothing is cached, so a call sees the
 * current fields and children.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace ik {
namespace {
// Rounds up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines. The divisor must be at least 1,
// which the callers ensure.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::Padding::Declare(Declaration<Padding>& d) {
    d.Field("left", &Padding::left)
        .Field("right", &Padding::right)
        .Field("top", &Padding::top)
        .Field("bottom", &Padding::bottom);
}

std::vector<RectTransform*> GridLayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        // Skipped children take no cell, so those after them move up.
        if (!o.activeSelf() || o.IsMarkedForDestruction()) continue;
        if (RectTransform* r = o.GetComponent<RectTransform>()) out.push_back(r);
    }
    return out;
}

// Flexible grids take as many columns (or rows) as fit in the rectangle; fixed ones take the count given and
// as many of the other as the children need.
Vector2 GridLayoutGroup::GridShape(int count) const {
    // An empty grid has shape 0 x 0, so a caller that divides by the shape must stop first, as
    // Arrange does.
    if (count <= 0) return {0.0f, 0.0f};
    int columns = 1, rows = 1;
    // A scene file can hold any count; fewer than one line of cells is taken as one.
    const int fixedCount = std::max(1, _constraintCount);
    if (_constraint == Constraint::FixedColumnCount) {
        // Fewer children than the fixed count shrink the block to the columns in use: 2 children
        // with a count of 5 give 2 columns and 1 row.
        columns = std::min(fixedCount, count);
        rows = CeilDiv(count, fixedCount);
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = std::min(fixedCount, count);
        columns = CeilDiv(count, fixedCount);
    } else {
        const RectTransform* r = GetComponent<RectTransform>();
        const Vector2 size = r ? r->size() : Vector2(0.0f);
        auto fit = [](float available, float cell, float gap) {
            // n cells need n * cell + (n - 1) * gap, so one extra gap makes this a plain division:
            // 320 wide with cells of 100 and gaps of 10 gives 330 / 110 = 3. The added 0.001 keeps
            // an exact fit from rounding down.
            return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / std::max(cell + gap, 0.001f))));
        };
        if (_startAxis == Axis::Horizontal) {
            columns = std::min(fit(size.x - _padding.left - _padding.right, _cellSize.x, _spacing.x), count);
            rows = CeilDiv(count, columns);
        } else {
            rows = std::min(fit(size.y - _padding.top - _padding.bottom, _cellSize.y, _spacing.y), count);
            columns = CeilDiv(count, rows);
        }
    }
    return {static_cast<float>(columns), static_cast<float>(rows)};
}

Vector2 GridLayoutGroup::preferredSize() const {
    const int count = static_cast<int>(Children().size());
    Vector2 shape = GridShape(count);
    if (_constraint == Constraint::Flexible && count > 0) {
        // Without a fixed count the grid would like to be about square.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        // Five children give a side of 3, hence 3 columns and 2 rows for a horizontal start. The
        // current rectangle plays no part in this.
        shape =
            _startAxis == Axis::Horizontal ? Vector2(side, CeilDiv(count, side)) : Vector2(CeilDiv(count, side), side);
    }
    // Gaps lie only between cells, and zero cells take no space, so an empty grid asks for its
    // padding alone.
    auto extent = [](float n, float cell, float gap) { return n > 0.0f ? n * cell + (n - 1.0f) * gap : 0.0f; };
    return {_padding.left + _padding.right + extent(shape.x, _cellSize.x, _spacing.x),
            _padding.top + _padding.bottom + extent(shape.y, _cellSize.y, _spacing.y)};
}

Vector2 GridLayoutGroup::minSize() const {
    // A fixed count cannot reflow into a smaller shape, while a flexible grid can go down to one
    // cell across.
    if (_constraint != Constraint::Flexible) return preferredSize();
    return {_padding.left + _padding.right + _cellSize.x, _padding.top + _padding.bottom + _cellSize.y};
}

void GridLayoutGroup::Arrange() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const std::vector<RectTransform*> children = Children();
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    const Vector2 shape = GridShape(count);
    const int columns = static_cast<int>(shape.x), rows = static_cast<int>(shape.y);

    // The block of cells actually used, aligned inside the padded area.
    const Vector2 step = _cellSize + _spacing;
    const Vector2 block{columns * _cellSize.x + (columns - 1) * _spacing.x,
                        rows * _cellSize.y + (rows - 1) * _spacing.y};
    const Vector2 size = self->size();
    const Vector2 available{size.x - _padding.left - _padding.right, size.y - _padding.top - _padding.bottom};
    // Relies on the TextAnchor values running row by row, three to a row: 5 gives column 2 and row
    // 1, which puts the block at the right edge, half-way down.
    const int alignColumn = static_cast<int>(_childAlignment) % 3, alignRow = static_cast<int>(_childAlignment) / 3;
    const Vector2 start{_padding.left + (available.x - block.x) * 0.5f * static_cast<float>(alignColumn),
                        _padding.top + (available.y - block.y) * 0.5f * static_cast<float>(alignRow)};

    const bool fromRight = _startCorner == Corner::UpperRight || _startCorner == Corner::LowerRight;
    const bool fromBottom = _startCorner == Corner::LowerLeft || _startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        int column = _startAxis == Axis::Horizontal ? i % columns : i / rows;
        int row = _startAxis == Axis::Horizontal ? i / columns : i % rows;
        // Mirrors within the whole shape, so with 3 columns child 0 lands in column 2 and a
        // part-filled line leaves its gap away from the start corner.
        if (fromRight) column = columns - 1 - column;
        if (fromBottom) row = rows - 1 - row;
        // Offsets from the parent's upper-left corner: x to the right, y downwards.
        const float left = start.x + column * step.x, top = start.y + row * step.y;
        RectTransform* child = children[static_cast<std::size_t>(i)];
        // With both anchors on one point the size delta is the full size, and the position counts
        // from the parent's upper-left corner.
        child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child->SetSizeDelta(_cellSize);
        const Vector2 pivot = child->pivot();
        // The anchored position locates the pivot, and y grows upwards there. A 100 x 100 cell at
        // left 0, top 0 with a centred pivot gets (50, -50).
        child->SetAnchoredPosition({left + pivot.x * _cellSize.x, -(top + (1.0f - pivot.y) * _cellSize.y)});
    }
}

void GridLayoutGroup::Declare(Declaration<GridLayoutGroup>& d) {
    d.Field("cellSize", &GridLayoutGroup::_cellSize)
        .Field("spacing", &GridLayoutGroup::_spacing)
        .Field("padding", &GridLayoutGroup::_padding)
        .Field("startCorner", &GridLayoutGroup::_startCorner)
        .Field("startAxis", &GridLayoutGroup::_startAxis)
        .Field("childAlignment", &GridLayoutGroup::_childAlignment)
        .Field("constraint", &GridLayoutGroup::_constraint)
        .Field("constraintCount", &GridLayoutGroup::_constraintCount);
}

}  // namespace ik
