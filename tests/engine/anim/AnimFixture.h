#pragma once
// Shared pieces of the animation tests: a component that notes every animation event it hears, one that
// notes its IK callbacks, and a fixture that builds controllers from inline JSON and steps a scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/model/ModelComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace ik::test {

/// The event names the probes answer to.
inline constexpr std::array<std::string_view, 9> kProbeEvents{"A",
                                                              "B",
                                                              "C",
                                                              "GunShootNormal",
                                                              "GunShootDown",
                                                              "FistAttack",
                                                              "StartToAttack",
                                                              "CartRideStarted",
                                                              "MountedGunStarted"};

/// Notes each animation event it receives, with the frame it came in.
class EventProbe : public Component {
public:
    struct Heard {
        std::string name;
        std::uint64_t frame = 0;
    };
    std::vector<Heard> heard;
    /// Runs after an event is noted (tests use it to act from inside a handler).
    std::function<void(EventProbe&, std::string_view)> onEvent;

    /// The names heard, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.name);
        return out;
    }
    /// How many times `name` was heard.
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& h : heard) n += h.name == name ? 1 : 0;
        return n;
    }
    /// The frames in which `name` was heard.
    std::vector<std::uint64_t> Frames(std::string_view name) const {
        std::vector<std::uint64_t> out;
        for (const auto& h : heard)
            if (h.name == name) out.push_back(h.frame);
        return out;
    }

    template <std::size_t N>
    void Hear() {
        heard.push_back({std::string(kProbeEvents[N]), Time::frameCount()});
        if (onEvent) onEvent(*this, kProbeEvents[N]);
    }

    static void Declare(Declaration<EventProbe>& d) { DeclareAll(d, std::make_index_sequence<kProbeEvents.size()>{}); }

private:
    template <std::size_t... I>
    static void DeclareAll(Declaration<EventProbe>& d, std::index_sequence<I...>) {
        (d.Operation(std::string(kProbeEvents[I]), &EventProbe::Hear<I>), ...);
    }
};

/// Notes its IK callbacks; tests hook what it does in the IK pass and in LateUpdate.
class IkProbe : public Component {
public:
    std::vector<int> layers;
    std::function<void(IkProbe&, int)> onIk;
    std::function<void(IkProbe&)> onUpdate;
    std::function<void(IkProbe&)> onLateUpdate;

    void OnAnimatorIK(int layerIndex) override {
        layers.push_back(layerIndex);
        if (onIk) onIk(*this, layerIndex);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
};

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimComponents();
        // The shipped controllers play motions from the shipped models.
        RegisterModelComponents();
        ComponentRegistry::Instance().Register<EventProbe>("EventProbe");
        ComponentRegistry::Instance().Register<IkProbe>("IkProbe");
    }

    /// A controller from inline JSON; the test fails when it does not load.
    AnimatorController& Controller(std::string_view json) {
        LoadContext ctx("inline.controller.json");
        auto c = AnimatorController::LoadAsset(Json::parse(json), ctx);
        EXPECT_TRUE(ctx.ok()) << (ctx.errors.empty() ? "" : ctx.errors.front());
        if (!c) throw std::runtime_error("controller did not load");
        controllers.push_back(std::move(c));
        return *controllers.back();
    }

    /// A controller of one layer and one looping state "S" of `length` seconds raising `events`
    /// (a JSON array); with `speedParameter` the float "Speed" (default 1) scales it.
    AnimatorController& OneState(float length, std::string_view events, bool loop = true, bool speedParameter = false) {
        std::string json = std::string(R"({"parameters": [{"name": "Speed", "type": "Float", "default": 1}],
            "layers": [{"name": "Base", "states": [{"name": "S", )") +
                           (speedParameter ? R"("speedParameter": "Speed", )" : "") + R"("clip": {"length": )" +
                           std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") + R"(, "events": )" +
                           std::string(events) + "}}]}]}";
        return Controller(json);
    }

    struct Rig {
        GameObject* object = nullptr;
        Animator* animator = nullptr;
        EventProbe* probe = nullptr;
    };
    /// An object with an animator playing `controller` and an event probe.
    Rig MakeRig(AnimatorController& controller, std::string name = "Hero") {
        Rig rig;
        rig.object = &scene.CreateObject(std::move(name));
        rig.animator = &rig.object->AddComponent<Animator>();
        rig.animator->SetController(&controller);
        rig.probe = &rig.object->AddComponent<EventProbe>();
        return rig;
    }

    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) scene.Step(dt);
    }

    // Declared before the scene so that the scene goes first.
    std::vector<std::unique_ptr<AnimatorController>> controllers;
    Scene scene{"anim"};
};

}  // namespace ik::test
