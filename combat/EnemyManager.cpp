#include "combat/EnemyManager.h"

#include "engine/scene/Scene.h"

namespace ik {

void EnemyManager::Awake() {
    if (EnemyManager* other = instance.Get(); other && other != this) {
        Destroy(this);
        return;
    }
    instance = this;
}

void EnemyManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

}  // namespace ik
