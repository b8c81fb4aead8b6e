/*
 * Computes the matrices that carry bound vertices along with their bones.
 */
#include "engine/graphics/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace ik {

std::vector<Matrix4x4> SkinnedMeshRenderer::SkinMatrices() const {
    const Mesh* m = sharedMesh();
    const std::size_t count = std::min<std::size_t>(_bones.size(), kMaxBones);
    // Starts as identity, so a bone skipped below leaves its vertices unmoved.
    std::vector<Matrix4x4> out(count, Matrix4x4(1.0f));
    if (!m) return out;
    const Matrix4x4 toLocal = transform().worldToLocalMatrix();
    for (std::size_t i = 0; i < count; ++i) {
        const Transform* bone = _bones[i].Get();
        if (!bone || i >= m->bindposes().size()) continue;
        // Read right to left: mesh space to the bone's bind space, out to the world, then into
        // this object's space.
        out[i] = toLocal * bone->localToWorldMatrix() * m->bindposes()[i];
    }
    return out;
}

void SkinnedMeshRenderer::Declare(Declaration<SkinnedMeshRenderer>& d) {
    d.Inherit<MeshRenderer>().Field("bones", &SkinnedMeshRenderer::_bones);
}

}  // namespace ik
