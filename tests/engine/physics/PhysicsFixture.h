/*
 * Gives physics tests one scene, one journal and short builders that add a configured component to
 * an object and return a reference to it. A test builds its objects, calls Log on those it wants
 * to listen to, and steps the scene; each callback then goes through TriggerLog into the journal
 * as one line of text. The journal keeps growing over the steps until something clears it, which
 * StepAndTake does before its frame.
 */
#pragma once
// A scene with helpers that make collider objects, and a component that writes every trigger callback it
// gets into a shared journal ("hero.Enter(area)").
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik::test {

using Journal = std::vector<std::string>;

/// Notes each trigger callback as "<label>.<Enter|Stay|Exit>(<other object's name>)".
class TriggerLog : public Component {
public:
    Journal* journal = nullptr;
    std::string label;
    // Optional hook that lets a test act from inside a callback.
    std::function<void(const std::string& what, Collider& other)> react;

    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    // The line is written before react runs, so the journal keeps the order of the callbacks even
    // when react changes the scene. Both outputs are optional and are skipped when unset.
    void Note(const std::string& what, Collider& other) {
        if (journal) journal->push_back(label + "." + what + "(" + other.gameObject().name + ")");
        if (react) react(what, other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override { RegisterPhysicsComponents(); }

    // The position is local when there is a parent and in world space otherwise.
    GameObject& Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        if (parent) {
            o.transform().SetLocalPosition(position);
        } else {
            o.transform().SetPosition(position);
        }
        return o;
    }
    BoxCollider& Box(GameObject& o, const Vector3& size, bool trigger = false) {
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    SphereCollider& Sphere(GameObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    CapsuleCollider& Capsule(GameObject& o, float radius, float height, int direction = 1, bool trigger = false) {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        c.direction = direction;
        c.isTrigger = trigger;
        return c;
    }
    // By default the body is kinematic and without gravity, so objects stay where a test puts
    // them.
    Rigidbody& Body(GameObject& o, bool kinematic = true) {
        auto& b = o.AddComponent<Rigidbody>();
        b.isKinematic = kinematic;
        b.useGravity = false;
        return b;
    }
    TriggerLog& Log(GameObject& o, std::string label = {}) {
        auto& l = o.AddComponent<TriggerLog>();
        l.journal = &journal;
        // The name is copied at this moment; renaming the object later does not change its label.
        l.label = label.empty() ? o.name : std::move(label);
        return l;
    }
    /// Frames of one fixed step each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kStep);
    }
    /// What the journal got from the next frame.
    Journal StepAndTake() {
        // Clears before the step and returns a copy, so the lines also stay in the journal until
        // the next call.
        journal.clear();
        Step();
        return journal;
    }
    PhysicsWorld& world() { return scene.System<PhysicsWorld>(); }

    // Declared before the scene and so destroyed after it, which keeps the logs' pointers valid
    // while the scene is torn down.
    Journal journal;
    Scene scene{"physics"};
};

}  // namespace ik::test
