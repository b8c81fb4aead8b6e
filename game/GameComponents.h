#pragma once
// Registration of the game-flow component types for scene files.

namespace ik {

/// Registers "GameManager", "LevelManager", "Level", "PhaseManager", "InputManager", "CameraManager",
/// "UIManager" and "TutorialManager", and the settings type "LevelList" (safe to call again).
void RegisterGameComponents();

}  // namespace ik
