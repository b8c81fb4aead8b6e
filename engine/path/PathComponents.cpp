/*
 * Enters PathHolder in the component registry under the name "PathHolder".
 */
#include "engine/path/PathComponents.h"

#include "engine/path/PathHolder.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterPathComponents() { ComponentRegistry::Instance().Register<PathHolder>("PathHolder"); }

}  // namespace ik
