/*
 * Sets the height of a spawner's finish point, putting local x and z at zero; without a finish
 * point nothing happens.
 */
#include "combat/Spawner.h"

#include "engine/scene/Transform.h"

namespace ik {

void Spawner::SetFinishPositionHeight(float y) {
    if (Transform* finish = _finishPoint.Get()) finish->SetLocalPosition(Vector3(0.0f, y, 0.0f));
}

void Spawner::Declare(Declaration<Spawner>& d) {
    d.Field("_isLeft", &Spawner::_isLeft).Field("_finishPoint", &Spawner::_finishPoint);
}

}  // namespace ik
