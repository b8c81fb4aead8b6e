#include "engine/path/BezierPath.h"

namespace ik {

BezierPath::BezierPath(std::vector<Vector3> anchors, BezierPathSettings settings) : _settings(settings) {
    if (anchors.empty()) anchors.push_back(vec3::zero);
    _points.reserve(anchors.size() * 3 - 2);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (i > 0) {
            _points.push_back(vec3::zero);
            _points.push_back(vec3::zero);
        }
        _points.push_back(anchors[i]);
    }
    PlaceControls();
}

void BezierPath::PlaceControls() {
    const int anchors = anchorCount();
    if (anchors < 2) return;
    const float length = _settings.autoControlLength;
    // Inner anchors: the controls line up along the bisector direction between the two neighbours, so the
    // curve leaves each anchor parallel to the line joining its neighbours' directions.
    for (int a = 1; a + 1 < anchors; ++a) {
        const Vector3 anchor = Anchor(a);
        const Vector3 toPrevious = Anchor(a - 1) - anchor;
        const Vector3 toNext = Anchor(a + 1) - anchor;
        Vector3 direction = Normalized(Normalized(toNext) - Normalized(toPrevious));
        if (SqrMagnitude(direction) == 0.0f) direction = Normalized(toNext);
        const std::size_t i = static_cast<std::size_t>(a) * 3;
        _points[i - 1] = anchor - direction * (Magnitude(toPrevious) * length);
        _points[i + 1] = anchor + direction * (Magnitude(toNext) * length);
    }
    // The two ends: the free control points aim at the neighbouring segment's nearer control point (the
    // far anchor when there are only two), which keeps a two-point path straight.
    const std::size_t last = _points.size() - 1;
    const Vector3 first = _points[0];
    const Vector3 firstAim = anchors > 2 ? _points[2] : _points[last];
    _points[1] = first + Normalized(firstAim - first) * (Distance(_points[3], first) * length);
    const Vector3 end = _points[last];
    const Vector3 endAim = anchors > 2 ? _points[last - 2] : first;
    _points[last - 1] = end + Normalized(endAim - end) * (Distance(_points[last - 3], end) * length);
}

std::array<Vector3, 4> BezierPath::Segment(int index) const {
    const std::size_t i = static_cast<std::size_t>(index) * 3;
    return {_points.at(i), _points.at(i + 1), _points.at(i + 2), _points.at(i + 3)};
}

Vector3 BezierPath::SegmentPoint(int index, float t) const { return CubicPoint(Segment(index), t); }

Vector3 BezierPath::SegmentDerivative(int index, float t) const { return CubicDerivative(Segment(index), t); }

Vector3 BezierPath::CubicPoint(const std::array<Vector3, 4>& p, float t) {
    const float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

Vector3 BezierPath::CubicDerivative(const std::array<Vector3, 4>& p, float t) {
    const float u = 1.0f - t;
    return (p[1] - p[0]) * (3.0f * u * u) + (p[2] - p[1]) * (6.0f * u * t) + (p[3] - p[2]) * (3.0f * t * t);
}

}  // namespace ik
