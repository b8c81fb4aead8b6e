#pragma once
// The game layer's answers to the interfaces the lower folders use: money and iron (`Economy`), the level in
// play (`LevelInPlay`), the phase tables (`PhaseTables`) and the stick (`MoveInput`). Each answers through its
// manager's `instance` and reads as none while that manager is missing.
namespace ik {

/// Installs the providers (idempotent); the game, phase and input managers call it as they register.
void ProvideGameServices();

}  // namespace ik
