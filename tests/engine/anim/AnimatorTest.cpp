/*
 * Checks the state machine and clock of the animator: how triggers, any-state transitions and clip
 * ends move its layers, how speeds and the time scale drive the clock, and what the setters do
 * with bad input. Tests set parameters from outside, step the scene and read the state name, entry
 * count or time back. A trigger is only noted when it is set; the next step of an enabled animator
 * looks for a transition that takes it. The entry count tells a state that was left and entered
 * again, or restarted, from one that simply went on.
 */
#include "AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

namespace ik::test {
namespace {

// Two states that swap on the same trigger, a third that ignores it, and a one-shot chain.
constexpr const char* kSwap = R"({
    "parameters": [{"name": "T", "type": "Trigger"}, {"name": "Other", "type": "Trigger"},
                   {"name": "Speed", "type": "Float", "default": 1}],
    "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}}, {"name": "C", "clip": {"length": 1}}],
      "transitions": [{"from": "A", "to": "B", "trigger": "T"}, {"from": "B", "to": "A", "trigger": "T"},
                      {"from": "A", "to": "C", "trigger": "Other"}]}]})";

class AnimatorTest : public AnimTest {};

TEST_F(AnimatorTest, ATriggerSetBeforeATransitionIsConsumedOnce) {
    auto rig = MakeRig(Controller(kSwap));
    Animator& a = *rig.animator;
    // No frame has run yet: setting the controller already enters the first state in the list, and
    // that counts as the first entry.
    EXPECT_EQ(a.GetCurrentStateName(0), "A");
    EXPECT_EQ(a.GetStateEntryCount(0), 1u);
    a.SetTrigger(Animator::StringToHash("T"));
    EXPECT_TRUE(a.GetTrigger("T"));
    Step();
    EXPECT_EQ(a.GetCurrentStateName(0), "B");
    EXPECT_FALSE(a.GetTrigger("T")) << "taking the transition consumes the trigger";
    // A and B swap on the same trigger, so one that stayed set would send the animator back and
    // forth in these frames and raise the entry count above 2.
    Step(10);
    EXPECT_EQ(a.GetCurrentStateName(0), "B") << "B -> A on the same trigger must not fire again";
    EXPECT_EQ(a.GetStateEntryCount(0), 2u);
}

TEST_F(AnimatorTest, ResetClearsATriggerBeforeItIsTaken) {
    auto rig = MakeRig(Controller(kSwap));
    rig.animator->SetTrigger("T");
    rig.animator->ResetTrigger("T");
    EXPECT_FALSE(rig.animator->GetTrigger("T"));
    Step(3);
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "A");
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilSomeTransitionTakesIt) {
    auto rig = MakeRig(Controller(kSwap));
    Animator& a = *rig.animator;
    // Play changes the state without a trigger. C has no way out, so T can only wait here until
    // the test moves the animator to A, where the next step takes it.
    a.Play("C");
    a.SetTrigger("T");
    Step(20);
    EXPECT_EQ(a.GetCurrentStateName(0), "C");
    EXPECT_TRUE(a.GetTrigger("T")) << "no transition out of C listens to T";
    a.Play("A");
    Step();
    EXPECT_EQ(a.GetCurrentStateName(0), "B");
    EXPECT_FALSE(a.GetTrigger("T"));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndMayKeepAStateFromRestarting) {
    // The transition from A is listed first on purpose: the one from any state must win by its
    // kind and not by its place in the list.
    auto& c = Controller(R"({
        "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Again", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}},
                                               {"name": "Z", "clip": {"length": 1}}],
          "transitions": [{"from": "A", "to": "B", "trigger": "Go"},
                          {"from": "*", "to": "Z", "trigger": "Go", "toSelf": false},
                          {"from": "*", "to": "Z", "trigger": "Again"}]}]})");
    auto rig = MakeRig(c);
    Animator& a = *rig.animator;
    a.SetTrigger("Go");
    Step();
    EXPECT_EQ(a.GetCurrentStateName(0), "Z") << "the any-state transition wins over A's own";
    const auto entries = a.GetStateEntryCount(0);
    // Half a second passes in Z, so that a restart shows in the state's time as well as in its
    // entry count.
    Step(30);
    a.SetTrigger("Go");
    Step();
    EXPECT_EQ(a.GetStateEntryCount(0), entries) << "toSelf false: Z does not restart";
    EXPECT_TRUE(a.GetTrigger("Go")) << "and the trigger waits";
    // Go is still set at this point. Its transition cannot take Z to itself, so it must not keep
    // the later one for Again from being tried.
    a.SetTrigger("Again");
    Step();
    EXPECT_EQ(a.GetStateEntryCount(0), entries + 1) << "toSelf true: Z restarts";
    EXPECT_NEAR(a.GetCurrentStateTime(0), 1.0f / 60.0f, 1e-5f) << "from its start";
}

