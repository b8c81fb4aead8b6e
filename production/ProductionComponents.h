#pragma once
// Registration of the production component types for scene files.

namespace ik {

/// Registers "Product", "Iron", "Money", "BulletPack", "Producer", "ProductCarrier", "InteractionArea",
/// "AddHelper" and "Stair" (safe to call again).
void RegisterProductionComponents();

}  // namespace ik
