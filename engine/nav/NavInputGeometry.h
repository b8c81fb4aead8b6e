#pragma once
// The walkable geometry a surface is voxelised from: world-space triangles, each walkable or not.
#include <cstdint>
#include <vector>

#include "engine/core/Maths.h"

namespace ik {

/// An axis-aligned box in world space.
struct NavBounds {
    /// Lowest and highest corner.
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    /// True once a point was added.
    bool valid = false;

    /// Grows the box to hold p.
    void Encapsulate(const Vector3& p);
    /// Grows the box to hold another.
    void Encapsulate(const NavBounds& other);
    /// True when the two boxes overlap on the ground plane (x and z).
    bool OverlapsXZ(const NavBounds& other) const;
};

/// A box that is solid all through (its inside is never open space), as the voxeliser needs it.
struct NavSolidBox {
    /// From world space to the box's local space, centred on the box.
    Matrix4x4 worldToBox{1.0f};
    /// Half the box's size in its local space.
    Vector3 halfSize{0.5f};
    /// World bounds of the box.
    NavBounds bounds;

    /// The world heights where the vertical line through (x, z) is inside the box; false when it misses.
    bool VerticalSpan(float x, float z, float& bottom, float& top) const;
};

/// World-space triangles with a walkable flag each, plus their bounds.
class NavInputGeometry {
public:
    /// Adds the twelve triangles of a box given in the local space of `localToWorld`, and the box as a solid.
    /// Faces of a walkable box are walkable when their outward normal is within `maxSlopeDegrees` of up.
    void AddBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size, bool walkable,
                float maxSlopeDegrees);
    /// Adds one triangle.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool walkable);

    /// Vertices, three floats each.
    const std::vector<float>& vertices() const { return _vertices; }
    /// Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return _triangles; }
    /// One area per triangle (walkable or null area).
    const std::vector<std::uint8_t>& areas() const { return _areas; }
    /// Number of triangles.
    int triangleCount() const { return static_cast<int>(_areas.size()); }
    /// Bounds of one triangle.
    const NavBounds& triangleBounds(int i) const { return _triangleBounds[static_cast<std::size_t>(i)]; }
    /// Bounds of everything.
    const NavBounds& bounds() const { return _bounds; }
    /// The boxes added with AddBox, whose insides are filled when voxelised.
    const std::vector<NavSolidBox>& solids() const { return _solids; }

private:
    int AddVertex(const Vector3& v);

    std::vector<float> _vertices;
    std::vector<int> _triangles;
    std::vector<std::uint8_t> _areas;
    std::vector<NavBounds> _triangleBounds;
    std::vector<NavSolidBox> _solids;
    NavBounds _bounds;
};

}  // namespace ik
