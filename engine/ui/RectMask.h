#pragma once
// Clips the elements below it to its rectangle: they are drawn, and hit by pointers, only inside it (the
// viewport of a scroll view).
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Graphic;

/// Clips descendants to this object's rectangle.
class RectMask : public Component {
public:
    /// True when a screen point is inside every active mask above `graphic`.
    static bool PassesMasks(const Graphic& graphic, const Vector2& screen);

    static void Declare(Declaration<RectMask>&) {}
};

}  // namespace ik
