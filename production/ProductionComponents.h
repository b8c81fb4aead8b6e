#pragma once
// Registration of the production component types for scene files.

namespace ik {

/// Registers "Product", "Iron", "Money", "BulletPack", "Producer", "ProductCarrier", "InteractionArea",
/// "AddHelper", "Stair" and "StairSingle" (safe to call again).
void RegisterProductionComponents();

}  // namespace ik
