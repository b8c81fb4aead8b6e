#include "engine/nav/NavInputGeometry.h"

#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ik {

void NavBounds::Encapsulate(const Vector3& p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void NavBounds::Encapsulate(const NavBounds& other) {
    if (!other.valid) return;
    Encapsulate(other.min);
    Encapsulate(other.max);
}

bool NavBounds::OverlapsXZ(const NavBounds& other) const {
    return valid && other.valid && min.x <= other.max.x && max.x >= other.min.x && min.z <= other.max.z &&
           max.z >= other.min.z;
}

bool NavSolidBox::VerticalSpan(float x, float z, float& bottom, float& top) const {
    if (x < bounds.min.x || x > bounds.max.x || z < bounds.min.z || z > bounds.max.z) return false;
    // The line (x, t, z) in box space is a + t * b; keep the t where every coordinate is within the half size.
    const Vector3 a = MultiplyPoint(worldToBox, Vector3(x, 0.0f, z));
    const Vector3 b = Vector3(worldToBox[1]);
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(b[i]) < 1e-9f) {
            if (std::abs(a[i]) > halfSize[i]) return false;
            continue;
        }
        float lo = (-halfSize[i] - a[i]) / b[i];
        float hi = (halfSize[i] - a[i]) / b[i];
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
    }
    if (t0 > t1 || !std::isfinite(t0) || !std::isfinite(t1)) return false;
    bottom = t0;
    top = t1;
    return true;
}

int NavInputGeometry::AddVertex(const Vector3& v) {
    _vertices.push_back(v.x);
    _vertices.push_back(v.y);
    _vertices.push_back(v.z);
    return static_cast<int>(_vertices.size() / 3) - 1;
}

void NavInputGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool walkable) {
    _triangles.push_back(AddVertex(a));
    _triangles.push_back(AddVertex(b));
    _triangles.push_back(AddVertex(c));
    _areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    NavBounds bounds;
    bounds.Encapsulate(a);
    bounds.Encapsulate(b);
    bounds.Encapsulate(c);
    _triangleBounds.push_back(bounds);
    _bounds.Encapsulate(bounds);
}

void NavInputGeometry::AddBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size, bool walkable,
                              float maxSlopeDegrees) {
    const Vector3 h = size * 0.5f;
    NavSolidBox solid;
    solid.worldToBox = glm::inverse(localToWorld * TRS(center, QuaternionIdentity(), Vector3(1.0f)));
    solid.halfSize = glm::abs(h);
    auto corner = [&](float sx, float sy, float sz) {
        return MultiplyPoint(localToWorld, center + Vector3(sx * h.x, sy * h.y, sz * h.z));
    };
    const Vector3 worldCenter = MultiplyPoint(localToWorld, center);
    const float minUp = std::cos(glm::radians(std::clamp(maxSlopeDegrees, 0.0f, 89.9f)));
    // Each face: the local axis it faces along and its sign. The two triangles of a face are classified by
    // the face's outward direction in world space, so neither the winding nor a mirroring scale matters.
    struct Face {
        int axis;
        float sign;
    };
    static constexpr std::array<Face, 6> faces{{{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}}};
    for (const Face& f : faces) {
        const int u = (f.axis + 1) % 3;
        const int v = (f.axis + 2) % 3;
        std::array<Vector3, 4> quad;
        const std::array<std::array<float, 2>, 4> signs{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (std::size_t i = 0; i < 4; ++i) {
            float s[3];
            s[f.axis] = f.sign;
            s[u] = signs[i][0];
            s[v] = signs[i][1];
            quad[i] = corner(s[0], s[1], s[2]);
        }
        const Vector3 faceCenter = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
        const Vector3 outward = faceCenter - worldCenter;
        // The plane normal, turned to point out of the box. The two faces of a box that is flat along this
        // axis have no outward side; both then count as facing up, so a flat walkable plate stays walkable.
        Vector3 normal = Normalized(Cross(quad[1] - quad[0], quad[3] - quad[0]));
        if (SqrMagnitude(outward) == 0.0f ? normal.y < 0.0f : Dot(normal, outward) < 0.0f) normal = -normal;
        const bool faceWalkable = walkable && normal.y >= minUp;
        AddTriangle(quad[0], quad[1], quad[2], faceWalkable);
        AddTriangle(quad[0], quad[2], quad[3], faceWalkable);
        for (const Vector3& q : quad) solid.bounds.Encapsulate(q);
    }
    // A box with no volume (or a singular transform) has no inside to fill.
    if (std::abs(glm::determinant(localToWorld)) > 1e-12f) _solids.push_back(solid);
}

}  // namespace ik
