/*
 * Binds component classes, and one settings asset type, to the names the component registry knows
 * them by. The work sits in the initialiser of a function-local static, so the first call does it
 * and later calls pass straight through.
 */
#include "foundation/FoundationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "foundation/ItemPool.h"
#include "foundation/LanguageSetterImage.h"
#include "foundation/LanguageSetterText.h"
#include "foundation/Maintainer.h"
#include "foundation/ManagerAds.h"
#include "foundation/ManagerAnalytics.h"
#include "foundation/ManagerPool.h"
#include "foundation/ManagerSound.h"
#include "foundation/ManagerSwipe.h"
#include "foundation/ServiceSettings.h"
#include "foundation/SettingsPanel.h"

namespace ik {

void RegisterFoundationComponents() {
    // The language runs this initialiser once, even when threads race to the first call. The
    // lambda's return value exists just to give the static something to hold.
    static const bool registered = [] {
        ComponentRegistry& registry = ComponentRegistry::Instance();
        registry.Register<Maintainer>("Maintainer");
        registry.Register<ManagerSound>("ManagerSound");
        registry.Register<ManagerPool>("ManagerPool");
        registry.Register<ItemPool>("ItemPool");
        registry.Register<ManagerSwipe>("ManagerSwipe");
        registry.Register<LanguageSetterText>("LanguageSetterText");
        registry.Register<LanguageSetterImage>("LanguageSetterImage");
        registry.Register<ManagerAds>("ManagerAds");
        registry.Register<ManagerAnalytics>("ManagerAnalytics");
        registry.Register<SettingsPanel>("SettingsPanel");
        // The settings type is an asset, not a component, so it goes through its own registration
        // function.
        RegisterSettingsType<ServiceSettings>("ServiceSettings");
        return true;
    }();
    (void)registered;
}

}  // namespace ik
