#pragma once
// The developer's debug-draw layer (F4): every frame it is on, it asks the scene's GizmoDrawer components for
// their shapes (engine/graphics/Gizmos.h) and draws them over the picture as outlines seen by the main camera.
#include "engine/core/Maths.h"
#include "engine/graphics/Gizmos.h"

struct ImDrawList;

namespace ik {

class Scene;

/// Debug shapes over the picture.
class DebugDrawLayer {
public:
    /// Off until F4.
    bool visible = false;

    /// F4 switches the layer (read every frame the scene steps, drawn or not).
    void ReadKeys();
    /// Collects and draws the shapes (inside an interface frame).
    void Draw(Scene& scene, const Vector2& size);
    /// The shapes of the last frame drawn.
    const Gizmos& gizmos() const { return _gizmos; }

private:
    Gizmos _gizmos;
};

}  // namespace ik
