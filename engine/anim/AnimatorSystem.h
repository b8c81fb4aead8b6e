#pragma once
// Advances every active animator of a scene once per frame, after the tweens.
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

namespace ik {

class Animator;
class Scene;

/// The scene's animators, evaluated in the order they were enabled.
class AnimatorSystem : public SceneSystem {
public:
    static constexpr FramePhase kPhases[] = {FramePhase::Animation};

    /// A system for one scene.
    explicit AnimatorSystem(Scene& scene);

    /// Starts evaluating an animator each frame (when it is enabled).
    void Add(Animator& animator);
    /// Stops evaluating it (when it is disabled).
    void Remove(Animator& animator);
    /// Number of animators evaluated each frame.
    std::size_t size() const { return _animators.size(); }

    /// Evaluates every animator that is active and enabled with the frame's scaled time.
    void RunPhase(FramePhase phase, Scene& scene) override;

private:
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _snapshot;
};

}  // namespace ik
