#include "presentation/MeshDeformerJob.h"

#include <tbb/parallel_for.h>

#include <algorithm>

namespace ik {

void MeshDeformerJob::ExecuteBatch(std::size_t batch) const {
    const std::size_t end = std::min(vertices->size(), (batch + 1) * kBatchSize);
    for (std::size_t i = batch * kBatchSize; i < end; ++i) Execute(i);
}

void MeshDeformerJob::RunSerial() const {
    for (std::size_t i = 0; i < vertices->size(); ++i) Execute(i);
}

void MeshDeformerJob::RunParallel() const {
    // One task per batch of 64 vertices; the library's scheduler hands them to its workers.
    tbb::parallel_for(std::size_t(0), BatchCount(), [this](std::size_t batch) { ExecuteBatch(batch); });
}

}  // namespace ik
