/*
 * Registers the component types of the engine and the game in one call, by running each module's
 * own registration function in turn. Only the first call has an effect; a flag kept for the life
 * of the program makes later calls return at once.
 */
#include "game/LevelComponents.h"

#include "characters/CharacterComponents.h"
#include "combat/CombatComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/model/ModelComponents.h"
#include "engine/nav/NavComponents.h"
#include "engine/path/PathComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "foundation/FoundationComponents.h"
#include "foundation/SoundEffects.h"
#include "game/GameComponents.h"
#include "production/ProductionComponents.h"

namespace ik {

void RegisterLevelComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations run, so a nested call would return at once instead of starting
    // them again.
    done = true;
    RegisterPhysicsComponents();
    RegisterNavComponents();
    RegisterAnimComponents();
    RegisterFxComponents();
    RegisterAudioComponents();
    RegisterPathComponents();
    RegisterGraphicsComponents();
    RegisterModelComponents();
    RegisterInputComponents();
    RegisterUiComponents();
    RegisterGameComponents();
    RegisterCharacterComponents();
    RegisterProductionComponents();
    RegisterCombatComponents();
    ComponentRegistry::Instance().Register<SoundEffects>("SoundEffects");
    RegisterFoundationComponents();
}

}  // namespace ik
