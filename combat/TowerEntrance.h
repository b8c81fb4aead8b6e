#pragma once
// The trigger at a tower's door: the hero walking in makes the tower the level's current tower.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Tower;

/// Tells its tower that the hero came in.
class TowerEntrance : public Component {
public:
    /// The tower this door leads into.
    Ref<Tower> targetTower;

    void OnTriggerEnter(Collider& other) override;

    /// Scene-file fields.
    static void Declare(Declaration<TowerEntrance>& d) { d.Field("targetTower", &TowerEntrance::targetTower); }
};

}  // namespace ik
