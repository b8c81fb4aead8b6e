#pragma once
// A smooth curve through a list of points, made of cubic Bezier segments joined at the points (the
// anchors). The two control points beside each anchor lie on one line through it, so the curve has no
// kinks; their distance from the anchor is a fraction (the control length) of the distance to the
// neighbouring anchor. Small fractions hug the straight lines between anchors and round only the corners.
#include <array>
#include <vector>

#include "engine/core/Maths.h"

namespace ik {

/// How a path is built from its points.
struct BezierPathSettings {
    /// Distance of the control points from their anchor, as a fraction of the distance to the neighbour.
    float autoControlLength = 0.3f;
    /// Turn in degrees of the path's normals about its direction: 0 puts the first normal to the right of
    /// the direction of travel, 90 above it.
    float globalNormalsAngle = 0.0f;
};

/// An open curve in 3D space through a list of anchor points.
class BezierPath {
public:
    /// A path through `anchors` in order, with control points placed automatically.
    explicit BezierPath(std::vector<Vector3> anchors, BezierPathSettings settings = {});

    /// The settings the path was built with.
    const BezierPathSettings& settings() const { return _settings; }
    /// Anchor, control, control, anchor, control, control, anchor ...: 3 per segment plus the last anchor.
    const std::vector<Vector3>& points() const { return _points; }
    /// Number of anchors.
    int anchorCount() const { return static_cast<int>(_points.size() + 2) / 3; }
    /// An anchor by index.
    const Vector3& Anchor(int index) const { return _points.at(static_cast<std::size_t>(index) * 3); }
    /// Number of cubic segments (one fewer than the anchors; 0 for a single point).
    int segmentCount() const { return static_cast<int>(_points.size()) / 3; }
    /// The four points of a segment: its anchors and, between them, its controls.
    std::array<Vector3, 4> Segment(int index) const;
    /// A point of a segment at curve parameter t (0 at its first anchor, 1 at its last).
    Vector3 SegmentPoint(int index, float t) const;
    /// The derivative of a segment by its parameter (not normalised; zero where the curve stalls).
    Vector3 SegmentDerivative(int index, float t) const;

    /// The cubic Bezier point at t.
    static Vector3 CubicPoint(const std::array<Vector3, 4>& p, float t);
    /// The cubic Bezier derivative at t.
    static Vector3 CubicDerivative(const std::array<Vector3, 4>& p, float t);

private:
    void PlaceControls();

    BezierPathSettings _settings;
    std::vector<Vector3> _points;
};

}  // namespace ik
