#pragma once
// A Bezier path sampled into a dense polyline with a moving frame. "Time" along it is the fraction of its
// length travelled: 0 at the first anchor, 0.5 half-way along, 1 at the last anchor. Between samples,
// points blend linearly and rotations spherically.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/path/BezierPath.h"

namespace ik {

/// The samples of a path: positions, unit directions, unit normals and the time of each.
class SampledPath {
public:
    /// Samples per Bezier segment, evenly spread over the segment's curve parameter.
    static constexpr int kSamplesPerSegment = 64;

    /// Samples `path`. Normals follow the curve without twisting (each frame is the previous one carried
    /// along by reflections), starting from the first direction turned by the path's normals angle.
    explicit SampledPath(const BezierPath& path);

    /// Total length of the polyline.
    float length() const { return _length; }
    /// Number of samples (at least one).
    int sampleCount() const { return static_cast<int>(_points.size()); }
    /// The sample positions, from the first anchor to the last.
    const std::vector<Vector3>& points() const { return _points; }
    /// The unit direction of travel at each sample.
    const std::vector<Vector3>& tangents() const { return _tangents; }
    /// The unit normal at each sample, square to its direction.
    const std::vector<Vector3>& normals() const { return _normals; }
    /// Time of each sample, rising from 0 to 1.
    const std::vector<float>& times() const { return _times; }

    /// The point at a time; times outside 0..1 stop at the ends.
    Vector3 PointAtTime(float t) const;
    /// The point a distance along the path from its start (clamped to the path).
    Vector3 PointAtDistance(float distance) const;
    /// The unit direction of travel at a time.
    Vector3 DirectionAtTime(float t) const;
    /// The unit normal at a time.
    Vector3 NormalAtTime(float t) const;
    /// The rotation whose forward is the direction of travel and whose up is the normal.
    Quaternion RotationAtTime(float t) const;

private:
    struct Place {
        std::size_t index;  // sample before the place
        float blend;        // 0 at that sample, 1 at the next
    };
    Place Locate(float t) const;

    std::vector<Vector3> _points;
    std::vector<Vector3> _tangents;
    std::vector<Vector3> _normals;
    std::vector<Quaternion> _rotations;
    std::vector<float> _times;
    float _length = 0.0f;
};

}  // namespace ik
