#pragma once
// Registers the navigation components under the names scene files use.

namespace ik {

/// Registers "NavMeshSurface", "NavMeshSource", "NavMeshAgent" and "NavMeshObstacle" (safe to call again).
void RegisterNavComponents();

}  // namespace ik
