// The cost of the animation phase for a level's worth of animated characters: each has the three layers of
// the hero, a shooting clip raising events at rate 4, and an IK pass; and the same for characters posed by curves.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseClip.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace {

// Gives each character something to do for its animation events and its IK pass, so both are part
// of the measured cost.
class ShotCounter : public ik::Component {
public:
    int shots = 0;
    void Shot() { ++shots; }
    void OnAnimatorIK(int) override {
        // The bone lookup can come back null, in which case the IK pass leaves the pose alone.
        if (auto* spine = GetComponent<ik::Animator>()->GetBoneTransform(ik::HumanBone::Spine)) {
            spine->SetLocalRotation(ik::Euler(0.0f, 20.0f, 0.0f));
        }
    }
    // The operation name has to equal the event name in the Fire clip of MakeController; the C++
    // method name plays no part.
    static void Declare(ik::Declaration<ShotCounter>& d) { d.Operation("GunShootNormal", &ShotCounter::Shot); }
};

// Builds the three-layer controller that all characters of BM_AnimatorFrame share. Speed defaults
// to 4, so the 0.4 s Fire clip plays through in 0.1 s, about six frames of 1/60 s.
std::unique_ptr<ik::AnimatorController> MakeController() {
    ik::LoadContext ctx("bench.controller.json");
    return ik::AnimatorController::LoadAsset(ik::Json::parse(R"({
        "parameters": [{"name": "Walk", "type": "Trigger"}, {"name": "Idle", "type": "Trigger"},
                       {"name": "Speed", "type": "Float", "default": 4}],
        "layers": [
          {"name": "Base", "ikPass": true, "states": [{"name": "Idle", "clip": {"length": 2}}, {"name": "Walk", "clip": {"length": 1}}],
           "transitions": [{"from": "*", "to": "Walk", "trigger": "Walk", "toSelf": false},
                           {"from": "*", "to": "Idle", "trigger": "Idle", "toSelf": false}]},
          {"name": "Shooting", "states": [{"name": "Fire", "speedParameter": "Speed",
             "clip": {"length": 0.4, "events": [{"time": 0.2, "name": "GunShootNormal"}]}}]},
          {"name": "Carrying", "weight": 0, "states": [{"name": "Carry", "clip": {"length": 0.8}}]}]})"),
                                             ctx);
}

// Each iteration is one scene step of 1/60 s; the characters are built before the loop, so their
// setup is not timed.
void BM_AnimatorFrame(benchmark::State& state) {
    ik::RegisterAnimComponents();
    ik::ComponentRegistry::Instance().Register<ShotCounter>("BenchShotCounter");
    // Declared before the scene so that it is destroyed after it: the animators are given only a
    // raw pointer.
    auto controller = MakeController();
    ik::Scene scene("bench");
    std::vector<ik::Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto& model = scene.CreateObject("Model");
        auto& hips = scene.CreateObject("Hips", &model.transform());
        scene.CreateObject("Spine", &hips.transform());
        auto& a = model.AddComponent<ik::Animator>();
        a.SetController(controller.get());
        model.AddComponent<ShotCounter>();
        animators.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        // Every character changes its body state now and then, as walking heroes and enemies do.
        if (++frame % 30 == 0) {
            // Every third character is triggered, so with 10 of them these are 0, 3, 6 and 9.
            // Frame 30 sends Walk, frame 60 Idle, frame 90 Walk again, so the trigger always asks
            // for the other state.
            for (std::size_t i = 0; i < animators.size(); i += 3)
                animators[i]->SetTrigger(frame % 60 ? "Walk" : "Idle");
        }
        scene.Step(1.0f / 60.0f);
    }
    // One item is one character for one frame, which makes the item rates of different character
    // counts comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(10)->Arg(100)->Arg(1000);

// Characters posed by keyed curves: a 20-bone chain swinging on a looping walk (30 keys a second, a few degrees
// apart) with an upper-body aim blended over it at half weight, and an IK pass.
constexpr int kPoseBones = 20;

// Builds a one-second clip in which each bone swings up and back in a triangle wave. The spin
// argument offsets bone b by b times that many degrees, so neighbouring bones need not share the
// same keys.
std::shared_ptr<const ik::PoseClip> MakeMotion(const char* name, int bones, float degreesPerKey, float spin) {
    auto clip = std::make_shared<ik::PoseClip>();
    clip->name = name;
    clip->duration = 1.0f;
    for (int b = 0; b < bones; ++b) {
        ik::PoseClip::Channel c;
        c.target = "Bone" + std::to_string(b);
        // Both ends are included, giving 31 keys from 0 to 1 s. With 3 degrees per key the angle
        // climbs to 45 at key 15 and is back at its start at key 30, so the loop closes without a
        // jump.
        for (int k = 0; k <= 30; ++k) {
            const float angle = degreesPerKey * static_cast<float>(k < 15 ? k : 30 - k) + spin * static_cast<float>(b);
            const ik::Quaternion q = ik::Euler(angle, 0.5f * angle, 0.0f);
            c.times.push_back(static_cast<float>(k) / 30.0f);
            c.values.emplace_back(q.x, q.y, q.z, q.w);
        }
        clip->channels.push_back(std::move(c));
    }
    return clip;
}

// Same timed step as BM_AnimatorFrame, but here the layers carry keyed motions and no triggers are
// sent.
void BM_AnimatorPose(benchmark::State& state) {
    ik::RegisterAnimComponents();
    ik::ComponentRegistry::Instance().Register<ShotCounter>("BenchShotCounter");
    const auto walk = MakeMotion("Walk", kPoseBones, 3.0f, 1.0f);
    // Half the bones, so this motion has channels for Bone0 to Bone9 only.
    const auto aim = MakeMotion("Aim", kPoseBones / 2, 8.0f, 0.0f);
    // Installed before the controller is loaded, because its clips name their motions by these
    // references. Anything other than bench#Walk gets the aim motion.
    ik::AnimationClip::SetMotionSource(
        [&](std::string_view ref, std::string&) { return ref == "bench#Walk" ? walk : aim; });
    ik::LoadContext ctx("bench.pose.controller.json");
    auto controller = ik::AnimatorController::LoadAsset(ik::Json::parse(R"({"layers": [
        {"name": "Base", "ikPass": true, "states": [{"name": "Walk", "clip": {"length": 1, "motion": "bench#Walk"}}]},
        {"name": "Aim", "weight": 0.5, "states": [{"name": "Aim", "clip": {"length": 0.7, "motion": "bench#Aim"}}]}]})"),
                                                        ctx);
    ik::Scene scene("bench");
    for (int i = 0; i < state.range(0); ++i) {
        auto& model = scene.CreateObject("Model");
        ik::Transform* parent = &model.transform();
        for (int b = 0; b < kPoseBones; ++b) {
            // Each new object becomes the parent of the next, so the chain is 20 deep and turning
            // one bone carries all those below it.
            parent = &scene.CreateObject(b == 1 ? "Spine" : "Bone" + std::to_string(b), parent).transform();
        }
        auto& a = model.AddComponent<ik::Animator>();
        a.SetController(controller.get());
        model.AddComponent<ShotCounter>();
    }
    for (auto _ : state) scene.Step(1.0f / 60.0f);
    // The source is static and its lambda captures walk and aim by reference, so it must be
    // removed before they go out of scope.
    ik::AnimationClip::SetMotionSource(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimatorPose)->Arg(10)->Arg(100);

}  // namespace
