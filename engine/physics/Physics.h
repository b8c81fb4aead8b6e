#pragma once
// Physics queries on the active scene: ray casts, sphere overlaps and gravity. Each goes to the scene's
// PhysicsWorld (made on first use); without an active scene they find nothing.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace ik {

class Collider;

/// Static access to the active scene's physics.
class Physics {
public:
    /// The mask bit of one layer (0..31).
    static constexpr std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

    /// The nearest collider on a layer of `layerMask` that the ray enters within maxDistance (triggers count;
    /// a collider the ray starts inside is passed through). On a hit, `hit` is filled.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                        RaycastHit& hit);
    /// The same, when only whether something was hit matters.
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = kAllLayers);
    /// Colliders on a layer of `layerMask` that overlap or touch the sphere, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = kAllLayers);
    /// Gravity of the active scene (9.81 downwards unless changed).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

private:
    static PhysicsWorld* ActiveWorld();
};

}  // namespace ik
