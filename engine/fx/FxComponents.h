#pragma once
// Registration of the effect components.

namespace ik {

/// Registers "ParticleSystem" for scene files (idempotent).
void RegisterFxComponents();

}  // namespace ik
