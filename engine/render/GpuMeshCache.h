#pragma once
// Meshes on the graphics card, uploaded on first use and again whenever the mesh's version changes. Entries
// of meshes not drawn for a while are freed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/graphics/Mesh.h"

namespace ik {

/// Vertex arrays of the meshes drawn.
class GpuMeshCache {
public:
    /// One uploaded index list.
    struct Part {
        unsigned indexBuffer = 0;
        int count = 0;
        unsigned mode = 0;  // GL_TRIANGLES or GL_LINES
    };
    /// One uploaded mesh.
    struct Entry {
        unsigned vertexArray = 0;
        unsigned buffers[6] = {0, 0, 0, 0, 0, 0};  // positions, normals, texture coordinates, colours, bones, weights
        std::vector<Part> parts;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };

    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    /// The mesh's arrays, uploaded if needed; `frame` marks it as in use.
    const Entry& Get(const Mesh& mesh, std::uint64_t frame);
    /// Frees meshes last used more than `idleFrames` frames before `frame`.
    void Collect(std::uint64_t frame, std::uint64_t idleFrames = 120);
    /// Number of meshes held.
    std::size_t size() const { return _entries.size(); }

private:
    static void Upload(const Mesh& mesh, Entry& e);
    static void Free(Entry& e);
    std::unordered_map<std::uint64_t, Entry> _entries;
};

}  // namespace ik
