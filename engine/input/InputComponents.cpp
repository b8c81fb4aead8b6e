/*
 * Registers the on-screen joystick under the type name that scene files use.
 */
#include "engine/input/InputComponents.h"

#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterInputComponents() { ComponentRegistry::Instance().Register<OnScreenJoystick>("OnScreenJoystick"); }

}  // namespace ik
