#pragma once
// The geometry of a path tween: a curve through a list of points, measured so that a tween moves along it at
// constant speed. The curve passes through every point; each segment between two points is measured with
// `resolution` straight subdivisions.
#include <cstddef>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/tween/TweenOptions.h"

namespace ik {

/// A measured curve through points.
class TweenPath {
public:
    /// An empty path (every point reads as the origin).
    TweenPath() = default;
    /// Builds the curve. Repeated neighbouring points count once; resolution below 1 counts as 1.
    TweenPath(std::vector<Vector3> points, PathType type, int resolution);

    /// The point at a fraction of the curve's length (clamped to [0, 1]).
    Vector3 PointAtFraction(float fraction) const;
    /// The point at a distance along the curve (clamped to [0, length]).
    Vector3 PointAtDistance(float distance) const;
    /// The point at parameter t in [0, 1] of one segment (from point `segment` to point `segment + 1`).
    Vector3 SegmentPoint(std::size_t segment, float t) const;
    /// Length of the measured curve.
    float length() const { return _length; }
    /// Distance along the curve at which each point is reached (the first is 0).
    const std::vector<float>& pointDistances() const { return _pointDistances; }
    /// The points the curve passes through, after removing repeats.
    const std::vector<Vector3>& points() const { return _points; }
    /// Number of segments.
    std::size_t segmentCount() const { return _points.size() < 2 ? 0 : _points.size() - 1; }

private:
    std::vector<Vector3> _points;
    PathType _type = PathType::CatmullRom;
    int _resolution = 10;
    std::vector<float> _sampleDistances;  // cumulative length at each subdivision, segment by segment
    std::vector<float> _pointDistances;
    float _length = 0.0f;
};

}  // namespace ik
