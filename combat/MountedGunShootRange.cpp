/*
 * Turns enter and exit events into a list of living enemies that a gun reads each frame. Entering
 * adds, leaving removes, and Update clears out those that died or were destroyed inside.
 */
#include "combat/MountedGunShootRange.h"

#include <algorithm>

#include "combat/Enemy.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace ik {

void MountedGunShootRange::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    Enemy* enemy = other.gameObject().GetComponent<Enemy>();
    if (!enemy) return;
    // A destroyed enemy's collider never leaves; its empty entry goes here.
    std::erase_if(_enemies, [](const Ref<Enemy>& e) { return !e || e->IsDeath(); });
    // An enemy can enter again while still listed; the check keeps it to one entry.
    if (std::none_of(_enemies.begin(), _enemies.end(), [enemy](const Ref<Enemy>& e) { return e.Get() == enemy; })) {
        _enemies.emplace_back(enemy);
    }
}

void MountedGunShootRange::Update() {
    std::erase_if(_enemies, [](const Ref<Enemy>& e) { return !e || e->IsDeath(); });
}

void MountedGunShootRange::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    Enemy* enemy = other.gameObject().GetComponent<Enemy>();
    auto it = std::find_if(_enemies.begin(), _enemies.end(), [enemy](const Ref<Enemy>& e) { return e.Get() == enemy; });
    // The enemy may be gone from the list already, if Update dropped it at its death.
    if (it != _enemies.end()) _enemies.erase(it);
}

}  // namespace ik
