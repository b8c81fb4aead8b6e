/*
 * Checks the geometry of the built-in shapes, the validity rules for meshes built in code,
 * recalculated normals, and the content hash and uid that tell meshes apart. One convention runs
 * through the triangle checks: the cross product of the two edges leaving a triangle's first
 * corner points out of its front, the side from which the corners run clockwise. The content hash
 * follows the geometry, so two separate builds can share it, whereas a uid belongs to one object.
 */
#include <cmath>
#include <functional>
#include <numbers>

#include "GraphicsFixture.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PrimitiveMesh.h"
#include "engine/graphics/Texture2D.h"

namespace ik::test {
namespace {

// Adds up half the length of the cross product of two edges, which is the area of each triangle.
// Only index list 0 is read, and it must hold triangles. Writing the limit as i + 2 < size() stops
// before an incomplete triple and copes with an empty list, where size() - 2 would wrap round.
float SurfaceArea(const Mesh& m) {
    float area = 0.0f;
    const auto& v = m.vertices();
    const auto& idx = m.GetIndices(0);
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
        area += 0.5f * Magnitude(Cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]));
    return area;
}

TEST(MeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        PrimitiveType type;
        Vector3 size;
        float area;  // exact for flat shapes; round ones are a little under the true surface
        // A fraction of the area, not an absolute amount: 0.03 for the sphere allows about 0.094
        // either side of pi.
        float tolerance;
        bool closed;  // closed shapes face away from their centre
    };
    // The round shapes have radius 0.5. The cylinder is two caps of pi * 0.25 plus a side of 2 *
    // pi * 0.5 * 2, about 7.85 in all. The capsule is a whole sphere of area pi plus a side of
    // height 1, about 6.28.
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, 6.0f, 1e-4f, true},
        {PrimitiveType::Sphere, {1, 1, 1}, pi, 0.03f, true},
        {PrimitiveType::Cylinder, {1, 2, 1}, 2.0f * pi * 0.25f + 2.0f * pi * 0.5f * 2.0f, 0.03f, true},
        {PrimitiveType::Capsule, {1, 2, 1}, pi + 2.0f * pi * 0.5f, 0.03f, true},
        {PrimitiveType::Plane, {10, 0, 10}, 100.0f, 1e-3f, false},
        {PrimitiveType::Quad, {1, 1, 0}, 1.0f, 1e-5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto mesh = PrimitiveMesh::Create(c.type);
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_EQ(mesh->GetTopology(0), MeshTopology::Triangles);
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
        EXPECT_EQ(mesh->uv().size(), mesh->vertices().size());
        EXPECT_NEAR(Distance(mesh->bounds().size(), c.size), 0.0f, 1e-4f);
        EXPECT_NEAR(Distance(mesh->bounds().center(), Vector3(0.0f)), 0.0f, 1e-5f);
        EXPECT_NEAR(SurfaceArea(*mesh), c.area, c.area * c.tolerance);

        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& idx = mesh->GetIndices(0);
        int wrong = 0;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vector3 face = Cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
            const Vector3 centroid = (v[idx[i]] + v[idx[i + 1]] + v[idx[i + 2]]) / 3.0f;
            // The sum of the three corner normals stands for the whole face, which also works on
            // round shapes where the corners differ. A triangle without area has a zero cross
            // product and counts as wrong.
            if (Dot(face, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]) <= 0.0f) ++wrong;
            // These shapes are centred on the origin, so the centroid itself serves as the outward
            // direction. A plane or quad contains the origin, which would make this product zero,
            // hence the flag.
            if (c.closed && Dot(face, centroid) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "every triangle is clockwise seen from outside, along its normals";
    }
    EXPECT_EQ(PrimitiveMesh::Create(PrimitiveType::None), nullptr);
    EXPECT_EQ(PrimitiveMesh::Create(PrimitiveType::Plane)->normals()[0], vec3::up);
    EXPECT_EQ(PrimitiveMesh::Create(PrimitiveType::Quad)->normals()[0], vec3::back) << "a quad faces the camera";
}

TEST(MeshTest, SharedPrimitivesAreBuiltOnceAndCreatedOnesAreSeparate) {
    EXPECT_EQ(PrimitiveMesh::Shared(PrimitiveType::Cube).get(), PrimitiveMesh::Shared(PrimitiveType::Cube).get());
    EXPECT_NE(PrimitiveMesh::Shared(PrimitiveType::Cube).get(), PrimitiveMesh::Shared(PrimitiveType::Sphere).get());
    EXPECT_EQ(PrimitiveMesh::Shared(PrimitiveType::None), nullptr);
    auto a = PrimitiveMesh::Create(PrimitiveType::Cube);
    auto b = PrimitiveMesh::Create(PrimitiveType::Cube);
    a->SetVertices({});
    // Four vertices for each of six faces, since a corner shared between faces could not hold a
    // separate normal for each.
    EXPECT_EQ(b->vertices().size(), 24u);
}

