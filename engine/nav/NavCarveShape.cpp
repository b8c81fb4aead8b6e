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
