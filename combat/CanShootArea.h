#pragma once
// A shoot-down zone on a tower top (tag "CanShoot"): from here the hero shoots at the enemies climbing one side.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Marks the side of the tower a shoot-down zone covers.
class CanShootArea : public Component {
public:
    /// True for a zone on the tower's left side.
    bool isLeft = false;

    /// Scene-file fields.
    static void Declare(Declaration<CanShootArea>& d) { d.Field("isLeft", &CanShootArea::isLeft); }
};

}  // namespace ik
