/*
 * Switches a pooled object on at a random place and, on return, off again with its motion cleared.
 * The cached Rigidbody is shared by Start and OnDeActivated.
 */
#include "foundation/ItemPool.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

void ItemPool::Start() {
    defaultPos = Vector3(0.0f);
    _rb = GetComponent<Rigidbody>();
}

void ItemPool::OnActivated() {
    gameObject().SetActive(true);
    transform().SetPosition({Random::Range(-5.0f, 5.0f), Random::Range(-2.0f, 2.0f), Random::Range(-5.0f, 5.0f)});
}

void ItemPool::OnDeActivated() {
    gameObject().SetActive(false);
    // Covers a deactivation that comes before Start has looked up the body.
    if (!_rb) _rb = GetComponent<Rigidbody>();
    if (Rigidbody* rb = _rb.Get()) rb->velocity = Vector3(0.0f);
    transform().SetLocalPosition(defaultPos);
}

void ItemPool::SetPosition(const Vector3& edgePoint) {
    transform().SetPosition(edgePoint);
    // The point doubles as the facing direction, so a zero point gives none.
    transform().SetRotation(LookRotation(edgePoint));
}

}  // namespace ik
