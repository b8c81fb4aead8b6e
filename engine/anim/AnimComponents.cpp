/*
 * Makes the animator known to scene files by name and ties the controller's own Validate to files
 * ending in .controller.json.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace ik {

void RegisterAnimComponents() {
    ComponentRegistry::Instance().Register<Animator>("Animator");
    RegisterAssetValidator(".controller.json", &AnimatorController::Validate);
}

}  // namespace ik
