/*
 * Checks when an animator raises the events of its clips and who hears them. Most tests build a
 * controller from inline JSON, put an animator and an EventProbe on one object, step the scene by
 * a chosen frame time and compare the names, counts or frames the probe noted. Within a frame the
 * animator moves the clock of each layer on and calls the handlers for every event time crossed,
 * in time order across layers. Handlers run in the middle of that work, so the later tests let
 * them change or destroy the very animator that is calling them.
 */
#include "AnimFixture.h"
#include "engine/core/Log.h"

namespace ik::test {
namespace {

class AnimationEventTest : public AnimTest {};

// How many events a looping clip raises under each speed. The clip is 0.5 s with one event at 0.25 s and
// runs for 3 s of frames at 1/60 s: at rate r the clock covers 3r seconds, passing the event 6r times.
TEST_F(AnimationEventTest, EventsFollowTheSpeedsAndTheLayerWeight) {
    struct Case {
        const char* name;
        float speedFloat;
        float animatorSpeed;
        float weight;
        int expected;
    };
    // The two speeds multiply, so a 0 in either stops the clock. The weight does not scale the
    // count: 0.01 gives the same 6 events as 1, and only 0 silences the layer.
    const Case cases[] = {
        {"rate 1", 1.0f, 1.0f, 1.0f, 6},
        {"speed float 4 fires four times as often", 4.0f, 1.0f, 1.0f, 24},
        {"animator speed 2", 1.0f, 2.0f, 1.0f, 12},
        {"speed 0 fires nothing", 1.0f, 0.0f, 1.0f, 0},
        {"speed float 0 fires nothing", 0.0f, 1.0f, 1.0f, 0},
        {"a layer of weight 0 fires nothing", 1.0f, 1.0f, 0.0f, 0},
        {"any weight above 0 fires", 1.0f, 1.0f, 0.01f, 6},
    };
    // The event sits on the second layer, so its weight can be varied; the first layer has no
    // events that could add to the count.
    auto& base = Controller(R"({
        "parameters": [{"name": "Speed", "type": "Float", "default": 1}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": {"length": 1}}]},
                   {"name": "Shooting", "states": [{"name": "Fire", "speedParameter": "Speed",
                     "clip": {"length": 0.5, "events": [{"time": 0.25, "name": "GunShootNormal"}]}}]}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.name);
        auto& o = s.CreateObject("Hero");
        auto& a = o.AddComponent<Animator>();
        auto& probe = o.AddComponent<EventProbe>();
        a.SetController(&base);
        a.SetFloat(Animator::StringToHash("Speed"), c.speedFloat);
        a.speed = c.animatorSpeed;
        a.SetLayerWeight(1, c.weight);
        for (int i = 0; i < 180; ++i) s.Step(1.0f / 60.0f);
        EXPECT_EQ(probe.Count("GunShootNormal"), c.expected);
    }
}

TEST_F(AnimationEventTest, AnEventOnTheLoopBoundaryFiresOncePerLoop) {
    // 0.125 s frames land exactly on the boundary of a 0.25 s clip; the events at its end and at its start
    // are each raised once per pass, the start one also when the state begins.
    auto rig = MakeRig(OneState(0.25f, R"([{"time": 0.25, "name": "A"}, {"time": 0, "name": "B"}])"));
    Step(8, 0.125f);
    EXPECT_EQ(rig.probe->Frames("A"), (std::vector<std::uint64_t>{2, 4, 6, 8}));
    // Eight frames make 1 s, or four passes. Frame 8 ends exactly on a boundary and B is already
    // heard for the pass that begins there, so the list holds the state's start in frame 1 plus
    // four wraps.
    EXPECT_EQ(rig.probe->Frames("B"), (std::vector<std::uint64_t>{1, 2, 4, 6, 8}));
}

TEST_F(AnimationEventTest, FrameEdgesThatMissTheBoundaryStillFireOncePerLoop) {
    // At 1/60 s the clock reaches the 0.5 s boundary only up to rounding; whichever frame it falls in, each
    // pass raises the event exactly once.
    auto rig = MakeRig(OneState(0.5f, R"([{"time": 0.5, "name": "A"}])"));
    // 610 frames are about 10.17 s. The 20th boundary lies at 10 s, near frame 600, and the 21st
    // at 10.5 s, so rounding by a frame cannot change the count.
    Step(610);
    EXPECT_EQ(rig.probe->Count("A"), 20);
    auto frames = rig.probe->Frames("A");
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // A pass is 30 frames long, and rounding may move either end of it by a frame.
        EXPECT_GE(frames[i] - frames[i - 1], 29u) << i;
        EXPECT_LE(frames[i] - frames[i - 1], 31u) << i;
    }
}

TEST_F(AnimationEventTest, OneLongFrameRaisesEveryCrossingInTimeOrder) {
    // B is listed before A in the JSON but comes later in the clip, so the expected order shows
    // that time decides and not the order of the list. One second covers four passes.
    auto rig = MakeRig(OneState(0.25f, R"([{"time": 0.2, "name": "B"}, {"time": 0.1, "name": "A"}])"));
    Step(1, 1.0f);
    EXPECT_EQ(rig.probe->Names(), (std::vector<std::string>{"A", "B", "A", "B", "A", "B", "A", "B"}));
    for (const auto& h : rig.probe->heard) EXPECT_EQ(h.frame, 1u);
}

TEST_F(AnimationEventTest, EventsOfALongFrameInterleaveAcrossLayersAndTransitions) {
    // Start ends at 0.2 s and hands the remaining 0.35 s to Loop, whose B therefore first comes at
    // 0.2 + 0.1 = 0.3 s. Working through one layer after the other would give A, B, B, C, C
    // instead.
    auto& c = Controller(R"({
        "layers": [
          {"name": "Base", "states": [
              {"name": "Start", "clip": {"length": 0.2, "loop": false, "events": [{"time": 0.1, "name": "A"}]}},
              {"name": "Loop", "clip": {"length": 0.2, "events": [{"time": 0.1, "name": "B"}]}}],
           "transitions": [{"from": "Start", "to": "Loop", "onClipEnd": true}]},
          {"name": "Upper", "states": [{"name": "Only", "clip": {"length": 0.25, "events": [{"time": 0.2, "name": "C"}]}}]}]})");
    auto rig = MakeRig(c);
    Step(1, 0.55f);  // A at 0.1, C at 0.2, B at 0.3 (into the second state), C at 0.45, B at 0.5
    EXPECT_EQ(rig.probe->Names(), (std::vector<std::string>{"A", "C", "B", "C", "B"}));
}

