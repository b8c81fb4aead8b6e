/*
 * Collects interface triangles as a growing array of corners plus a flat index list, three indices
 * per triangle. Corners are only ever appended, so an index handed out earlier stays valid until
 * Clear empties both lists.
 */
#include "engine/ui/UiMesh.h"

#include <cmath>

namespace ik {

std::uint32_t UiMesh::AddVertex(const Vector2& position, const Vector2& uv) {
    _vertices.push_back({position, uv});
    return static_cast<std::uint32_t>(_vertices.size() - 1);
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    _indices.insert(_indices.end(), {a, b, c});
}

void UiMesh::AddConvexPolygon(const std::vector<Vertex>& corners) {
    if (corners.size() < 3) return;
    const auto first = static_cast<std::uint32_t>(_vertices.size());
    for (const Vertex& v : corners) _vertices.push_back(v);
    // Each triangle starts at the polygon's first corner: a quad appended at index 4 becomes 4, 5,
    // 6 and 4, 6, 7.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) AddTriangle(first, first + i, first + i + 1);
}

float UiMesh::Area() const {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const Vector2 a = _vertices[_indices[i]].position;
        const Vector2 b = _vertices[_indices[i + 1]].position;
        const Vector2 c = _vertices[_indices[i + 2]].position;
        // The absolute value makes winding irrelevant; overlapping triangles count twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

void UiMesh::Clear() {
    _vertices.clear();
    _indices.clear();
}

}  // namespace ik
