/*
 * Pairs four component types with their string names in the shared ComponentRegistry; changing a
 * string here cuts off scene files that still use the old name.
 */
#include "engine/nav/NavComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterNavComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshSource>("NavMeshSource");
    registry.Register<NavMeshAgent>("NavMeshAgent");
    registry.Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace ik
