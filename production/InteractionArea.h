#pragma once
// A zone on the ground that the hero activates by standing still in it; its events are wired in the scene.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/SceneEvent.h"

namespace ik {

/// A stand-still pay zone that fires its upgrade event when its ring is full.
class InteractionArea : public Component {
public:
    /// Scene-file fields.
    static void Declare(Declaration<InteractionArea>& d);

private:
    float _duration = 1.0f;
    SceneEvent _upgradeEvent;
    SceneEvent _exitEvent;
};

}  // namespace ik
