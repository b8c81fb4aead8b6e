#pragma once
// Hooks a scene into the renderer: at the render phase of every frame (after the late updates, before the
// end-of-frame waits) the current renderer draws the scene.
#include "engine/scene/SceneSystem.h"

namespace ik {

class Scene;

/// Draws its scene at the render phase.
class RenderSystem : public SceneSystem {
public:
    static constexpr FramePhase kPhases[] = {FramePhase::Render};
    explicit RenderSystem(Scene&) {}
    void RunPhase(FramePhase phase, Scene& scene) override;
};

}  // namespace ik