TEST_F(AnimatorTest, OneTriggerMovesEveryLayerThatListensToIt) {
    // The trigger may be cleared only after every layer has looked at it. If the first layer used
    // it up alone, the second would stay in Empty.
    auto& c = Controller(R"({
        "parameters": [{"name": "Shoot", "type": "Trigger"}],
        "layers": [
          {"name": "Base", "states": [{"name": "Idle", "clip": {"length": 1}}, {"name": "Aim", "clip": {"length": 1}}],
           "transitions": [{"from": "*", "to": "Aim", "trigger": "Shoot"}]},
          {"name": "Upper", "weight": 0, "states": [{"name": "Empty", "clip": {"length": 1}}, {"name": "Fire", "clip": {"length": 1}}],
           "transitions": [{"from": "Empty", "to": "Fire", "trigger": "Shoot"}]}]})");
    auto rig = MakeRig(c);
    rig.animator->SetTrigger("Shoot");
    Step();
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "Aim");
    EXPECT_EQ(rig.animator->GetCurrentStateName(1), "Fire") << "layers of weight 0 still run their state machine";
    EXPECT_FALSE(rig.animator->GetTrigger("Shoot"));
}

TEST_F(AnimatorTest, ClipEndTransitionsCarryTheRestOfALongFrame) {
    // B loops, and its clip-end transition still leaves it after the first pass. The two steps add
    // up to 1.25 s: 0.5 in A, 0.5 in B and 0.25 in C, which makes three entries with the initial
    // one.
    auto& c = Controller(R"({
        "layers": [{"name": "Base", "states": [
            {"name": "A", "clip": {"length": 0.5, "loop": false}}, {"name": "B", "clip": {"length": 0.5}},
            {"name": "C", "clip": {"length": 1}}],
          "transitions": [{"from": "A", "to": "B", "onClipEnd": true}, {"from": "B", "to": "C", "onClipEnd": true}]}]})");
    auto rig = MakeRig(c);
    Step(1, 0.25f);
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "A");
    Step(1, 1.0f);  // 0.25 left of A, all 0.5 of B, then 0.25 into C
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "C");
    EXPECT_NEAR(rig.animator->GetCurrentStateTime(0), 0.25f, 1e-6f);
    EXPECT_EQ(rig.animator->GetStateEntryCount(0), 3u);
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopHoldsItsEnd) {
    auto rig = MakeRig(OneState(0.5f, "[]", false));
    // One second is twice the clip's length, so a clock that ran on would read a normalized time
    // of 2 instead of 1.
    Step(60);
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "S");
    EXPECT_FLOAT_EQ(rig.animator->GetNormalizedTime(0), 1.0f);
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentStateTime(0), 0.5f);
}

TEST_F(AnimatorTest, ClockRunsAtFrameTimeTimesEverySpeed) {
    struct Case {
        const char* name;
        float animatorSpeed;
        float speedParameter;
        float timeScale;
        float expectedPasses;  // of a 1 s clip after 1 s of frames
    };
    // The factors multiply, as in the row "both": 0.5 * 4 * 1 gives 2 passes. A negative animator
    // speed stops the clock and does not run it backwards.
    const Case cases[] = {
        {"plain", 1.0f, 1.0f, 1.0f, 1.0f},
        {"animator at 2", 2.0f, 1.0f, 1.0f, 2.0f},
        {"Speed float at 4", 1.0f, 4.0f, 1.0f, 4.0f},
        {"both", 0.5f, 4.0f, 1.0f, 2.0f},
        {"animator frozen", 0.0f, 4.0f, 1.0f, 0.0f},
        {"Speed float at 0", 1.0f, 0.0f, 1.0f, 0.0f},
        {"negative speed counts as 0", -1.0f, 1.0f, 1.0f, 0.0f},
        {"time scale halves it", 1.0f, 1.0f, 0.5f, 0.5f},
        {"paused game", 1.0f, 1.0f, 0.0f, 0.0f},
    };
    auto& c = OneState(1.0f, "[]", true, true);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s(k.name);
        auto& o = s.CreateObject("o");
        auto& a = o.AddComponent<Animator>();
        a.SetController(&c);
        a.speed = k.animatorSpeed;
        a.SetFloat("Speed", k.speedParameter);
        s.time().timeScale = k.timeScale;
        // Eight frames of 0.125 s add up to exactly 1 s without rounding. The clip is 1 s long and
        // loops, so the normalized time counts the passes and may go beyond 1.
        for (int i = 0; i < 8; ++i) s.Step(0.125f);
        EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), k.expectedPasses);
    }
}

