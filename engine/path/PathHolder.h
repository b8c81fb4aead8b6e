#pragma once
// A scene object's smooth path: built from points given in the object's local space, answered in world
// space (the object's transform carries the whole path).
#include <memory>
#include <optional>
#include <vector>

#include "engine/path/BezierPath.h"
#include "engine/path/SampledPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Holds a Bezier path and its samples on a scene object.
class PathHolder : public Component {
public:
    /// Builds the path through `points` (local space) and samples it.
    void SetPath(std::vector<Vector3> points, BezierPathSettings settings = {});
    /// True once a path has been built (from SetPath, or at Awake from designer-set points).
    bool hasPath() const { return _bezier.has_value(); }
    /// The curve; requires hasPath().
    const BezierPath& bezierPath() const { return *_bezier; }
    /// The samples; requires hasPath().
    const SampledPath& path() const { return *_sampled; }

    /// The world point at a time along the path (0 start, 1 end); the object's position without a path.
    Vector3 GetPointAtTime(float t) const;
    /// The world rotation at a time: forward along the path, up along its normal.
    Quaternion GetRotationAtTime(float t) const;
    /// The world direction of travel at a time.
    Vector3 GetDirectionAtTime(float t) const;
    /// The path's length in local units.
    float length() const { return _sampled ? _sampled->length() : 0.0f; }

    /// Builds the designer-set path if SetPath has not run.
    void Awake() override;

    /// Designer fields: "_points" (local space), "_controlLength", "_normalsAngle".
    static void Declare(Declaration<PathHolder>& d);

private:
    std::vector<Vector3> _points;
    float _controlLength = BezierPathSettings{}.autoControlLength;
    float _normalsAngle = BezierPathSettings{}.globalNormalsAngle;
    std::optional<BezierPath> _bezier;
    std::optional<SampledPath> _sampled;
};

}  // namespace ik
