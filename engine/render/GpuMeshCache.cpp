#include "engine/render/GpuMeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace ik {

GpuMeshCache::~GpuMeshCache() {
    for (auto& [uid, e] : _entries) Free(e);
}

const GpuMeshCache::Entry& GpuMeshCache::Get(const Mesh& mesh, std::uint64_t frame) {
    Entry& e = _entries[mesh.uid()];
    if (e.vertexArray == 0 || e.version != mesh.version()) Upload(mesh, e);
    e.lastFrame = frame;
    return e;
}

void GpuMeshCache::Collect(std::uint64_t frame, std::uint64_t idleFrames) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (frame > it->second.lastFrame + idleFrames) {
            Free(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

// Attributes a mesh lacks are switched off and read a constant instead: normals up, white, no bones.
void GpuMeshCache::Upload(const Mesh& mesh, Entry& e) {
    if (e.vertexArray == 0) {
        glGenVertexArrays(1, &e.vertexArray);
        glGenBuffers(6, e.buffers);
    }
    for (Part& p : e.parts) glDeleteBuffers(1, &p.indexBuffer);
    e.parts.clear();
    glBindVertexArray(e.vertexArray);
    auto attribute = [&](GLuint index, const void* data, std::size_t bytes, GLint components) {
        if (bytes == 0) {
            glDisableVertexAttribArray(index);
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, e.buffers[index]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    const std::size_t n = mesh.vertices().size();
    attribute(0, mesh.vertices().data(), n * sizeof(Vector3), 3);
    attribute(1, mesh.normals().data(), mesh.normals().size() == n ? n * sizeof(Vector3) : 0, 3);
    attribute(2, mesh.uv().data(), mesh.uv().size() == n ? n * sizeof(Vector2) : 0, 2);
    attribute(3, mesh.colors().data(), mesh.colors().size() == n ? n * sizeof(Color) : 0, 4);
    // Bone indices beyond what the shader holds would index past its bone array: such a mesh is not skinned.
    const bool bonesFit =
        mesh.boneIndices().size() == n &&
        std::all_of(mesh.boneIndices().begin(), mesh.boneIndices().end(), [](const Vector4& j) {
            return j.x >= 0 && j.y >= 0 && j.z >= 0 && j.w >= 0 && j.x < 64 && j.y < 64 && j.z < 64 && j.w < 64;
        });
    attribute(4, mesh.boneIndices().data(), bonesFit ? n * sizeof(Vector4) : 0, 4);
    attribute(5, mesh.boneWeights().data(), bonesFit ? n * sizeof(Vector4) : 0, 4);
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        Part p;
        const auto& indices = mesh.GetIndices(s);
        // A part that names a vertex the mesh lacks would have the GPU read past the vertex buffers: it keeps
        // its place (parts line up with materials) but draws nothing.
        if (std::any_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i >= n; })) {
            e.parts.push_back(p);
            continue;
        }
        p.count = static_cast<int>(indices.size());
        p.mode = mesh.GetTopology(s) == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
        glGenBuffers(1, &p.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        e.parts.push_back(p);
    }
    glBindVertexArray(0);
    e.version = mesh.version();
}

void GpuMeshCache::Free(Entry& e) {
    for (Part& p : e.parts) glDeleteBuffers(1, &p.indexBuffer);
    if (e.vertexArray) {
        glDeleteBuffers(6, e.buffers);
        glDeleteVertexArrays(1, &e.vertexArray);
    }
    e = Entry{};
}

}  // namespace ik
