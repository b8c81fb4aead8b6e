/*
 * Runs camera blends and path motion on one pattern: a tween drives a Progress from 0 to 1, and
 * its update callback applies that value. The state sits in a shared block kept alive by the
 * callbacks. Cameras, transforms and path objects are held through Ref and looked up again at
 * every update, because they may be destroyed while the tween runs.
 */
#include "foundation/ExtensionsMotion.h"

#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/path/PathHolder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "foundation/Extensions.h"

namespace ik::Extensions {
namespace {

// The value both kinds of tween below drive from 0 to 1. Its owners are the tween's callbacks; the getter and
// setter only point at it, which keeps the value driver small enough to live in the tween's own slot.
struct Progress {
    float value = 0.0f;
};

// The tween gets only a raw pointer here, so the caller must attach a callback that owns the
// Progress; otherwise the getter and setter would outlive it.
Tween TweenProgress(Progress* progress, float duration) {
    return Tween::To([progress] { return progress->value; }, [progress](float v) { progress->value = v; }, 1.0f,
                     duration);
}

// State of one MoveOnPath run, shared by its update and completion callbacks. It carries the
// tween's handle so that the update can stop its own tween.
struct PathMotion {
    Progress progress;
    Ref<Transform> mover;
    Ref<GameObject> pathObject;
    Ref<PathHolder> holder;
    std::function<void()> onComplete;
    Tween tween;
};

}  // namespace

Tween SwitcToPerspective(Camera& camera, float targetFov, float screenAspect, float duration) {
    return BlendProjection(
        camera, Camera::Perspective(targetFov, screenAspect, camera.nearClipPlane(), camera.farClipPlane()), duration);
}

Tween SwitcToOrtho(Camera& camera, float targetOrthoSize, float screenAspect, float duration) {
    // A half-height of 5 with an aspect of 1.6 gives a half-width of 8.
    const float halfWidth = targetOrthoSize * screenAspect;
    return BlendProjection(camera,
                           Camera::Orthographic(-halfWidth, halfWidth, -targetOrthoSize, targetOrthoSize,
                                                camera.nearClipPlane(), camera.farClipPlane()),
                           duration);
}

Tween BlendProjection(Camera& camera, const Matrix4x4& target, float duration) {
    auto progress = std::make_shared<Progress>();
    Ref<Camera> cam(&camera);
    Tween tween = TweenProgress(progress.get(), duration);
    tween.SetTarget(camera)
        .OnUpdate([cam, progress, target] {
            // The blend starts from the current projection, not from the one at the start, so the
            // steps compound: updates at 0.5 and 0.75 leave half and then an eighth of the
            // original gap. The pace therefore depends on how many updates run.
            if (Camera* c = cam.Get())
                c->SetProjectionMatrix(MatrixLerp(c->projectionMatrix(), target, progress->value));
        })
        .OnComplete([cam, progress, target] {
            if (Camera* c = cam.Get()) c->SetProjectionMatrix(target);
        });
    return tween;
}

Tween MoveOnPath(Transform& transform, const std::vector<Vector3>& path, float duration,
                 std::function<void()> onCompleteJobs) {
    Scene* scene = transform.scene();
    // Without a scene there is nowhere to put the path object; the caller gets an empty tween and
    // onCompleteJobs never runs.
    if (!scene) return {};
    std::vector<Vector3> points;
    points.reserve(path.size() + 1);
    // The current position leads the list, so three given points make a path of four and the
    // motion starts without a jump.
    points.push_back(transform.position());
    points.insert(points.end(), path.begin(), path.end());

    GameObject& pathObject = scene->CreateObject("PATH");
    PathHolder& holder = pathObject.AddComponent<PathHolder>();
    holder.SetPath(std::move(points), {kMoveOnPathControlLength, kMoveOnPathNormalsAngle});

    auto motion = std::make_shared<PathMotion>();
    motion->mover = &transform;
    motion->pathObject = &pathObject;
    motion->holder = &holder;
    motion->onComplete = std::move(onCompleteJobs);
    Tween tween = TweenProgress(&motion->progress, duration);
    tween.SetUpdate(UpdateType::Fixed)
        .OnUpdate([motion] {
            Transform* mover = motion->mover.Get();
            PathHolder* holder = motion->holder.Get();
            if (!mover || !holder) {
                // What moved or the path is gone: stop here and clear the path away.
                if (GameObject* o = motion->pathObject.Get()) Destroy(o);
                motion->tween.Kill();
                return;
            }
            const float t = motion->progress.value;
            mover->SetPositionAndRotation(holder->GetPointAtTime(t), holder->GetRotationAtTime(t));
        })
        .OnComplete([motion] {
            // The job runs only if the moved transform still exists, while the path object is
            // cleared either way.
            if (motion->mover && motion->onComplete) motion->onComplete();
            if (GameObject* o = motion->pathObject.Get()) Destroy(o, kMoveOnPathCleanupDelay);
        });
    // Stored after the callbacks are attached; they share the block, so the update sees the handle
    // when it has to kill the tween.
    motion->tween = tween;
    return tween;
}

}  // namespace ik::Extensions
