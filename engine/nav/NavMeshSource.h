#pragma once
// Walkable level geometry for the navigation surfaces: a box in the object's local space (moved, turned and
// scaled with its transform). Its upward faces are walkable up to the surface's slope limit; a box that is not
// walkable still blocks (walls, pillars).
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class NavInputGeometry;

/// A box of level geometry that navigation surfaces are built from.
class NavMeshSource : public Component {
public:
    /// Designer fields: "_center", "_size", "_walkable".
    static void Declare(Declaration<NavMeshSource>& d);

    /// Centre of the box in local space.
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; }
    /// Full size of the box in local space.
    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& s) { _size = s; }
    /// Whether its upward faces can be walked on.
    bool walkable() const { return _walkable; }
    void SetWalkable(bool w) { _walkable = w; }

    /// Adds the box's triangles, in world space, to a surface's input.
    void AppendTo(NavInputGeometry& geometry, float maxSlopeDegrees) const;

private:
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
    bool _walkable = true;
};

}  // namespace ik
