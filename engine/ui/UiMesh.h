#pragma once
// Triangles of an interface element in its rectangle's own space, with texture coordinates. Graphics build
// them; the renderer maps them to the screen.
#include <cstdint>
#include <vector>

#include "engine/core/Maths.h"

namespace ik {

/// Triangles in an element's local space.
class UiMesh {
public:
    /// One corner: local position and texture coordinate.
    struct Vertex {
        Vector2 position{0.0f};
        Vector2 uv{0.0f};
    };

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    /// Adds a corner; returns its index.
    std::uint32_t AddVertex(const Vector2& position, const Vector2& uv);
    /// Adds a triangle of three earlier corners.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Adds a convex polygon as a fan of triangles.
    void AddConvexPolygon(const std::vector<Vertex>& corners);
    /// Total area of the triangles (tests and fill checks).
    float Area() const;
    void Clear();

private:
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

}  // namespace ik
