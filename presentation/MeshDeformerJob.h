#pragma once
// The per-vertex work of the mesh deformer: every vertex strictly within `radius` of `center` (the mesh's
// own space) is lifted or pressed to the height `force`. Vertices are independent, so the job runs in
// batches of 64 on oneTBB's worker threads; each batch writes only its own vertices.
#include <cstddef>
#include <vector>

#include "engine/core/Maths.h"

namespace ik {

/// One deformation of a vertex array.
struct MeshDeformerJob {
    /// Vertices per batch.
    static constexpr std::size_t kBatchSize = 64;

    float deltaTime = 0.0f;
    Vector3 center{0.0f};
    float radius = 0.0f;
    float force = 0.0f;
    const std::vector<Vector3>* normals = nullptr;
    std::vector<Vector3>* vertices = nullptr;

    /// The work on one vertex.
    void Execute(std::size_t index) const {
        Vector3& v = (*vertices)[index];
        if (SqrMagnitude(v - center) < radius * radius) v.y = force;
    }
    /// Number of batches over the vertices.
    std::size_t BatchCount() const { return (vertices->size() + kBatchSize - 1) / kBatchSize; }
    /// The work on one batch.
    void ExecuteBatch(std::size_t batch) const;
    /// Every vertex on the calling thread.
    void RunSerial() const;
    /// Every vertex, the batches spread over the task library's threads; returns when all are done.
    void RunParallel() const;
};

}  // namespace ik
