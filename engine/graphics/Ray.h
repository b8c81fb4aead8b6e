#pragma once
// A half-line in world space: where screen points look into the scene.
#include "engine/core/Maths.h"

namespace ik {

/// An origin and a unit direction.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    /// The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ik
