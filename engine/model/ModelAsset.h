#pragma once
// A model loaded from a glTF 2.0 file (.glb or .gltf): its node tree, meshes (with vertex colours and bone
// weights), skins and clips, converted to the game's space. glTF is right-handed with +Z the front of the
// asset; the game is left-handed with +Z forward, so X is mirrored on the way in (positions, normals,
// rotations, bind matrices). The mirror also turns the sense of every triangle, which makes glTF's
// counter-clockwise front faces our clockwise ones with the indices as they are.
//
// A model is loaded once per path and shared; objects built from it (ModelBuilder) share its meshes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/PoseClip.h"
#include "engine/core/Maths.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Asset.h"

namespace ik {

/// The contents of a model file.
class ModelAsset : public Asset {
public:
    /// One node of the tree.
    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        Vector3 position{0.0f};
        Quaternion rotation = QuaternionIdentity();
        Vector3 scale{1.0f};
        int mesh = -1;  ///< index into meshes, or -1
        int skin = -1;  ///< index into skins, or -1
    };
    /// The joints a skinned mesh follows, in the order of its bone indices.
    struct Skin {
        std::string name;
        std::vector<int> joints;  ///< node indices
    };

    std::vector<Node> nodes;
    /// The nodes of the file's scene, in order.
    std::vector<int> roots;
    /// One mesh per glTF mesh; its primitives are the index lists. A skinned mesh holds its bind poses.
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Skin> skins;
    std::vector<std::shared_ptr<const PoseClip>> clips;

    /// The node at a path of names from a root ("Hero/Armature/Hips"), or -1.
    int FindNode(std::string_view path) const;
    /// The clip of that name, or null.
    std::shared_ptr<const PoseClip> FindClip(std::string_view clipName) const;
    /// The path of names from its root to a node.
    std::string NodePath(int node) const;

    /// Loads (once) the model at `path` (relative to the asset folder); null with errors in ctx.
    static ModelAsset* Load(std::string_view path, LoadContext& ctx);
    /// Reads a model from the bytes of a .glb file (or the text of a .gltf without external files); null
    /// with errors in ctx, which name `file`.
    static std::unique_ptr<ModelAsset> Read(const std::vector<unsigned char>& bytes, std::string_view file,
                                            LoadContext& ctx);
    /// Forgets every loaded model (tests).
    static void ClearCache();
};

}  // namespace ik
