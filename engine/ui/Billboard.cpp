#include "engine/ui/Billboard.h"

#include "engine/scene/Transform.h"

namespace ik {

Camera* Billboard::camera() const {
    if (Camera* c = _camera.Get()) return c;
    return Camera::main();
}

void Billboard::Face() {
    const Camera* c = camera();
    if (!c) return;
    Transform& t = transform();
    const Transform& ct = c->transform();
    // Neither the camera nor this object (or its parents) moved since it was last turned: the turn would come
    // out the same.
    if (_faced.Unmoved({&t, &ct})) return;
    Vector3 forward = _mode == Mode::MatchCamera ? ct.forward() : t.position() - ct.position();
    Vector3 up = _mode == Mode::MatchCamera ? ct.up() : vec3::up;
    if (_keepUpright) {
        forward.y = 0.0f;
        up = vec3::up;
    }
    if (SqrMagnitude(forward) >= 1e-10f) t.SetRotation(LookRotation(forward, up));
    _faced.See({&t, &ct});
}

void Billboard::Declare(Declaration<Billboard>& d) {
    d.Field("mode", &Billboard::_mode)
        .Field("camera", &Billboard::_camera)
        .Field("keepUpright", &Billboard::_keepUpright);
}

}  // namespace ik
