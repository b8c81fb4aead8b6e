/*
 * Generates the vertices, normals, texture coordinates and triangle indices of the built-in shapes
 * in code. A shape function fills its own Builder, joins the indices it gets back into triangles
 * or quads, and finishes by moving the collected arrays into a new mesh. Create builds afresh on
 * each call, while Shared goes through Create once per type and then hands out the stored mesh.
 */
#include "engine/graphics/PrimitiveMesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace ik {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects vertices and triangles. Triangles are put clockwise as seen from the side their vertex normals
// face, whatever order the shape code lists the corners in, so every shape shares one front-face rule.
class Builder {
public:
    // The three arrays grow together, so one index names a vertex's position, normal and uv alike.
    // A corner that needs another normal or uv has to be added again as a vertex of its own.
    std::uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
        _positions.push_back(p);
        _normals.push_back(n);
        _uv.push_back(uv);
        return static_cast<std::uint32_t>(_positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // For corners (-0.5, -0.5, 0), (-0.5, 0.5, 0), (0.5, 0.5, 0) the edges are (0, 1, 0) and
        // (1, 1, 0) and their cross product is (0, 0, -1): clockwise corners give a vector towards
        // the viewer.
        Vector3 face = Cross(_positions[b] - _positions[a], _positions[c] - _positions[a]);
        if (SqrMagnitude(face) < 1e-12f) return;  // the collapsed half of a quad at a pole
        // Only the sign of the dot product matters, so the sum needs no normalising.
        Vector3 outward = _normals[a] + _normals[b] + _normals[c];
        if (Dot(face, outward) < 0.0f) std::swap(b, c);
        _indices.insert(_indices.end(), {a, b, c});
    }
    // The corners must run around the edge, either way round, because the split is along a-c. When
    // a and b coincide the first triangle is dropped, when c and d coincide the second.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the arrays out, so a Builder serves for one mesh only.
    std::unique_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_unique<Mesh>(name);
        mesh->SetVertices(std::move(_positions));
        mesh->SetNormals(std::move(_normals));
        mesh->SetUVs(std::move(_uv));
        mesh->SetTriangles(std::move(_indices));
        return mesh;
    }

private:
    std::vector<Vector3> _positions;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<std::uint32_t> _indices;
};

// One flat face: `right` and `up` are the face's axes as seen from in front of it, half-lengths included.
void Face(Builder& b, const Vector3& center, const Vector3& right, const Vector3& up) {
    // For the cube's front, up (0, 0.5, 0) and right (0.5, 0, 0) give (0, 0, -0.25), which
    // normalises to -Z.
    Vector3 n = Normalized(Cross(up, right));  // left-handed: up x right points towards the viewer
    std::uint32_t v0 = b.Add(center - right - up, n, {0, 0});
    std::uint32_t v1 = b.Add(center - right + up, n, {0, 1});
    std::uint32_t v2 = b.Add(center + right + up, n, {1, 1});
    std::uint32_t v3 = b.Add(center + right - up, n, {1, 0});
    b.Quad(v0, v1, v2, v3);
}

std::unique_ptr<Mesh> Cube() {
    Builder b;
    const float h = 0.5f;
    Face(b, {0, 0, -h}, {h, 0, 0}, {0, h, 0});   // front, facing -Z
    // Seen from behind, right is -X; with +X the normal would point into the cube.
    Face(b, {0, 0, h}, {-h, 0, 0}, {0, h, 0});   // back
    Face(b, {h, 0, 0}, {0, 0, h}, {0, h, 0});    // right
    Face(b, {-h, 0, 0}, {0, 0, -h}, {0, h, 0});  // left
    Face(b, {0, h, 0}, {h, 0, 0}, {0, 0, h});    // top
    Face(b, {0, -h, 0}, {h, 0, 0}, {0, 0, -h});  // bottom
    return b.Finish("Cube");
}

