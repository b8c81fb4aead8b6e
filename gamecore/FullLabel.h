#pragma once
// The label that pops up over a full stack or a full carrier: it pops in from nothing, is held, and shrinks
// away again. Characters and carriers start the hold differently (a character after the pop, a carrier at
// once, leaving an earlier hold running); the sizes and times are the same.
#include "engine/core/Maths.h"
#include "engine/tween/Tween.h"

namespace ik {

class Transform;

/// Sizes, times and the two motions of a full label.
struct FullLabel {
    /// Local scale of a shown label.
    static constexpr Vector3 kScale{0.01f, 0.01f, 0.01f};
    /// Seconds the label takes to pop in and to shrink away.
    static constexpr float kPopSeconds = 0.25f;
    /// Seconds the label is held once shown.
    static constexpr float kHoldSeconds = 1.5f;

    /// Sets the label's scale to zero, activates it and pops it in to full size.
    static Tween Pop(Transform& label);
    /// Sets the label to full size, shrinks it to nothing and deactivates it when done (no label: nothing).
    static void Close(Transform* label);
};

}  // namespace ik
