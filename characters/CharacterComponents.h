#pragma once
// Registration of the character component types for scene files.

namespace ik {

/// Registers "Character" and "Player" (safe to call again).
void RegisterCharacterComponents();

}  // namespace ik
