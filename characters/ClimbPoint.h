#pragma once
// An empty marker placed on climbing spots of the scenes; nothing looks it up.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A marker with no fields.
class ClimbPoint : public Component {
public:
    /// Scene-file fields (none).
    static void Declare(Declaration<ClimbPoint>&) {}
};

}  // namespace ik
