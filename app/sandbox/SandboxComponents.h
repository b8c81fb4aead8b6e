#pragma once
// Small sample components for the sandbox scene: enough behaviour to exercise the frame loop, routines,
// templates, random numbers and deferred destruction in headless runs and tests.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"

namespace ik::sandbox {

/// Turns its object about Y at a constant rate.
class Spinner : public Component {
public:
    float degreesPerSecond = 90.0f;
    void Update() override;
    static void Declare(Declaration<Spinner>& d);
};

/// Walks towards random points inside a square, picking a new one on arrival.
class Wanderer : public Component {
public:
    float speed = 2.0f;
    float range = 10.0f;
    void Start() override;
    void Update() override;
    static void Declare(Declaration<Wanderer>& d);

private:
    void PickTarget();
    Vector3 _target{0.0f};
};

/// Every `interval` seconds makes a copy of `orb` beside itself that lives for `lifetime` seconds.
class OrbSpawner : public Component {
public:
    Ref<Template> orb;
    float interval = 0.5f;
    float lifetime = 1.5f;
    Ref<Transform> parent;
    int spawned = 0;
    void Start() override;
    static void Declare(Declaration<OrbSpawner>& d);

private:
    Routine SpawnLoop();
};

/// Counts its own callbacks (the sandbox's heartbeat, and a probe for tests).
class Counter : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void Reset() { updates = lateUpdates = fixedUpdates = 0; }
    static void Declare(Declaration<Counter>& d);
};

/// Registers the sample components under "Spinner", "Wanderer", "OrbSpawner" and "Counter".
void RegisterSandboxComponents();

}  // namespace ik::sandbox
