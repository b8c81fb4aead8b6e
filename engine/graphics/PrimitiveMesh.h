#pragma once
// The built-in shapes, in local units: a cube of side 1, a sphere of diameter 1, a cylinder and a capsule of
// height 2 and diameter 1 standing on the Y axis, a plane of 10 x 10 facing +Y, a quad of 1 x 1 facing -Z
// (towards a camera that looks along +Z). All are centred on the origin.
#include <memory>

#include "engine/graphics/Mesh.h"

namespace ik {

/// Builds the meshes of the built-in shapes.
class PrimitiveMesh {
public:
    /// A new, editable mesh of the shape (null for None).
    static std::unique_ptr<Mesh> Create(PrimitiveType type);
    /// The one shared mesh of the shape, built on first use (null for None).
    static std::shared_ptr<const Mesh> Shared(PrimitiveType type);
};

}  // namespace ik
