/*
 * Holds a mesh's vertex attributes and index lists, and derives bounds, normals and a content
 * digest from them. The setters take their lists by value and move them in without comparing
 * sizes; IsValid does that check separately, so attributes can be set in any order. A change to
 * the geometry ends in Touch, which raises the version. contentHash compares that version with the
 * one it last hashed, so a new method that alters geometry must call Touch too, or the old digest
 * stays in use.
 */
#include "engine/graphics/Mesh.h"

#include <xxhash.h>

namespace ik {
namespace {
// Chains the digest of one list onto what came before, its length first.
template <class T>
std::uint64_t HashList(std::uint64_t seed, const std::vector<T>& items) {
    // An empty list adds nothing but its count. Without the count, the same Vector3 data held in
    // _vertices alone or in _normals alone would give the same digest.
    const auto count = static_cast<std::uint64_t>(items.size());
    seed = XXH64(&count, sizeof count, seed);
    return items.empty() ? seed : XXH64(items.data(), items.size() * sizeof(T), seed);
}
}  // namespace

std::uint64_t Mesh::contentHash() const {
    // _hashedVersion starts at 0 and _version at 1, so the first call computes the digest. The
    // order of the lists below is part of the result.
    if (_hashedVersion == _version) return _contentHash;
    std::uint64_t h = HashList(0, _vertices);
    h = HashList(h, _normals);
    h = HashList(h, _uv);
    h = HashList(h, _colors);
    h = HashList(h, _boneIndices);
    h = HashList(h, _boneWeights);
    h = HashList(h, _bindposes);
    const auto lists = static_cast<std::uint64_t>(_subMeshes.size());
    h = XXH64(&lists, sizeof lists, h);
    for (const SubMesh& sub : _subMeshes) {
        // The topology goes in as one byte, so equal indices drawn as triangles and as lines give
        // different digests.
        const auto topology = static_cast<std::uint8_t>(sub.topology);
        h = XXH64(&topology, sizeof topology, h);
        h = HashList(h, sub.indices);
    }
    _contentHash = h;
    _hashedVersion = _version;
    return h;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    _vertices = std::move(vertices);
    if (_vertices.empty()) {
        _bounds = {};
    } else {
        // Starting from the first vertex rather than from zero keeps the origin out of the box
        // unless the mesh reaches it.
        Vector3 lo = _vertices[0], hi = _vertices[0];
        for (const Vector3& v : _vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        _bounds = Bounds{lo, hi};
    }
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    _normals = std::move(normals);
    Touch();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    _uv = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    _colors = std::move(colors);
    Touch();
}

void Mesh::SetBoneWeights(std::vector<Vector4> indices, std::vector<Vector4> weights) {
    _boneIndices = std::move(indices);
    _boneWeights = std::move(weights);
    Touch();
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    _bindposes = std::move(bindposes);
    Touch();
}

// A negative count is treated as 0. Shrinking drops the lists at the end together with their
// indices.
void Mesh::SetSubMeshCount(int count) {
    _subMeshes.resize(static_cast<std::size_t>(std::max(0, count)));
    Touch();
}

// A negative sub-mesh is ignored and leaves the version as it was. Setting sub-mesh 2 on a mesh
// without lists creates lists 0 and 1 as empty triangle lists.
void Mesh::SetIndices(std::vector<std::uint32_t> indices, MeshTopology topology, int subMesh) {
    if (subMesh < 0) return;
    if (static_cast<std::size_t>(subMesh) >= _subMeshes.size())
        _subMeshes.resize(static_cast<std::size_t>(subMesh) + 1);
    _subMeshes[static_cast<std::size_t>(subMesh)] = {std::move(indices), topology};
    Touch();
}

// Returns a reference, so the result for a missing list must outlive the call; the static empty
// vector provides that.
const std::vector<std::uint32_t>& Mesh::GetIndices(int subMesh) const {
    static const std::vector<std::uint32_t> kNone;
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= _subMeshes.size()) return kNone;
    return _subMeshes[static_cast<std::size_t>(subMesh)].indices;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= _subMeshes.size()) return MeshTopology::Triangles;
    return _subMeshes[static_cast<std::size_t>(subMesh)].topology;
}

// The cross product of two edges is twice the triangle's area along its normal, so summing the raw products
// weights each face by its area. Clockwise-from-the-front winding in a left-handed frame makes
// cross(b - a, c - a) point out of the front face.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(_vertices.size(), Vector3(0.0f));
    for (const SubMesh& s : _subMeshes) {
        if (s.topology != MeshTopology::Triangles) continue;
        // Writing the test as i + 2 < size avoids unsigned wrap-around on short lists. With 7
        // indices, i takes 0 and 3, and the seventh index is left out.
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            std::uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            // A triangle with an index out of range is skipped whole, before any vertex is read.
            if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
            Vector3 n = Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (Vector3& n : normals) n = Normalized(n);
    _normals = std::move(normals);
    Touch();
}

// The name stays, and the version goes up rather than back to its start, so the cached digest no
// longer matches.
void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _boneIndices.clear();
    _boneWeights.clear();
    _bindposes.clear();
    _subMeshes.clear();
    _bounds = {};
    Touch();
}

// Bone indices and weights must be equal in number even when one list is empty. Index lists must
// hold whole groups: 4 triangle indices fail because 4 % 3 is 1, while 4 line indices make two
// segments.
bool Mesh::IsValid() const {
    const std::size_t n = _vertices.size();
    if (!_normals.empty() && _normals.size() != n) return false;
    if (!_uv.empty() && _uv.size() != n) return false;
    if (!_colors.empty() && _colors.size() != n) return false;
    if (_boneIndices.size() != _boneWeights.size()) return false;
    if (!_boneIndices.empty() && _boneIndices.size() != n) return false;
    for (const SubMesh& s : _subMeshes) {
        std::size_t group = s.topology == MeshTopology::Triangles ? 3 : 2;
        if (s.indices.size() % group != 0) return false;
        for (std::uint32_t i : s.indices)
            if (i >= n) return false;
    }
    return true;
}

}  // namespace ik
