#pragma once
// A line that draws itself: from its first point, each segment grows to its end over animationDuration
// seconds, the points beyond it gathered on its tip, until the whole line as authored is drawn.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class LineRenderer;

/// Draws the line renderer of its object point by point.
class AnimateLineRendererPoints : public Component {
public:
    float animationDuration = 1.0f;
    Ref<LineRenderer> lineRenderer;
    std::vector<Vector3> linePoints;
    int pointsCounts = 0;

    /// True once every segment is drawn (at once for a line of fewer than two points).
    bool finished() const { return _finished; }

    void Start() override;
    static void Declare(Declaration<AnimateLineRendererPoints>& d);

private:
    Routine Draw();
    bool _finished = false;
};

}  // namespace ik