// Rings of latitude from the top pole down; `split` (capsules) moves the upper half up and the lower half
// down by that much and repeats the equator so that the straight band joins the two halves.
std::unique_ptr<Mesh> RoundShape(const char* name, float split) {
    Builder b;
    // `rings` must stay even, so that row rings / 2 lies exactly on the equator, where a capsule
    // is split.
    const int rings = 16, segments = 24;
    const float r = 0.5f;
    std::vector<std::vector<std::uint32_t>> rows;
    auto addRing = [&](int i, float offset) {
        // Angle from the top pole: row 0 gives 0, row 8 gives a quarter turn (y = 0), row 16 the
        // bottom pole.
        float theta = kPi * static_cast<float>(i) / rings;
        std::vector<std::uint32_t> row;
        // The last column repeats the first position with u = 1; sharing the first vertex would
        // squeeze the whole texture backwards into the last segment.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * kPi * static_cast<float>(j) / segments;
            Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            Vector2 uv{static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / rings};
            // The offset moves the position only. The normal still belongs to the unshifted
            // sphere, so both equator rows of a capsule have level normals and the band between
            // them shades as a straight wall.
            row.push_back(b.Add(n * r + Vector3(0, offset, 0), n, uv));
        }
        rows.push_back(std::move(row));
    };
    for (int i = 0; i <= rings; ++i) {
        if (split > 0.0f && i == rings / 2) {
            addRing(i, split);
            addRing(i, -split);
        } else {
            addRing(i, i < rings / 2 ? split : -split);
        }
    }
    // Joins each row to the next: 16 bands for a sphere, 17 for a capsule, whose extra band is the
    // straight wall.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            auto J = static_cast<std::size_t>(j);
            b.Quad(rows[i][J], rows[i][J + 1], rows[i + 1][J + 1], rows[i + 1][J]);
        }
    }
    return b.Finish(name);
}

std::unique_ptr<Mesh> Cylinder() {
    Builder b;
    const int segments = 24;
    // `h` is half the height: the wall runs from y = -1 to y = 1.
    const float r = 0.5f, h = 1.0f;
    for (int j = 0; j < segments; ++j) {
        float a0 = 2.0f * kPi * static_cast<float>(j) / segments;
        float a1 = 2.0f * kPi * static_cast<float>(j + 1) / segments;
        // Neighbouring segments add their shared edge twice but with equal normals, so the wall
        // still shades as round.
        Vector3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        float u0 = static_cast<float>(j) / segments, u1 = static_cast<float>(j + 1) / segments;
        std::uint32_t bl = b.Add(n0 * r + Vector3(0, -h, 0), n0, {u0, 0});
        std::uint32_t tl = b.Add(n0 * r + Vector3(0, h, 0), n0, {u0, 1});
        std::uint32_t tr = b.Add(n1 * r + Vector3(0, h, 0), n1, {u1, 1});
        std::uint32_t br = b.Add(n1 * r + Vector3(0, -h, 0), n1, {u1, 0});
        b.Quad(bl, tl, tr, br);
    }
    // The caps need their own vertices, since their normals point along Y instead of outwards.
    // Both list the rim in the same order; that order faces down, so Triangle swaps the corners of
    // the top cap.
    for (float side : {1.0f, -1.0f}) {
        Vector3 n{0, side, 0};
        std::uint32_t center = b.Add({0, side * h, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int j = 0; j <= segments; ++j) {
            float a = 2.0f * kPi * static_cast<float>(j) / segments;
            rim.push_back(b.Add({std::cos(a) * r, side * h, std::sin(a) * r}, n,
                                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
        }
        for (int j = 0; j < segments; ++j)
            b.Triangle(center, rim[static_cast<std::size_t>(j)], rim[static_cast<std::size_t>(j) + 1]);
    }
    return b.Finish("Cylinder");
}

std::unique_ptr<Mesh> Plane() {
    Builder b;
    const int cells = 10;
    const float size = 10.0f;
    std::vector<std::uint32_t> grid;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            grid.push_back(b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, vec3::up, {u, v}));
        }
    }
    // A row has one vertex more than it has cells, 11 for 10, so at(0, 1) is grid[11].
    const std::size_t row = static_cast<std::size_t>(cells) + 1;
    auto at = [&](int x, int z) { return grid[static_cast<std::size_t>(z) * row + static_cast<std::size_t>(x)]; };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) b.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
    return b.Finish("Plane");
}

std::unique_ptr<Mesh> Quad() {
    Builder b;
    Face(b, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return b.Finish("Quad");
}

}  // namespace

std::unique_ptr<Mesh> PrimitiveMesh::Create(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Sphere:
            return RoundShape("Sphere", 0.0f);
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Capsule:
            // The radius of 0.5 plus a split of 0.5 puts the poles at y = 1 and y = -1.
            return RoundShape("Capsule", 0.5f);
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
        case PrimitiveType::None:
            break;
    }
    return nullptr;
}

std::shared_ptr<const Mesh> PrimitiveMesh::Shared(PrimitiveType type) {
    // Indexed by the number of the enumerator; the array holds its meshes until the program ends.
    static std::array<std::shared_ptr<const Mesh>, 7> cache;
    auto i = static_cast<std::size_t>(type);
    // The range check comes before the array is touched, so a number cast to the type from outside
    // the array yields null.
    if (i >= cache.size() || type == PrimitiveType::None) return nullptr;
    if (!cache[i]) cache[i] = Create(type);
    return cache[i];
}

}  // namespace ik
