#pragma once
// A ballistic arc for the developer: from the object's position with initialVelocity, PointsNum steps of dt
// under acceleration, a small sphere at each. Drawn by the window's debug-draw layer (F4), never in play.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/Gizmos.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The arc preview.
class TrajectoryPreview : public GizmoDrawer {
public:
    /// Radius of each drawn sphere.
    static constexpr float kSphereRadius = 0.1f;

    int PointsNum = 50;
    Vector3 initialVelocity{20.0f, 20.0f, 0.0f};
    Vector3 acceleration{0.0f, -9.8f, 0.0f};
    float dt = 0.016f;

    /// The points of the arc, in order.
    std::vector<Vector3> Points() const;

    void OnDrawGizmos(Gizmos& gizmos) override;
    static void Declare(Declaration<TrajectoryPreview>& d);
};

}  // namespace ik