TEST_F(AnimationEventTest, AClipThatDoesNotLoopRaisesItsEventsOnce) {
    auto rig = MakeRig(OneState(0.5f, R"([{"time": 0.25, "name": "A"}, {"time": 0.5, "name": "B"}])", false));
    // Two seconds are four times the clip's length. The clock rests on the end, where B lies, and
    // must not raise it again.
    Step(120);
    EXPECT_EQ(rig.probe->Names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(AnimationEventTest, EnteringAStateAgainRaisesItsEventsAgain) {
    auto& c = Controller(R"({
        "parameters": [{"name": "Punch", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [
            {"name": "Idle", "clip": {"length": 1}},
            {"name": "FistAttack", "clip": {"length": 1, "loop": false, "events": [{"time": 0.45, "name": "FistAttack"}]}}],
          "transitions": [{"from": "*", "to": "FistAttack", "trigger": "Punch"}]}]})");
    auto rig = MakeRig(c);
    // Nothing leads back to Idle, so the second and third punch restart FistAttack from itself.
    // Each lasts 60 frames, or 1 s, which passes the event at 0.45 s once.
    for (int punch = 0; punch < 3; ++punch) {
        rig.animator->SetTrigger("Punch");
        Step(60);
    }
    EXPECT_EQ(rig.probe->Count("FistAttack"), 3);
}

TEST_F(AnimationEventTest, OnlyActiveEnabledComponentsOfTheAnimatorsObjectHearEvents) {
    auto rig = MakeRig(OneState(0.5f, R"([{"time": 0.25, "name": "A"}])"));
    auto& off = rig.object->AddComponent<EventProbe>();
    off.SetEnabled(false);
    auto& child = scene.CreateObject("Child", &rig.object->transform());
    auto& childProbe = child.AddComponent<EventProbe>();
    Step(30);
    EXPECT_EQ(rig.probe->Count("A"), 1);
    EXPECT_EQ(off.Count("A"), 0);
    EXPECT_EQ(childProbe.Count("A"), 0) << "events go to the animator's own object only";
}

TEST_F(AnimationEventTest, AnEventNobodyHandlesIsReportedOnce) {
    auto& c = OneState(0.1f, R"([{"time": 0.05, "name": "Unheard"}])");
    auto& o = scene.CreateObject("Mute");
    o.AddComponent<Animator>().SetController(&c);
    LogCapture log;
    // The 0.1 s clip passes its event about ten times in this second, yet only one line may be
    // logged.
    Step(60);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "animator on 'Mute': animation event 'Unheard' has no receiver on this object");
}

