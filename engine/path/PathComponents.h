#pragma once
// Registration of the path components for scene files.

namespace ik {

/// Registers "PathHolder" (idempotent).
void RegisterPathComponents();

}  // namespace ik
