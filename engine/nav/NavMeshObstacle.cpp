/*
 * Keeps an obstacle's shape and decides when the surfaces must apply it again. OnEnable registers
 * it with the scene's NavMeshSystem, and from then on the setters here report through Changed().
 * Motion goes another way: FollowMotion() compares the transform with the pose noted by
 * NoteApplied() and returns true when the obstacle has to be applied again. _registered gates both
 * ways, while _lifted and _stillFor time how long a cut stays lifted.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {

void NavMeshObstacle::Declare(Declaration<NavMeshObstacle>& d) {
    d.Field("_shape", &NavMeshObstacle::_shape)
        .Field("_center", &NavMeshObstacle::_center)
        .Field("_size", &NavMeshObstacle::_size)
        .Field("_radius", &NavMeshObstacle::_radius)
        .Field("_height", &NavMeshObstacle::_height)
        .Field("_carve", &NavMeshObstacle::_carve)
        .Field("_moveThreshold", &NavMeshObstacle::_moveThreshold)
        .Min(0.0)
        .Field("_carveOnlyStationary", &NavMeshObstacle::_carveOnlyStationary)
        .Field("_carvingTimeToStationary", &NavMeshObstacle::_carvingTimeToStationary)
        .Range(0.0, 3600.0);
}

void NavMeshObstacle::OnEnable() {
    Scene* s = scene();
    if (!s) return;
    NoteApplied();
    // Set before AddObstacle, so that carvesNow() can already answer true when the system receives
    // the obstacle.
    _registered = true;
    _lifted = false;
    _stillFor = 0.0f;
    s->System<NavMeshSystem>().AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (!_registered) return;
    _registered = false;
    _lifted = false;
    if (Scene* s = scene()) {
        if (auto* system = s->FindSystem<NavMeshSystem>()) system->RemoveObstacle(*this);
    }
}

void NavMeshObstacle::Changed() {
    if (!_registered) return;
    NoteApplied();
    if (Scene* s = scene()) s->System<NavMeshSystem>().ObstacleChanged(*this);
}

void NavMeshObstacle::SetShape(Shape shape) {
    _shape = shape;
    Changed();
}
void NavMeshObstacle::SetCenter(const Vector3& center) {
    _center = center;
    Changed();
}
void NavMeshObstacle::SetSize(const Vector3& size) {
    _size = size;
    Changed();
}
void NavMeshObstacle::SetRadius(float radius) {
    _radius = radius;
    Changed();
}
void NavMeshObstacle::SetHeight(float height) {
    _height = height;
    Changed();
}
void NavMeshObstacle::SetCarving(bool carve) {
    _carve = carve;
    if (!carve) _lifted = false;
    Changed();
}
void NavMeshObstacle::SetCarveOnlyStationary(bool on) {
    _carveOnlyStationary = on;
    // Without this a lifted cut would stay lifted, since FollowMotion() counts the still time only
    // while this option is on.
    if (!on) _lifted = false;
    Changed();
}

NavCarveShape NavMeshObstacle::WorldShape() const {
    const Matrix4x4 m = transform().localToWorldMatrix();
    if (_shape == Shape::Capsule) return NavCarveShape::FromCapsule(m, _center, _radius, _height);
    return NavCarveShape::FromBox(m, _center, _size);
}

// Index in the high 32 bits, version in the low ones: index 5 with version 2 gives 0x500000002.
std::uint64_t NavMeshObstacle::Key() const { return (static_cast<std::uint64_t>(id().index) << 32) | id().version; }

// Compares with the pose last applied, not the one last seen, so slow drift adds up: at a
// threshold of 0.1, three moves of 0.04 along a line give 0.04, 0.08 and then 0.12, which counts.
bool NavMeshObstacle::MovedSinceApplied() {
    if (!_registered) return false;
    const Transform& t = transform();
    if (t.changeStamp() == _seenStamp) return false;
    _seenStamp = t.changeStamp();
    return Distance(t.position(), _appliedPosition) > _moveThreshold || Angle(t.rotation(), _appliedRotation) > 1.0f ||
           Distance(t.lossyScale(), _appliedScale) > 1e-3f;
}

bool NavMeshObstacle::FollowMotion(float dt) {
    if (!_registered) return false;
    const bool moved = MovedSinceApplied();
    if (!_carve || !_carveOnlyStationary) {
        if (moved) NoteApplied();
        return moved;
    }
    if (moved) {
        // Lifted at the first move; later moves only carry the stand-in along.
        NoteApplied();
        _lifted = true;
        _stillFor = 0.0f;
        return true;
    }
    if (!_lifted) return false;
    _stillFor += dt;
    // With the default 0.5 seconds and frames of 0.25, the second still frame reaches 0.5 and cuts
    // again. Moves within the threshold do not restart the wait.
    if (_stillFor < _carvingTimeToStationary) return false;
    _lifted = false;
    NoteApplied();
    return true;
}

void NavMeshObstacle::NoteApplied() {
    const Transform& t = transform();
    _seenStamp = t.changeStamp();
    _appliedPosition = t.position();
    _appliedRotation = t.rotation();
    _appliedScale = t.lossyScale();
}

}  // namespace ik
