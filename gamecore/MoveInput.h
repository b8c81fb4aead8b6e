#pragma once
// The stick as the pay zones see it: a zone only counts a hero who stands still. The input manager provides it
// while it is in the scene.
#include "gamecore/Provided.h"

namespace ik {

/// Whether the hero is being steered.
class MoveInput : public Provided<MoveInput> {
public:
    /// True while the stick moves the hero.
    virtual bool isMoving() const = 0;

protected:
    ~MoveInput() = default;
};

}  // namespace ik
