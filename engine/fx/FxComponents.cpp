/*
 * Enters the particle component in the shared registry under its scene-file name.
 */
#include "engine/fx/FxComponents.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterFxComponents() { ComponentRegistry::Instance().Register<ParticleSystem>("ParticleSystem"); }

}  // namespace ik
