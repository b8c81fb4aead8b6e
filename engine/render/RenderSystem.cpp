/*
 * Draws the scene through the current renderer, or nothing without one.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Renderer.h"

namespace ik {

void RenderSystem::RunPhase(FramePhase, Scene& scene) {
    if (Renderer* r = Renderer::Current()) r->RenderFrame(scene);
}

}  // namespace ik
