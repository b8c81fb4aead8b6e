#pragma once
// Extension helpers that move things over time with tweens: camera projection blends and motion along a
// smooth path through points.
#include <functional>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/tween/Tween.h"

namespace ik {

class Camera;
class Transform;

namespace Extensions {

/// Control length of the path MoveOnPath builds (open, in 3D): short controls that hug the straight legs.
inline constexpr float kMoveOnPathControlLength = 0.04f;
/// Normals angle of that path: its normals point up, so what moves along it stays upright.
inline constexpr float kMoveOnPathNormalsAngle = 90.0f;
/// Seconds the "PATH" object outlives the motion.
inline constexpr float kMoveOnPathCleanupDelay = 0.2f;

/// Blends the camera's projection into the perspective one of `targetFov` degrees, aspect `screenAspect` and
/// the camera's clip planes: a float tweened from 0 to 1 over `duration`, and at each update the projection
/// closes that fraction of its remaining gap to the target; on completion it is the target exactly. The
/// tween dies with the camera.
Tween SwitcToPerspective(Camera& camera, float targetFov, float screenAspect, float duration);
/// Blends the camera's projection into the orthographic one of half-height `targetOrthoSize` and half-width
/// `targetOrthoSize` x `screenAspect`, with the camera's clip planes (see SwitcToPerspective).
Tween SwitcToOrtho(Camera& camera, float targetOrthoSize, float screenAspect, float duration);
/// The projection blend toward any target matrix.
Tween BlendProjection(Camera& camera, const Matrix4x4& target, float duration);

/// Moves the transform along a smooth curve from where it is through `path`, over `duration` seconds
/// advanced in the fixed steps, turning it along the curve. The curve hangs on a new scene object named
/// "PATH"; when the motion ends `onCompleteJobs` runs (when given) and "PATH" goes 0.2 s later. If the
/// transform is destroyed first, the motion stops and "PATH" goes at once.
Tween MoveOnPath(Transform& transform, const std::vector<Vector3>& path, float duration,
                 std::function<void()> onCompleteJobs = {});

}  // namespace Extensions
}  // namespace ik
