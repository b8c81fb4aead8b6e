/*
 * A test gets a scene, adds recorders to it and steps it frame by frame, then compares the journal
 * with the expected order of callbacks. The recorders reach the journal through a static pointer
 * that SetUp connects and TearDown clears.
 */
#pragma once
// A component that writes every callback it gets into a shared journal, and a scene fixture around it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace ik::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    static Journal* journal;
    static std::string nextLabel;  // the label the next recorder is born with (so that Awake shows it)
    // Taking the label also resets nextLabel to "?", so a recorder created without a label does
    // not repeat the previous one's.
    std::string label = std::exchange(nextLabel, "?");
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onStart;
    Ref<GameObject> buddy;
    Ref<Recorder> buddyRecorder;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        // The hook runs after the note, so whatever it writes to the journal comes after "Update".
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }

    static void Declare(Declaration<Recorder>& d) {
        d.Field("label", &Recorder::label)
            .Field("buddy", &Recorder::buddy)
            .Field("buddyRecorder", &Recorder::buddyRecorder)
            .Operation("Ping", &Recorder::Ping);
    }

private:
    void Note(const char* what) {
        // Without a connected journal the callbacks do nothing.
        if (journal) journal->push_back(label + "." + what);
    }
};

inline Journal* Recorder::journal = nullptr;
inline std::string Recorder::nextLabel = "?";

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<Recorder>("Recorder");
        Recorder::journal = &journal;
    }
    // Runs before the members are destroyed, so callbacks from the scene's own destruction are not
    // recorded.
    void TearDown() override { Recorder::journal = nullptr; }

    Recorder& AddRecorder(GameObject& o, std::string label) {
        // Must be set before AddComponent, which constructs the recorder and may already call
        // Awake.
        Recorder::nextLabel = std::move(label);
        return o.AddComponent<Recorder>();
    }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) scene.Step(dt);
    }
    /// The journal entries that contain `filter`, in order.
    Journal Only(const std::string& filter) const {
        Journal out;
        for (const auto& e : journal)
            if (e.find(filter) != std::string::npos) out.push_back(e);
        return out;
    }

    Journal journal;
    Scene scene{"test"};
};

}  // namespace ik::test
