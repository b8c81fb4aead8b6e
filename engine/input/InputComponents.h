#pragma once
// Registration of the input component types for scene files.

namespace ik {

/// Registers "OnScreenJoystick" (safe to call again).
void RegisterInputComponents();

}  // namespace ik
