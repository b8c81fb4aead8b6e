#pragma once
// Registration of the staging component types for scene files.

namespace ik {

/// Registers "Creative", "Creative2", "CreativeHelper", "RecorderHand", "AsyncCapture", "MonoChromeManager"
/// and "StagingKeys" (safe to call again).
void RegisterStagingComponents();

}  // namespace ik
