#pragma once
// A designer's clock: after `delay` seconds, and then every `interval` seconds (0: only once), it calls its
// scene event. Showcases and menus start flights, blurs and the like with it.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/SceneEvent.h"

namespace ik {

/// Fires a scene event on a timer.
class TimedEvent : public Component {
public:
    float delay = 0.0f;
    float interval = 0.0f;
    SceneEvent onTime;

    /// How many times it fired.
    int fired() const { return _fired; }

    void Start() override;
    static void Declare(Declaration<TimedEvent>& d);

private:
    Routine Clock();
    void Fire();
    int _fired = 0;
};

}  // namespace ik
