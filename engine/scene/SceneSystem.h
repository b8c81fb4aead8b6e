#pragma once
// Engine subsystems (physics, tweens, animators, navigation, rendering) hook into a scene's frame through
// this interface; Scene::Step calls them at fixed points, in the order they were added.

namespace ik {

class Scene;

/// The points of the frame where systems run.
enum class FramePhase {
    Input,         // before anything else
    FixedTweens,   // each fixed step, after FixedUpdate: tweens on the physics update
    FixedPhysics,  // each fixed step: rigid-body integration, then trigger callbacks
    AfterUpdate,   // after Update: navigation agents move
    Tweens,        // tweens on the normal update
    Animation,     // animators advance, events and IK callbacks
    Render,        // after LateUpdate (windowed build only)
    Count
};

/// A per-scene subsystem.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Called at each phase the system was added for.
    virtual void RunPhase(FramePhase phase, Scene& scene) = 0;
};

}  // namespace ik
