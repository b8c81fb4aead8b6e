/*
 * Turns a Bezier path into parallel arrays of points, tangents, times, normals and rotations, one
 * entry per kept sample. The constructor fills them in order of need: missing tangents are
 * repaired before the normals are carried along, and the rotations come last from both. Queries by
 * time ask Locate for the pair of samples around it and blend between them.
 */
#include "engine/path/SampledPath.h"

#include <algorithm>
#include <cmath>

namespace ik {
namespace {

// A unit vector square to `tangent`: `angle` degrees from the side (right of travel) towards the top.
Vector3 FirstNormal(const Vector3& tangent, float angle) {
    Vector3 side = Normalized(Cross(vec3::up, tangent));
    // A tangent parallel to up gives a zero cross product, so forward supplies the side instead.
    if (SqrMagnitude(side) == 0.0f) side = Normalized(Cross(vec3::forward, tangent));  // vertical start
    const Vector3 top = Cross(tangent, side);
    const float radians = angle * kDeg2Rad;
    return Normalized(side * std::cos(radians) + top * std::sin(radians));
}

// Keeps `v` square to the unit `tangent` and of unit length; `fallback` when nothing is left of it.
Vector3 SquareTo(const Vector3& v, const Vector3& tangent, const Vector3& fallback) {
    // Removes the part of `v` that lies along the tangent, then restores unit length.
    const Vector3 n = Normalized(v - tangent * Dot(v, tangent));
    return SqrMagnitude(n) == 0.0f ? fallback : n;
}

}  // namespace

SampledPath::SampledPath(const BezierPath& path) {
    const int segments = path.segmentCount();
    _points.push_back(path.Anchor(0));
    _tangents.push_back(vec3::zero);
    for (int s = 0; s < segments; ++s) {
        // Later segments skip k = 0, which is the previous segment's end: two segments give at
        // most 1 + 64 + 64 = 129 samples.
        for (int k = (s == 0 ? 0 : 1); k <= kSamplesPerSegment; ++k) {
            const float t = static_cast<float>(k) / kSamplesPerSegment;
            const Vector3 p = k == kSamplesPerSegment ? path.Anchor(s + 1) : path.SegmentPoint(s, t);
            const Vector3 d = Normalized(path.SegmentDerivative(s, t));
            if (s == 0 && k == 0) {
                _tangents[0] = d;
                continue;
            }
            // Coincident samples (repeated anchors) add nothing to the polyline.
            if (Distance(p, _points.back()) <= 1e-6f) {
                // A dropped sample still lends its direction when the kept one has none.
                if (SqrMagnitude(_tangents.back()) == 0.0f) _tangents.back() = d;
                continue;
            }
            _points.push_back(p);
            _tangents.push_back(d);
        }
    }
    const std::size_t n = _points.size();
    // Where the curve stalls (a control point on its anchor) the derivative vanishes: use the chord.
    for (std::size_t i = 0; i < n; ++i) {
        if (SqrMagnitude(_tangents[i]) != 0.0f) continue;
        const Vector3 chord =
            n < 2 ? vec3::zero : (i + 1 < n ? _points[i + 1] - _points[i] : _points[i] - _points[i - 1]);
        _tangents[i] = Normalized(chord);
        // Going upwards means the previous tangent is already repaired when it is borrowed here.
        if (SqrMagnitude(_tangents[i]) == 0.0f) _tangents[i] = i > 0 ? _tangents[i - 1] : vec3::forward;
    }

    _times.assign(n, 0.0f);
    std::vector<double> distance(n, 0.0);
    // Running sums are kept in double so that many short steps lose little precision.
    for (std::size_t i = 1; i < n; ++i) distance[i] = distance[i - 1] + Distance(_points[i], _points[i - 1]);
    _length = static_cast<float>(distance[n - 1]);
    if (_length > 0.0f) {
        for (std::size_t i = 1; i < n; ++i) _times[i] = static_cast<float>(distance[i] / distance[n - 1]);
        // Locate relies on this end value: for t below 1 its search then always finds a later
        // sample.
        _times[n - 1] = 1.0f;
    }

    // Rotation-minimising frames by double reflection: reflect the frame across the plane between two
    // samples, then across the plane that brings the reflected direction onto the next direction.
    _normals.assign(n, vec3::up);
    _normals[0] = FirstNormal(_tangents[0], path.settings().globalNormalsAngle);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector3 v1 = _points[i + 1] - _points[i];
        const float c1 = Dot(v1, v1);
        Vector3 r = _normals[i];
        Vector3 t = _tangents[i];
        if (c1 > 0.0f) {
            r = r - v1 * (2.0f / c1 * Dot(v1, r));
            t = t - v1 * (2.0f / c1 * Dot(v1, t));
        }
        // On a straight run along z, t was mirrored from (0,0,1) to (0,0,-1), so v2 is (0,0,2); a
        // normal square to z passes both reflections unchanged.
        const Vector3 v2 = _tangents[i + 1] - t;
        const float c2 = Dot(v2, v2);
        if (c2 > 0.0f) r = r - v2 * (2.0f / c2 * Dot(v2, r));
        _normals[i + 1] = SquareTo(r, _tangents[i + 1], FirstNormal(_tangents[i + 1], 0.0f));
    }
    _rotations.resize(n);
    for (std::size_t i = 0; i < n; ++i) _rotations[i] = LookRotation(_tangents[i], _normals[i]);
}

SampledPath::Place SampledPath::Locate(float t) const {
    // The negated test also sends NaN to the start.
    if (_points.size() < 2 || !(t > 0.0f)) return {0, 0.0f};
    // The last pair with a full blend, so index + 1 stays a valid sample.
    if (t >= 1.0f) return {_points.size() - 2, 1.0f};
    const auto after = std::upper_bound(_times.begin(), _times.end(), t);
    const std::size_t next = static_cast<std::size_t>(after - _times.begin());
    const std::size_t index = next - 1;
    const float span = _times[next] - _times[index];
    // With times 0, 0.25, 1 and t = 0.5, index is 1 and the blend is 0.25 / 0.75, a third.
    return {index, span > 0.0f ? (t - _times[index]) / span : 0.0f};
}

Vector3 SampledPath::PointAtTime(float t) const {
    const Place p = Locate(t);
    // A lone sample has no neighbour to blend with.
    if (_points.size() < 2) return _points[0];
    return LerpUnclamped(_points[p.index], _points[p.index + 1], p.blend);
}

Vector3 SampledPath::PointAtDistance(float distance) const {
    // Times are fractions of the length, so dividing converts a distance; a path without length
    // answers its start.
    return PointAtTime(_length > 0.0f ? distance / _length : 0.0f);
}

Vector3 SampledPath::DirectionAtTime(float t) const {
    const Place p = Locate(t);
    if (_points.size() < 2) return _tangents[0];
    const Vector3 d = Normalized(LerpUnclamped(_tangents[p.index], _tangents[p.index + 1], p.blend));
    // Opposite tangents can cancel out half-way; the earlier one is used then.
    return SqrMagnitude(d) == 0.0f ? _tangents[p.index] : d;
}

Vector3 SampledPath::NormalAtTime(float t) const { return RotationAtTime(t) * vec3::up; }

Quaternion SampledPath::RotationAtTime(float t) const {
    const Place p = Locate(t);
    if (_points.size() < 2) return _rotations[0];
    return Slerp(_rotations[p.index], _rotations[p.index + 1], p.blend);
}

}  // namespace ik
