/*
 * Makes the game-flow types known under the names scene files use. A static flag lets the first
 * call do the work and later ones return at once. Input and UI types go first, then the managers
 * and the level, then the settings type.
 */
#include "game/GameComponents.h"

#include "engine/input/InputComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiComponents.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "game/Level.h"
#include "game/LevelList.h"
#include "game/LevelManager.h"
#include "game/PhaseManager.h"
#include "game/TutorialManager.h"
#include "game/UIManager.h"

namespace ik {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made from within the registrations below would return too.
    done = true;
    // The managers read the joystick and write the HUD: levels always hold those types too.
    RegisterInputComponents();
    RegisterUiComponents();
    auto& registry = ComponentRegistry::Instance();
    registry.Register<GameManager>("GameManager");
    registry.Register<LevelManager>("LevelManager");
    registry.Register<Level>("Level");
    registry.Register<PhaseManager>("PhaseManager");
    registry.Register<InputManager>("InputManager");
    registry.Register<CameraManager>("CameraManager");
    registry.Register<UIManager>("UIManager");
    registry.Register<TutorialManager>("TutorialManager");
    RegisterSettingsType<LevelList>("LevelList");
}

}  // namespace ik
