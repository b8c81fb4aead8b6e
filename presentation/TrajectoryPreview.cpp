/*
 * Steps a point through time with the velocity updated before the position, and draws the result
 * as spheres.
 */
#include "presentation/TrajectoryPreview.h"

#include "engine/scene/Transform.h"

namespace ik {

void TrajectoryPreview::Declare(Declaration<TrajectoryPreview>& d) {
    d.Field("PointsNum", &TrajectoryPreview::PointsNum)
        .Range(0, 10000)
        .Field("initialVelocity", &TrajectoryPreview::initialVelocity)
        .Field("acceleration", &TrajectoryPreview::acceleration)
        .Field("dt", &TrajectoryPreview::dt)
        .Min(0.0);
}

std::vector<Vector3> TrajectoryPreview::Points() const {
    std::vector<Vector3> points;
    // A negative count cast to size_t would become a huge reservation.
    points.reserve(static_cast<std::size_t>(std::max(PointsNum, 0)));
    Vector3 p = transform().position(), v = initialVelocity;
    for (int i = 0; i < PointsNum; ++i) {
        // With the defaults, v.y first drops to 19.8432 and the point rises about 0.317; the
        // starting position itself is not in the list.
        v += acceleration * dt;
        p += v * dt;
        points.push_back(p);
    }
    return points;
}

void TrajectoryPreview::OnDrawGizmos(Gizmos& gizmos) {
    gizmos.SetColor(Color(1.0f, 0.85f, 0.2f));
    for (const Vector3& p : Points()) gizmos.DrawSphere(p, kSphereRadius);
}

}  // namespace ik
