#pragma once
// Extension helpers on what is drawn: the world box around a hierarchy's renderers.
#include "engine/graphics/Bounds.h"

namespace ik {

class Transform;

namespace Extensions {

/// The world box around every mesh renderer of `t`'s hierarchy, inactive ones included: the first one
/// found (`t` itself first, then depth first) grown to hold the others. A hierarchy without renderers
/// gives an empty box at `t`'s position.
Bounds GetWorldBound(const Transform& t);

}  // namespace Extensions
}  // namespace ik
