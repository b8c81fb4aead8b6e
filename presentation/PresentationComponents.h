#pragma once
// The presentation helpers' component types, for scene files.
namespace ik {

/// Registers the touch joystick, the interface motion and layout helpers and the scene visual helpers (once).
void RegisterPresentationComponents();

}  // namespace ik