TEST_F(AnimationEventTest, HandlersMayStopTheRestOfTheFramesEvents) {
    struct Case {
        const char* name;
        std::function<void(AnimTest::Rig&)> act;  // done by the first handler
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing", [](Rig&) {}, {"A", "B", "A", "B"}},
        {"layer weight to 0", [](Rig& r) { r.animator->SetLayerWeight(0, 0.0f); }, {"A"}},
        {"animator disabled", [](Rig& r) { r.animator->SetEnabled(false); }, {"A"}},
        {"object destroyed", [](Rig& r) { Destroy(r.object); }, {"A"}},
        {"controller replaced", [](Rig& r) { r.animator->SetController(nullptr); }, {"A"}},
        {"speed 0 waits for the next frame", [](Rig& r) { r.animator->speed = 0.0f; }, {"A", "B", "A", "B"}},
    };
    // A frame of 0.5 s covers two passes, so A, B, A, B are due. Setting the speed to 0 changes
    // nothing in this frame, because its length was fixed before the first handler ran.
    auto& c = OneState(0.25f, R"([{"time": 0.1, "name": "A"}, {"time": 0.2, "name": "B"}])");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s(k.name);
        Rig rig;
        rig.object = &s.CreateObject("o");
        rig.animator = &rig.object->AddComponent<Animator>();
        rig.animator->SetController(&c);
        rig.probe = &rig.object->AddComponent<EventProbe>();
        // The names are kept outside the probe, since one of the cases destroys the probe's object
        // during the step.
        std::vector<std::string> heard;
        bool first = true;
        rig.probe->onEvent = [&](EventProbe&, std::string_view name) {
            heard.emplace_back(name);
            if (std::exchange(first, false)) k.act(rig);
        };
        s.Step(0.5f);
        EXPECT_EQ(heard, k.expected);
    }
}

TEST_F(AnimationEventTest, AHandlerSettingATriggerMovesTheAnimatorNextFrame) {
    auto& c = Controller(R"({
        "parameters": [{"name": "Done", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [
            {"name": "Work", "clip": {"length": 0.1, "events": [{"time": 0.05, "name": "A"}]}},
            {"name": "Rest", "clip": {"length": 1}}],
          "transitions": [{"from": "Work", "to": "Rest", "trigger": "Done"}]}]})");
    auto rig = MakeRig(c);
    rig.probe->onEvent = [&](EventProbe&, std::string_view) { rig.animator->SetTrigger("Done"); };
    Step(1, 0.28f);  // passes the event three times; the trigger set by the first waits for the next frame
    EXPECT_EQ(rig.probe->Count("A"), 3);
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "Work");
    // The transition is taken before the clock moves. Were it taken afterwards, Work would pass
    // its event again and the count would rise above 3.
    Step(1, 0.28f);
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "Rest");
    EXPECT_EQ(rig.probe->Count("A"), 3);
}

}  // namespace
}  // namespace ik::test
