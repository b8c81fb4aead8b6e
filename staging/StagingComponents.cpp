/*
 * Ties each staging component type to the name that scene files use for it, so a scene that names
 * one needs this call before it is loaded.
 */
#include "staging/StagingComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "staging/AsyncCapture.h"
#include "staging/Creative.h"
#include "staging/Creative2.h"
#include "staging/CreativeHelper.h"
#include "staging/MonoChromeManager.h"
#include "staging/RecorderHand.h"
#include "staging/StagingKeys.h"

namespace ik {

void RegisterStagingComponents() {
    static bool done = false;
    if (done) return;
    // The flag makes later calls return early, so no name is registered twice.
    done = true;
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Creative>("Creative");
    registry.Register<Creative2>("Creative2");
    registry.Register<CreativeHelper>("CreativeHelper");
    registry.Register<RecorderHand>("RecorderHand");
    registry.Register<AsyncCapture>("AsyncCapture");
    registry.Register<MonoChromeManager>("MonoChromeManager");
    registry.Register<StagingKeys>("StagingKeys");
}

}  // namespace ik
