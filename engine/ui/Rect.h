#pragma once
// A 2D rectangle: its lower-left corner and its size.
#include "engine/core/Maths.h"

namespace ik {

/// An axis-aligned rectangle (x, y is the lower-left corner).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when the point lies inside or on the edge.
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    /// The rectangle from two corners.
    static Rect MinMax(const Vector2& lo, const Vector2& hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ik