TEST_F(AnimatorTest, TriggersStillMoveAFrozenAnimatorButNotADisabledOne) {
    auto rig = MakeRig(Controller(kSwap));
    Animator& a = *rig.animator;
    // A speed of 0 stops only the clock. Transitions are still looked for, so B is entered and its
    // time stays at 0.
    a.speed = 0.0f;
    a.SetTrigger("T");
    Step();
    EXPECT_EQ(a.GetCurrentStateName(0), "B");
    EXPECT_FLOAT_EQ(a.GetCurrentStateTime(0), 0.0f);
    // The speed goes back to 1 first, so that the time staying at 0 below is the work of the
    // disabled animator and not of its speed.
    a.speed = 1.0f;
    a.SetEnabled(false);
    a.SetTrigger("T");
    Step(5);
    EXPECT_EQ(a.GetCurrentStateName(0), "B");
    EXPECT_TRUE(a.GetTrigger("T"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateTime(0), 0.0f);
    // The trigger set while the animator was disabled has been kept, and the first step after
    // enabling takes it from B back to A.
    a.SetEnabled(true);
    Step();
    EXPECT_EQ(a.GetCurrentStateName(0), "A");
}

TEST_F(AnimatorTest, UnknownParametersAndLayersAreIgnoredWithOneWarning) {
    auto rig = MakeRig(Controller(kSwap));
    Animator& a = *rig.animator;
    LogCapture log;
    a.SetTrigger("Jump");
    a.SetTrigger("Jump");
    a.SetFloat("T", 3.0f);  // a trigger, not a float
    a.SetLayerWeight(5, 1.0f);
    // Four calls give three lines, because the second unknown trigger is not reported again. The
    // float setter also checks the parameter's type, since T exists but is a trigger.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("'Hero': SetTrigger found no trigger parameter with hash"));
    EXPECT_TRUE(log.Contains("SetFloat found no float parameter"));
    EXPECT_TRUE(log.Contains("SetLayerWeight on layer 5"));
    EXPECT_FALSE(a.GetTrigger("T")) << "SetFloat on a trigger must not set it";
    Step();
    EXPECT_EQ(a.GetCurrentStateName(0), "A");
}

TEST_F(AnimatorTest, LayerWeightsStartFromTheControllerAndClamp) {
    auto& c = Controller(R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": {"length": 1}}]},
                                        {"name": "Top", "weight": 0.25, "states": [{"name": "S", "clip": {"length": 1}}]}]})");
    auto rig = MakeRig(c);
    Animator& a = *rig.animator;
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Top"), 1);
    EXPECT_EQ(a.GetLayerName(1), "Top");
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.25f);
    // Values outside 0 to 1 are clamped to the nearer end, while the end value 1 is kept as it is.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {3.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto [set, expected] : cases) {
        a.SetLayerWeight(1, set);
        EXPECT_FLOAT_EQ(a.GetLayerWeight(1), expected) << set;
    }
}

TEST_F(AnimatorTest, ChangingControllerOrRebindingStartsFromTheDefaults) {
    auto& first = Controller(kSwap);
    auto rig = MakeRig(first);
    Animator& a = *rig.animator;
    a.SetTrigger("T");
    a.SetFloat("Speed", 3.0f);
    // This step takes the trigger into B, so Rebind has both a changed state and a changed float
    // to put back.
    Step();
    a.Rebind();
    EXPECT_EQ(a.GetCurrentStateName(0), "A");
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.0f);
    auto& second = OneState(2.0f, "[]");
    a.SetController(&second);
    EXPECT_EQ(a.GetCurrentStateName(0), "S");
    // Without a controller there are no layers, and queries on layer 0 answer with an empty name
    // instead of failing.
    a.SetController(nullptr);
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_EQ(a.GetCurrentStateName(0), "");
    Step();  // an animator without a controller does nothing and does not fail
}

TEST_F(AnimatorTest, StateQueriesNameTheStateByNameAndHash) {
    auto rig = MakeRig(Controller(kSwap));
    Animator& a = *rig.animator;
    EXPECT_TRUE(a.IsInState(0, "A"));
    EXPECT_FALSE(a.IsInState(0, "B"));
    EXPECT_EQ(a.GetCurrentStateHash(0), Animator::StringToHash("A"));
    EXPECT_FALSE(a.IsInState(3, "A")) << "out of range reads as no state";
    Step(3, 0.25f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 0.75f);
    // Six steps of 0.25 s make 1.5 s on a 1 s clip. The normalized time keeps the finished pass
    // and reads 1.5, while the state time starts again with each pass and reads 0.5.
    Step(3, 0.25f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 1.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentStateTime(0), 0.5f);
}

TEST_F(AnimatorTest, ClonesPlayTheSameControllerFromTheStart) {
    auto rig = MakeRig(Controller(kSwap));
    // The original is moved to B before it is copied, so that a clone found in A must have started
    // anew.
    rig.animator->SetTrigger("T");
    Step();
    // The copy gets no parent. With this scene active it lands here, where Step moves it along
    // with the original.
    scene.MakeActive();
    GameObject& copy = Instantiate(*rig.object, nullptr);
    auto* clone = copy.GetComponent<Animator>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->controller(), rig.animator->controller());
    EXPECT_EQ(clone->GetCurrentStateName(0), "A") << "runtime state is not copied";
    // Other leads only from A to C, so a clone that had really been in B would stay there. The
    // original keeps its own state and remains in B.
    clone->SetTrigger("Other");
    Step();
    EXPECT_EQ(clone->GetCurrentStateName(0), "C");
    EXPECT_EQ(rig.animator->GetCurrentStateName(0), "B");
}

}  // namespace
}  // namespace ik::test
