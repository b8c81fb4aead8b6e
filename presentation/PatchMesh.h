#pragma once
// A flat square patch of n x n vertices over [-size/2, size/2] in x and z at height 0, facing up: the surface
// a MeshDeformer presses into shape.
#include <memory>

namespace ik {

class Mesh;

/// A new patch mesh; n is clamped to at least 2.
std::shared_ptr<Mesh> MakePatchMesh(int verticesPerSide, float size);

}  // namespace ik
