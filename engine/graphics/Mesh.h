#pragma once
// Geometry in an object's local space: vertex positions with optional normals, texture coordinates and
// colours, and one or more index lists (sub-meshes), each drawn as triangles or as lines. Every change bumps
// `version()`, which tells the renderer to upload the mesh again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/RenderUid.h"

namespace ik {

/// How an index list is drawn.
enum class MeshTopology {
    Triangles,  ///< every three indices make a triangle, clockwise seen from its front
    Lines,      ///< every two indices make a line segment
};

/// The built-in shapes.
enum class PrimitiveType { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad };

/// Vertex data and index lists.
class Mesh {
public:
    /// A name for messages and the debug dump.
    std::string name;

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<Vector3>& normals() const { return _normals; }
    const std::vector<Vector2>& uv() const { return _uv; }
    const std::vector<Color>& colors() const { return _colors; }
    /// Per vertex, the indices of up to four bones (into a skinned renderer's bones) and their weights.
    const std::vector<Vector4>& boneIndices() const { return _boneIndices; }
    const std::vector<Vector4>& boneWeights() const { return _boneWeights; }
    /// Per bone, the inverse of its transform relative to the mesh when the mesh was bound to it.
    const std::vector<Matrix4x4>& bindposes() const { return _bindposes; }

    /// Replaces the positions; the bounds follow them.
    void SetVertices(std::vector<Vector3> vertices);
    /// Replaces the normals (empty, or one per vertex).
    void SetNormals(std::vector<Vector3> normals);
    /// Replaces the texture coordinates (empty, or one per vertex).
    void SetUVs(std::vector<Vector2> uv);
    /// Replaces the vertex colours (empty, or one per vertex).
    void SetColors(std::vector<Color> colors);
    /// Replaces the bone indices and weights (both empty, or one of each per vertex).
    void SetBoneWeights(std::vector<Vector4> indices, std::vector<Vector4> weights);
    /// Replaces the bind poses (one per bone of the renderer that skins this mesh).
    void SetBindposes(std::vector<Matrix4x4> bindposes);

    /// Number of index lists.
    int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    /// Sets the number of index lists (new ones are empty triangle lists).
    void SetSubMeshCount(int count);
    /// Replaces one index list and its topology; the list count grows to hold `subMesh`.
    void SetIndices(std::vector<std::uint32_t> indices, MeshTopology topology, int subMesh = 0);
    /// Shortcut for a triangle list.
    void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0) {
        SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh);
    }
    /// The indices of one list (empty for a list that does not exist).
    const std::vector<std::uint32_t>& GetIndices(int subMesh = 0) const;
    /// The topology of one list.
    MeshTopology GetTopology(int subMesh = 0) const;

    /// Area-weighted smooth normals from the triangle lists.
    void RecalculateNormals();
    /// Bounds of the positions (kept up to date by SetVertices).
    const Bounds& bounds() const { return _bounds; }
    /// Empties everything.
    void Clear();
    /// True when every index of every list refers to an existing vertex and every attribute list is empty
    /// or matches the vertex count.
    bool IsValid() const;

    /// A number no other mesh of this run has; the renderer keys its uploads by it.
    std::uint64_t uid() const { return _uid.value; }
    /// Counts changes; the renderer re-uploads when it differs from what it has.
    std::uint64_t version() const { return _version; }
    /// A digest of the geometry (positions, normals, coordinates, colours, bone weights, bind poses, index
    /// lists and their topologies; not the name), worked out again only after a change.
    std::uint64_t contentHash() const;

private:
    struct SubMesh {
        std::vector<std::uint32_t> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };
    void Touch() { ++_version; }

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<Vector4> _boneIndices;
    std::vector<Vector4> _boneWeights;
    std::vector<Matrix4x4> _bindposes;
    std::vector<SubMesh> _subMeshes;
    Bounds _bounds;
    std::uint64_t _version = 1;
    mutable std::uint64_t _hashedVersion = 0;
    mutable std::uint64_t _contentHash = 0;
    RenderUid _uid;
};

}  // namespace ik
