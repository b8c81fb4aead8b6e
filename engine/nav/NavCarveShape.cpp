#include "engine/nav/NavCarveShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ik {
namespace {

float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

NavCarveShape FromPoints(const std::vector<Vector3>& points) {
    NavCarveShape shape;
    std::vector<Vector2> ground;
    ground.reserve(points.size());
    shape.bottom = points.front().y;
    shape.top = points.front().y;
    for (const Vector3& p : points) {
        ground.emplace_back(p.x, p.z);
        shape.bottom = std::min(shape.bottom, p.y);
        shape.top = std::max(shape.top, p.y);
    }
    shape.footprint = NavCarveShape::ConvexHull(std::move(ground));
    return shape;
}

}  // namespace

NavBounds NavCarveShape::Bounds() const {
    NavBounds b;
    for (const Vector2& p : footprint) {
        b.Encapsulate(Vector3(p.x, bottom, p.y));
        b.Encapsulate(Vector3(p.x, top, p.y));
    }
    return b;
}

std::vector<Vector2> NavCarveShape::ConvexHull(std::vector<Vector2> points) {
    // Andrew's monotone chain.
    std::sort(points.begin(), points.end(),
              [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    std::vector<Vector2> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Vector2& p : points) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 1e-9f) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 1e-9f) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

NavCarveShape NavCarveShape::Grown(float distance) const {
    if (distance <= 0.0f || footprint.size() < 3) return *this;
    // Each corner becomes an arc between the outward normals of its two edges, in steps of at most 30 degrees;
    // the arc points lie on the circumscribed polygon of the arc, so the result covers the exact grown shape.
    constexpr float kStep = std::numbers::pi_v<float> / 6.0f;
    NavCarveShape out = *this;
    out.footprint.clear();
    const std::size_t n = footprint.size();
    auto outward = [&](std::size_t i) {
        const Vector2 d = footprint[(i + 1) % n] - footprint[i];
        return Normalized(Vector2(d.y, -d.x));  // counter-clockwise footprint: the right side is outside
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 before = outward((i + n - 1) % n);
        const Vector2 after = outward(i);
        const float a0 = std::atan2(before.y, before.x);
        float sweep = std::atan2(after.y, after.x) - a0;
        while (sweep < 0.0f) sweep += 2.0f * std::numbers::pi_v<float>;
        const int steps = std::max(1, static_cast<int>(std::ceil(sweep / kStep)));
        const float step = sweep / static_cast<float>(steps);
        auto at = [&](float angle, float r) {
            out.footprint.push_back(footprint[i] + Vector2(std::cos(angle), std::sin(angle)) * r);
        };
        // The ends sit on the edges' offset lines; between them the corners of the arc's tangent polygon.
        at(a0, distance);
        for (int k = 0; k < steps; ++k)
            at(a0 + (static_cast<float>(k) + 0.5f) * step, distance / std::cos(step * 0.5f));
        at(a0 + sweep, distance);
    }
    out.footprint = ConvexHull(std::move(out.footprint));
    return out;
}

NavCarveShape NavCarveShape::FromBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) {
        const Vector3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners.push_back(MultiplyPoint(localToWorld, center + s * h));
    }
    return FromPoints(corners);
}

NavCarveShape NavCarveShape::FromCapsule(const Matrix4x4& localToWorld, const Vector3& center, float radius,
                                         float height) {
    // The two end spheres, sampled on their equators and poles; their hull holds the capsule's silhouette
    // closely enough for a voxel grid.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    constexpr int kSegments = 16;
    std::vector<Vector3> points;
    for (float endY : {-half, half}) {
        const Vector3 end = center + Vector3(0.0f, endY, 0.0f);
        for (int i = 0; i < kSegments; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
            const float c = std::cos(a) * radius;
            const float s = std::sin(a) * radius;
            points.push_back(MultiplyPoint(localToWorld, end + Vector3(c, 0.0f, s)));
            points.push_back(MultiplyPoint(localToWorld, end + Vector3(c, s, 0.0f)));
            points.push_back(MultiplyPoint(localToWorld, end + Vector3(0.0f, c, s)));
        }
    }
    return FromPoints(points);
}

}  // namespace ik
