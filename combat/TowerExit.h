#pragma once
// The trigger where the hero leaves a tower: the level's current tower is told and cleared.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Tells the level's current tower that the hero went out.
class TowerExit : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

    /// Scene-file fields (none).
    static void Declare(Declaration<TowerExit>&) {}
};

}  // namespace ik
