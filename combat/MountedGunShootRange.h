#pragma once
// The range trigger around a mounted gun: the enemies inside it, each once.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Enemy;

/// Lists the enemies whose colliders are inside the trigger.
class MountedGunShootRange : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    /// Drops the enemies that died: a dead enemy's collider is off and never leaves, and its body goes back to
    /// the pool and comes out alive elsewhere.
    void Update() override;

    /// The enemies inside (one that died this frame stays until the next update; readers skip dead ones).
    const std::vector<Ref<Enemy>>& GetCurrentEnemies() const { return _enemies; }

    /// Scene-file fields (none).
    static void Declare(Declaration<MountedGunShootRange>&) {}

private:
    std::vector<Ref<Enemy>> _enemies;
};

}  // namespace ik
