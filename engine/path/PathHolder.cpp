/*
 * Builds a curve and its samples from local-space points, then answers time queries by putting the
 * sampled local value through the object's current transform, so moving the object needs no
 * resampling. Until SetPath has run, queries fall back to the object's own pose.
 */
#include "engine/path/PathHolder.h"

#include "engine/scene/Transform.h"

namespace ik {

void PathHolder::SetPath(std::vector<Vector3> points, BezierPathSettings settings) {
    // Copied first, because the curve takes `points` by move below.
    _points = points;
    _controlLength = settings.autoControlLength;
    _normalsAngle = settings.globalNormalsAngle;
    _bezier.emplace(std::move(points), settings);
    _sampled.emplace(*_bezier);
}

void PathHolder::Awake() {
    if (!_bezier && !_points.empty()) SetPath(_points, {_controlLength, _normalsAngle});
}

Vector3 PathHolder::GetPointAtTime(float t) const {
    if (!_sampled) return transform().position();
    return transform().TransformPoint(_sampled->PointAtTime(t));
}

Quaternion PathHolder::GetRotationAtTime(float t) const {
    if (!_sampled) return transform().rotation();
    // The path's local rotation applies first, then the object's.
    return transform().rotation() * _sampled->RotationAtTime(t);
}

Vector3 PathHolder::GetDirectionAtTime(float t) const {
    if (!_sampled) return transform().forward();
    return transform().TransformDirection(_sampled->DirectionAtTime(t));
}

void PathHolder::Declare(Declaration<PathHolder>& d) {
    d.Field("_points", &PathHolder::_points)
        .Field("_controlLength", &PathHolder::_controlLength)
        .Field("_normalsAngle", &PathHolder::_normalsAngle);
}

}  // namespace ik
