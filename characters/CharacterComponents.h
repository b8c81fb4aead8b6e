#pragma once
// Registration of the character component types for scene files.

namespace ik {

/// Registers "Character", "Player" and "Helper" (safe to call again).
void RegisterCharacterComponents();

}  // namespace ik