TEST(MeshTest, CodeBuiltLineMeshesAreCheckedAndVersioned) {
    Mesh m("path");
    const auto v0 = m.version();
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    m.SetIndices({0, 1, 1, 2}, MeshTopology::Lines);
    EXPECT_GT(m.version(), v0);
    EXPECT_EQ(m.GetTopology(0), MeshTopology::Lines);
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.bounds().min, Vector3(0, 0, 0));
    EXPECT_EQ(m.bounds().max, Vector3(1, 2, 0));

    struct Broken {
        const char* why;
        std::vector<std::uint32_t> indices;
        MeshTopology topology;
        std::size_t colours;
    };
    // Every case reuses the three vertices of m, so 3 is the first index out of range. The last
    // row has good indices and fails only because 2 colours meet 3 vertices; a count of 0 means no
    // colours, which is allowed.
    const Broken broken[] = {
        {"an unfinished line", {0, 1, 2}, MeshTopology::Lines, 0},
        {"an unfinished triangle", {0, 1, 2, 0}, MeshTopology::Triangles, 0},
        {"an index beyond the vertices", {0, 3}, MeshTopology::Lines, 0},
        {"a colour list of another length", {0, 1}, MeshTopology::Lines, 2},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.why);
        Mesh copy("broken");
        copy.SetVertices(m.vertices());
        copy.SetIndices(b.indices, b.topology);
        copy.SetColors(std::vector<Color>(b.colours, Color::Red()));
        EXPECT_FALSE(copy.IsValid());
    }
    // The last argument picks the index list. Setting list 1 makes the mesh grow to two, while
    // reading list 5 gives an empty list and does not fail.
    m.SetIndices({0, 2, 1}, MeshTopology::Triangles, 1);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.GetTopology(1), MeshTopology::Triangles);
    EXPECT_TRUE(m.GetIndices(5).empty());
}

TEST(MeshTest, RecalculatedNormalsPointOutOfTheClockwiseFront) {
    Mesh m;
    // Seen from -Z (a camera looking along +Z) these corners go clockwise: up, then right.
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    m.SetTriangles({0, 1, 2});
    m.RecalculateNormals();
    // The edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1), which points back at
    // the camera.
    for (const Vector3& n : m.normals()) EXPECT_TRUE(Approximately(n, vec3::back));
}

}  // namespace
}  // namespace ik::test

namespace ik::test {
namespace {

TEST(MeshTest, TheContentHashFollowsEveryPartOfTheGeometryAndNotTheName) {
    auto make = [] {
        auto m = PrimitiveMesh::Create(PrimitiveType::Cube);
        m->name = "Box";
        return m;
    };
    const std::uint64_t cube = make()->contentHash();
    auto renamed = make();
    renamed->name = "Crate";
    EXPECT_EQ(renamed->contentHash(), cube) << "the same geometry built twice";
    EXPECT_NE(PrimitiveMesh::Create(PrimitiveType::Sphere)->contentHash(), cube);
    struct Case {
        const char* what;
        std::function<void(Mesh&)> change;
    };
    const Case cases[] = {
        {"a vertex",
         [](Mesh& m) {
             auto v = m.vertices();
             v[3].y += 1e-4f;
             m.SetVertices(std::move(v));
         }},
        {"a normal",
         [](Mesh& m) {
             auto n = m.normals();
             n[0] = -n[0];
             m.SetNormals(std::move(n));
         }},
        {"the colours", [](Mesh& m) { m.SetColors(std::vector<Color>(m.vertices().size(), Color::Green())); }},
        {"an index",
         [](Mesh& m) {
             auto i = m.GetIndices(0);
             // The triangle keeps its corners but now faces the other way, so the hash must depend
             // on the order of indices and not just on which ones occur.
             std::swap(i[0], i[1]);
             m.SetIndices(std::move(i), MeshTopology::Triangles);
         }},
        {"the topology",
         [](Mesh& m) {
             auto i = m.GetIndices(0);
             // Lines need an even number of indices, so an odd last one is dropped: 7 would become
             // 6.
             i.resize(i.size() - i.size() % 2);
             m.SetIndices(std::move(i), MeshTopology::Lines);
         }},
        {"another list", [](Mesh& m) { m.SetSubMeshCount(2); }},
        {"bind poses", [](Mesh& m) { m.SetBindposes({Matrix4x4(1.0f)}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = make();
        // Asking for the hash before the change matters: a result stored by this call and wrongly
        // kept would show up in the check below.
        ASSERT_EQ(m->contentHash(), cube);
        c.change(*m);
        EXPECT_NE(m->contentHash(), cube) << "worked out again after the change";
    }
}

TEST(MeshTest, EveryMeshAndEveryCopyHasItsOwnUid) {
    Mesh a;
    Mesh b;
    Mesh c = a;
    EXPECT_NE(a.uid(), b.uid());
    EXPECT_NE(a.uid(), c.uid()) << "a copy is a new mesh to the renderer";
    const auto before = b.uid();
    // Assignment is tested apart from the copy construction of c. b must not take over the uid of
    // a, nor keep its old one now that its content is different.
    b = a;
    EXPECT_NE(b.uid(), before);
    EXPECT_NE(b.uid(), a.uid());
    Texture2D t1, t2;
    EXPECT_NE(t1.uid(), t2.uid());
}

}  // namespace
}  // namespace ik::test
