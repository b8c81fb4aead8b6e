/*
 * Lays out a square grid of vertices centred on the origin, row after row along x, then joins each
 * cell's corners into two triangles.
 */
#include "presentation/PatchMesh.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/Mesh.h"

namespace ik {

std::shared_ptr<Mesh> MakePatchMesh(int verticesPerSide, float size) {
    // Two vertices a side are the least that form a cell; the clamp also keeps the divisor n - 1
    // from being zero.
    const int n = std::max(verticesPerSide, 2);
    const float step = size / static_cast<float>(n - 1);
    std::vector<Vector3> vertices;
    vertices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            vertices.emplace_back(static_cast<float>(x) * step - size * 0.5f, 0.0f,
                                  static_cast<float>(z) * step - size * 0.5f);
        }
    }
    std::vector<std::uint32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(n - 1) * 6);
    for (int z = 0; z + 1 < n; ++z) {
        for (int x = 0; x + 1 < n; ++x) {
            // With n = 3, x = 1 and z = 0 the corners are 1, 2, 4 and 5, giving triangles 1-4-5
            // and 1-5-2.
            const auto a = static_cast<std::uint32_t>(z * n + x), b = a + 1, c = a + static_cast<std::uint32_t>(n),
                       d = c + 1;
            // Clockwise seen from above.
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    }
    auto mesh = std::make_shared<Mesh>("Patch");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    // Comes last because normals are derived from the positions and triangles.
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace ik
