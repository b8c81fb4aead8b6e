#pragma once
// Every component type a level uses, the engine's and the game's: the one list the ironkeep executable and
// the game's tests register.
namespace ik {

/// Registers the engine's component types and those of game/, characters/, production/ and combat/ (once).
void RegisterLevelComponents();

}  // namespace ik
