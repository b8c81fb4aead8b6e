#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace ik {

TweenPath::TweenPath(std::vector<Vector3> points, PathType type, int resolution)
    : _type(type), _resolution(std::max(1, resolution)) {
    // A repeated point would make a segment of no length, whose direction the curve cannot know.
    for (const Vector3& p : points) {
        if (_points.empty() || SqrMagnitude(p - _points.back()) > 1e-12f) _points.push_back(p);
    }
    const std::size_t segments = segmentCount();
    _sampleDistances.reserve(segments * static_cast<std::size_t>(_resolution) + 1);
    _sampleDistances.push_back(0.0f);
    _pointDistances.push_back(0.0f);
    float total = 0.0f;
    for (std::size_t s = 0; s < segments; ++s) {
        Vector3 previous = _points[s];
        for (int i = 1; i <= _resolution; ++i) {
            const Vector3 next =
                i == _resolution ? _points[s + 1] : SegmentPoint(s, static_cast<float>(i) / _resolution);
            total += Distance(previous, next);
            _sampleDistances.push_back(total);
            previous = next;
        }
        _pointDistances.push_back(total);
    }
    _length = total;
}

Vector3 TweenPath::SegmentPoint(std::size_t segment, float t) const {
    const Vector3& p1 = _points[segment];
    const Vector3& p2 = _points[segment + 1];
    if (t <= 0.0f) return p1;
    if (t >= 1.0f) return p2;
    if (_type == PathType::Linear) return p1 + (p2 - p1) * t;
    // The ends get mirrored neighbours, so the curve leaves the first point and arrives at the last one
    // heading along their segments.
    const Vector3 p0 = segment > 0 ? _points[segment - 1] : p1 + (p1 - p2);
    const Vector3 p3 = segment + 2 < _points.size() ? _points[segment + 2] : p2 + (p2 - p1);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vector3 TweenPath::PointAtDistance(float distance) const {
    if (_points.empty()) return vec3::zero;
    // Written so that a NaN distance lands here too: past this point it would find no sample to fall in.
    if (_points.size() == 1 || !(distance > 0.0f)) return _points.front();
    if (distance >= _length) return _points.back();
    // The subdivision that holds the distance, then the spline parameter within it.
    const auto it = std::upper_bound(_sampleDistances.begin(), _sampleDistances.end(), distance);
    const std::size_t sample = static_cast<std::size_t>(it - _sampleDistances.begin()) - 1;
    const float from = _sampleDistances[sample];
    const float span = _sampleDistances[sample + 1] - from;
    const float alpha = span > 0.0f ? (distance - from) / span : 0.0f;
    const std::size_t segment = sample / static_cast<std::size_t>(_resolution);
    const std::size_t step = sample % static_cast<std::size_t>(_resolution);
    return SegmentPoint(segment, (static_cast<float>(step) + alpha) / static_cast<float>(_resolution));
}

Vector3 TweenPath::PointAtFraction(float fraction) const {
    if (fraction >= 1.0f) return _points.empty() ? vec3::zero : _points.back();
    return PointAtDistance(std::max(0.0f, fraction) * _length);
}

}  // namespace ik
