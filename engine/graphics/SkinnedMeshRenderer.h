#pragma once
// A mesh renderer whose vertices follow bones: each vertex is moved by up to four bones (the mesh's bone
// indices and weights) from where the mesh's bind poses say it was bound. Bones are transforms of the scene,
// usually the joints of a model, turned by an animator; the renderer does the skinning on the graphics card.
#include <vector>

#include "engine/graphics/MeshRenderer.h"

namespace ik {

class Transform;

/// Draws a skinned mesh.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    /// The most bones one mesh may use.
    static constexpr int kMaxBones = 64;

    /// The bones, in the order the mesh's bone indices and bind poses use.
    const std::vector<Ref<Transform>>& bones() const { return _bones; }
    void SetBones(std::vector<Ref<Transform>> bones) { _bones = std::move(bones); }

    /// Per bone, the matrix that takes a bound vertex (mesh space) to where the bone now puts it, relative to
    /// this renderer's object; a missing bone leaves its vertices where they were bound.
    std::vector<Matrix4x4> SkinMatrices() const;

    /// Designer fields: those of MeshRenderer and "bones" (object paths).
    static void Declare(Declaration<SkinnedMeshRenderer>& d);

private:
    std::vector<Ref<Transform>> _bones;
};

}  // namespace ik
