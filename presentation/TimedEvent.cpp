/*
 * Runs a coroutine from Start that waits, fires and repeats while the interval is positive.
 */
#include "presentation/TimedEvent.h"

namespace ik {

void TimedEvent::Declare(Declaration<TimedEvent>& d) {
    d.Field("delay", &TimedEvent::delay)
        .Min(0.0)
        .Field("interval", &TimedEvent::interval)
        .Min(0.0)
        .Field("onTime", &TimedEvent::onTime);
}

void TimedEvent::Start() { StartRoutine(Clock()); }

Routine TimedEvent::Clock() {
    co_await WaitForSeconds(delay);
    Fire();
    // Read anew each round: setting interval to 0 during a wait still allows one last firing.
    while (interval > 0.0f) {
        co_await WaitForSeconds(interval);
        Fire();
    }
}

void TimedEvent::Fire() {
    ++_fired;
    onTime.Invoke();
}

}  // namespace ik
