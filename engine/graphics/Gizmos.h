#pragma once
// Debug shapes that components draw for the developer: the windowed build's debug-draw layer (F4) asks every
// active GizmoDrawer of the scene for its shapes each frame and draws them over the picture. Nothing is drawn
// in the player's view unless the layer is on, and headless runs never ask.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"

namespace ik {

/// The shapes of one frame, in world space.
class Gizmos {
public:
    struct Sphere {
        Vector3 center{0.0f};
        float radius = 0.0f;
        Color color;
    };
    struct Line {
        Vector3 from{0.0f};
        Vector3 to{0.0f};
        Color color;
    };

    /// The colour of the shapes added next (white at first).
    void SetColor(const Color& c) { _color = c; }
    void DrawSphere(const Vector3& center, float radius) { _spheres.push_back({center, radius, _color}); }
    void DrawLine(const Vector3& from, const Vector3& to) { _lines.push_back({from, to, _color}); }

    const std::vector<Sphere>& spheres() const { return _spheres; }
    const std::vector<Line>& lines() const { return _lines; }
    void Clear() {
        _spheres.clear();
        _lines.clear();
        _color = Color::White();
    }

private:
    Color _color = Color::White();
    std::vector<Sphere> _spheres;
    std::vector<Line> _lines;
};

/// Base of components with debug shapes.
class GizmoDrawer : public Component {
public:
    /// Adds this component's shapes.
    virtual void OnDrawGizmos(Gizmos& gizmos) = 0;
};

}  // namespace ik
