#pragma once
// Registration of the animation components and asset checks.

namespace ik {

/// Registers "Animator" for scene files and the *.controller.json check of `ironkeep validate` (idempotent).
void RegisterAnimComponents();

}  // namespace ik
