#pragma once
// A point that presses a deformable mesh: every frame it looks straight down (up to `distance`) and deforms
// the mesh of the first collider under it, if that object has a MeshDeformer, where the ray meets the mesh. It acts
// only while its own meshDeformer is set.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class MeshDeformer;

/// The pressing point.
class Pointer : public Component {
public:
    float distance = 100.0f;
    float radius = 1.0f;
    float force = 10.0f;
    bool updateNormals = false;
    Ref<MeshDeformer> meshDeformer;

    void Update() override;
    static void Declare(Declaration<Pointer>& d);
};

}  // namespace ik
