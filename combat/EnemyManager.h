#pragma once
// Creates the enemies of the towers' waves and keeps the list of those alive.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The enemy factory; a single instance on the manager object.
class EnemyManager : public Component {
public:
    /// The single instance; none when it is destroyed.
    inline static Ref<EnemyManager> instance;

    void Awake() override;
    void OnDestroy() override;

    /// Scene-file fields.
    static void Declare(Declaration<EnemyManager>& d) {}
};

}  // namespace ik
