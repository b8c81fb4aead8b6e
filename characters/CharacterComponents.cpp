/*
 * Makes six character component types known to the component registry, each under the name scene
 * files use for it; a static flag turns calls after the first into no-ops.
 */
#include "characters/CharacterComponents.h"

#include "characters/Character.h"
#include "characters/ClimbPoint.h"
#include "characters/EventHelper.h"
#include "characters/Helper.h"
#include "characters/IKController.h"
#include "characters/Player.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterCharacterComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = ComponentRegistry::Instance();
    // Scene files refer to these strings, so renaming one breaks them.
    registry.Register<Character>("Character");
    registry.Register<Player>("Player");
    registry.Register<Helper>("Helper");
    registry.Register<EventHelper>("EventHelper");
    registry.Register<IKController>("IKController");
    registry.Register<ClimbPoint>("ClimbPoint");
}

}  // namespace ik
