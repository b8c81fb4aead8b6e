/*
 * Gives the sample components their behaviour and exposes their fields and operations by name
 * through Declare. Spinner and Wanderer scale their motion by delta time, so their pace does not
 * hang on the frame rate, while OrbSpawner works in a routine begun by Start.
 */
#include "app/sandbox/SandboxComponents.h"

#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace ik::sandbox {

void Spinner::Update() { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime(), 0.0f}); }

void Spinner::Declare(Declaration<Spinner>& d) { d.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

void Wanderer::Start() { PickTarget(); }

// Points are centred on the origin, not on the object, at height 0: a range of 10 gives x and z
// between -10 and 10.
void Wanderer::PickTarget() { _target = {Random::Range(-range, range), 0.0f, Random::Range(-range, range)}; }

void Wanderer::Update() {
    Transform& t = transform();
    Vector3 next = MoveTowards(t.position(), _target, speed * Time::deltaTime());
    // The new target only counts from the next Update; this frame still ends at the old one,
    // because next is already computed.
    if (Approximately(next, _target)) PickTarget();
    t.SetPosition(next);
}

void Wanderer::Declare(Declaration<Wanderer>& d) {
    d.Field("speed", &Wanderer::speed).Field("range", &Wanderer::range);
}

void OrbSpawner::Start() { StartRoutine(SpawnLoop()); }

Routine OrbSpawner::SpawnLoop() {
    for (;;) {
        co_await WaitForSeconds(interval);
        Template* t = orb.Get();
        // The template is fetched again after each wait, and once it is missing the loop ends for
        // good.
        if (!t) co_return;
        Vector3 at = transform().position() + Vector3(Random::Range(-1.0f, 1.0f), 1.0f, Random::Range(-1.0f, 1.0f));
        GameObject& copy = Instantiate(*t, at, QuaternionIdentity(), parent.Get());
        copy.name = "Orb" + std::to_string(++spawned);
        Destroy(&copy, lifetime);
    }
}

void OrbSpawner::Declare(Declaration<OrbSpawner>& d) {
    d.Field("orb", &OrbSpawner::orb)
        .Field("interval", &OrbSpawner::interval)
        .Field("lifetime", &OrbSpawner::lifetime)
        .Field("parent", &OrbSpawner::parent);
}

void Counter::Declare(Declaration<Counter>& d) { d.Operation("Reset", &Counter::Reset); }

void RegisterSandboxComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Spinner>("Spinner");
    r.Register<Wanderer>("Wanderer");
    r.Register<OrbSpawner>("OrbSpawner");
    r.Register<Counter>("Counter");
}

}  // namespace ik::sandbox
