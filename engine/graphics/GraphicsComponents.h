#pragma once
// Registration of the graphics component types for scene files.

namespace ik {

/// Registers "MeshRenderer", "Camera", "Light", "MeshOutline" and "RenderSettings" (safe to call again).
void RegisterGraphicsComponents();

}  // namespace ik
