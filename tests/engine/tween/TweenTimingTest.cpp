// When tweens start, how time flows through delays and loops, and what the control operations do.
#include <cmath>
#include <limits>

#include "tests/engine/tween/TweenFixture.h"

namespace ik::test {
namespace {

using TweenTiming = TweenTest;

// The start callback runs after the start value is read but before the first write: it sees 4, and
// not the 5.5 that the same update then writes.
TEST_F(TweenTiming, StartValuesAreReadAtTheFirstUpdateNotAtCreation) {
    float value = 0.0f;
    Linear(value, 10.0f, 1.0f).OnStart([&] { journal.push_back("start at " + std::to_string(value)); });
    value = 4.0f;  // changed after creation, before the first update
    EXPECT_TRUE(journal.empty());
    Step(1, 0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start at 4.000000"}));
    EXPECT_FLOAT_EQ(value, 4.0f + 6.0f * 0.25f);  // the first update counts its whole frame
    Step(1, 0.25f);
    EXPECT_EQ(journal.size(), 1u);  // the start callback runs once
}

// The 0.25 s left after the delay counts towards the tween, giving 2 + 8 * 0.25 = 4. Dropping it
// would leave the value at 2 and make the tween late by a part of a frame.
TEST_F(TweenTiming, ADelayedTweenReadsItsStartWhenTheDelayEndsAndKeepsTheLeftoverTime) {
    float value = 0.0f;
    Linear(value, 10.0f, 1.0f).SetDelay(0.5f).OnStart(Note("start"));
    Step(1, 0.25f);
    EXPECT_EQ(Count("start"), 0);
    value = 2.0f;
    Step(1, 0.5f);  // the delay ends 0.25 s into this frame
    EXPECT_EQ(Count("start"), 1);
    EXPECT_FLOAT_EQ(value, 2.0f + 8.0f * 0.25f);
}

TEST_F(TweenTiming, TheDefaultEaseIsOutQuad) {
    float value = 0.0f;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Step(1, 0.5f);
    // Out-quad gives 1 - (1 - 0.5)^2 = 0.75 at half time, where a linear ease would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

// The value starts at 1 and the tween ends at 7. A yoyo with an even number of loops finishes back
// at the start, hence the expected 1 for two loops.
struct ZeroDurationCase {
    int loops;
    LoopType type;
    float expected;
    int stepCompletes;
};

class ZeroDuration : public TweenTest, public ::testing::WithParamInterface<ZeroDurationCase> {};

TEST_P(ZeroDuration, CompletesOnTheFirstUpdate) {
    const ZeroDurationCase& c = GetParam();
    float value = 1.0f;
    Tween t = Linear(value, 7.0f, 0.0f)
                  .SetLoops(c.loops, c.type)
                  .OnStart(Note("start"))
                  .OnStepComplete(Note("step"))
                  .OnComplete(Note("complete"))
                  .OnKill(Note("kill"));
    // Having no length does not make the tween act at creation: the first write waits for an
    // update, as with other tweens.
    EXPECT_EQ(value, 1.0f);
    Step();
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(Count("start"), 1);
    EXPECT_EQ(Count("step"), c.stepCompletes);
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("kill"), 1);
    // Killing comes last, after the completion callback, so code in the kill callback may count on
    // the completion having run.
    EXPECT_EQ(journal.back(), "kill");
    EXPECT_FALSE(t.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Loops, ZeroDuration,
                         ::testing::Values(ZeroDurationCase{1, LoopType::Restart, 7.0f, 1},
                                           ZeroDurationCase{3, LoopType::Restart, 7.0f, 3},
                                           ZeroDurationCase{2, LoopType::Yoyo, 1.0f, 2},
                                           ZeroDurationCase{3, LoopType::Yoyo, 7.0f, 3}));

// With no length, a frame of any size would hold endless loops, so catching up with the elapsed
// time could not finish. Ending one loop per update bounds the work, whatever the frame time.
TEST_F(TweenTiming, AnEndlessTweenOfNoLengthEndsOneLoopPerUpdate) {
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 0.0f).SetLoops(-1).OnStepComplete(Note("step"));
    Step(3, 1.0f);
    EXPECT_EQ(Count("step"), 3);
    EXPECT_TRUE(t.IsActive());
}

// Total time is frames times frameTime. The number of loops that end, and the fraction into the
// next one, follow from dividing it by the duration.
struct LoopCase {
    const char* name;
    float duration;
    int loops;
    LoopType type;
    int frames;
    float frameTime;
    int stepCompletes;  // expected after all frames
    bool completed;
    float fraction;  // expected value (start 0, end 1, linear)
};

class Loops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, EndEveryLoopTheTimeReachesInOrder) {
    const LoopCase& c = GetParam();
    float value = 0.0f;
    std::vector<int> stepLoops;
    std::vector<float> stepValues;
    // Declared before it is assigned so that the callback can capture it by reference. The
    // callback runs only while stepping, when the handle has been filled in.
    Tween t;
    t = Linear(value, 1.0f, c.duration)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] {
                stepLoops.push_back(t.CompletedLoops());
                stepValues.push_back(value);
            })
            .OnComplete(Note("complete"));
    Step(c.frames, c.frameTime);
    ASSERT_EQ(static_cast<int>(stepLoops.size()), c.stepCompletes);
    for (std::size_t i = 0; i < stepLoops.size(); ++i) {
        // The count already includes the loop that is ending. When one frame ends five loops, the
        // callbacks must still see 1, 2, 3, 4, 5 and not the final count five times.
        EXPECT_EQ(stepLoops[i], static_cast<int>(i) + 1);
        // A loop ends at the end value; a yoyo's backward loops end at the start.
        const bool backward = c.type == LoopType::Yoyo && i % 2 == 1;
        // Compared exactly: a loop's end value is written before its callback, even if the frame
        // runs on into later loops.
        EXPECT_EQ(stepValues[i], backward ? 0.0f : 1.0f) << "loop " << i + 1;
    }
    EXPECT_EQ(Count("complete"), c.completed ? 1 : 0);
    EXPECT_EQ(t.IsActive(), !c.completed);
    EXPECT_NEAR(value, c.fraction, 1e-4f);
}

// Endless loops carry the remainder over: two frames of 0.25 s make 0.5 s, one loop of 0.3 s plus
// 0.2 s. For the yoyos, 0.3 s is 0.05 s into the backward loop, so the value is 1 - 0.05 / 0.25 =
// 0.8, and 0.75 s is seven loops of 0.1 s plus half of a backward eighth. Ten seconds on four
// loops of 0.25 s still end only four. Sixty float frames must make the same five loops as a
// single frame of one second.
INSTANTIATE_TEST_SUITE_P(
    LongAndShortFrames, Loops,
    ::testing::Values(LoopCase{"endless_one_long_frame", 0.2f, -1, LoopType::Restart, 1, 1.0f, 5, false, 0.0f},
                      LoopCase{"endless_sixty_frames", 0.2f, -1, LoopType::Restart, 60, 1.0f / 60.0f, 5, false, 0.0f},
                      LoopCase{"endless_six_frames", 0.2f, -1, LoopType::Restart, 6, 1.0f / 6.0f, 5, false, 0.0f},
                      LoopCase{"endless_carry", 0.3f, -1, LoopType::Restart, 2, 0.25f, 1, false, 0.2f / 0.3f},
                      LoopCase{"four_loops_one_huge_frame", 0.25f, 4, LoopType::Restart, 1, 10.0f, 4, true, 1.0f},
                      LoopCase{"yoyo_three_in_third_loop", 0.25f, 3, LoopType::Yoyo, 1, 0.6f, 2, false, 0.4f},
                      LoopCase{"yoyo_two_coming_back", 0.25f, 2, LoopType::Yoyo, 1, 0.3f, 1, false, 0.8f},
                      LoopCase{"yoyo_two_done_at_start", 0.25f, 2, LoopType::Yoyo, 1, 0.6f, 2, true, 0.0f},
                      LoopCase{"yoyo_endless_long_frame", 0.1f, -1, LoopType::Yoyo, 1, 0.75f, 7, false, 0.5f},
                      LoopCase{"restart_three_partial", 0.5f, 3, LoopType::Restart, 5, 0.25f, 2, false, 0.5f}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// Each round simulates ten seconds, so 50 loops are due. Dropping the time left over at each loop
// end would show most at 1/7 s: a loop would take two whole frames, giving 35 in 70 frames. The
// tolerance of 1 covers a last loop that rounding puts just past the end.
TEST_F(TweenTiming, ATimerOfAFifthOfASecondEndsFiveTimesASecondWhateverTheFrameTime) {
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.1f, 1.0f / 7.0f}) {
        float value = 0.0f;
        int steps = 0;
        Tween t = Linear(value, 1.0f, 0.2f).SetLoops(-1).OnStepComplete([&] { ++steps; });
        // Rounds to the nearest whole number, since a quotient just below one would lose a frame
        // if cut off.
        const int frames = static_cast<int>(std::lround(10.0f / frame));
        Step(frames, frame);
        EXPECT_NEAR(steps, 50, 1) << "frame " << frame;
        // The tween is endless and refers to this round's locals, so it must be gone before they
        // go out of scope.
        t.Kill();
    }
}

TEST_F(TweenTiming, IgnoringTheTimeScaleAdvancesByRealTime) {
    scene.time().timeScale = 0.5f;
    float scaled = 0.0f;
    float real = 0.0f;
    Linear(scaled, 1.0f, 1.0f);
    Linear(real, 1.0f, 1.0f).SetIgnoreTimeScale();
    Step(1, 0.4f);
    EXPECT_FLOAT_EQ(scaled, 0.2f);
    EXPECT_FLOAT_EQ(real, 0.4f);
}

// The expected values rest on a fixed step of 0.02 s. Time short of a whole step is kept for the
// next frame: 0.015 + 0.035 = 0.05 s gives two steps, and 0.01 s stays waiting.
TEST_F(TweenTiming, PhysicsUpdateTweensAdvanceByWholeFixedSteps) {
    float fixed = 0.0f;
    float normal = 0.0f;
    Linear(fixed, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed);
    Linear(normal, 1.0f, 1.0f);
    Step(1, 0.015f);  // less than one fixed step
    EXPECT_EQ(fixed, 0.0f);
    EXPECT_FLOAT_EQ(normal, 0.015f);
    Step(1, 0.035f);  // 0.05 s in all: two fixed steps
    EXPECT_NEAR(fixed, 0.04f, 1e-6f);
    EXPECT_FLOAT_EQ(normal, 0.05f);
}

// A change of update type takes effect when the list the tween is still in next runs, so the order
// of the two updates within a frame decides whether that frame counts. No time may be counted
// twice or be blended from a new start value.
TEST_F(TweenTiming, SwitchingARunningTweenToThePhysicsUpdateMovesItThere) {
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 1.0f);
    Step(1, 0.25f);  // twelve fixed steps pass too, with 0.01 s left over
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.SetUpdate(UpdateType::Fixed);
    // The 0.01 s left over and these 0.015 s make 0.025 s: one fixed step, with 0.005 s kept. The
    // next frame adds 0.02 s and again comes to 0.025 s, one more step.
    Step(1, 0.015f);  // one fixed step, before the tween has left the normal list; it leaves at this update
    EXPECT_FLOAT_EQ(value, 0.25f);
    Step(1, 0.02f);  // one fixed step
    EXPECT_NEAR(value, 0.27f, 1e-6f);
    t.SetUpdate(UpdateType::Normal);
    Step(1, 0.1f);  // it leaves the physics update at the first fixed step and is back for this frame
    EXPECT_NEAR(value, 0.37f, 1e-5f);
    Step(1, 0.1f);
    EXPECT_NEAR(value, 0.47f, 1e-5f);
}

// At half speed, one fixed step of 0.02 s of game time stands for 0.02 / 0.5 = 0.04 s of real
// time, and that is what each step must add. Ten steps make 0.4.
TEST_F(TweenTiming, AFixedTweenIgnoringTheTimeScaleKeepsRealTimeSpeed) {
    scene.time().timeScale = 0.5f;
    float value = 0.0f;
    Linear(value, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed).SetIgnoreTimeScale();
    Step(10, 0.04f);  // 0.2 s of game time: ten fixed steps standing for 0.4 s of real time
    EXPECT_NEAR(value, 0.4f, 1e-5f);
}

// The same expectations are checked right after the kill and again after more updates, so they
// must describe a state that no longer changes.
struct StopCase {
    const char* name;
    bool complete;
    float value;
    int completes;
    int kills;
};

class Stopping : public TweenTest, public ::testing::WithParamInterface<StopCase> {};

// The tween is a yoyo of three loops, stopped a quarter into the first. Completing it jumps to
// where the last loop would end, and an odd count ends at 1.
TEST_P(Stopping, KillStopsWhereItIsAndKillWithCompletionJumpsToTheEnd) {
    const StopCase& c = GetParam();
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 1.0f)
                  .SetLoops(3, LoopType::Yoyo)
                  .OnStepComplete(Note("step"))
                  .OnComplete(Note("complete"))
                  .OnKill(Note("kill"));
    Step(1, 0.25f);
    t.Kill(c.complete);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_EQ(Count("complete"), c.completes);
    EXPECT_EQ(Count("kill"), c.kills);
    EXPECT_FALSE(t.IsActive());
    // Another 2.5 s of updates show that a stopped tween neither writes its value again nor
    // repeats its callbacks.
    Step(10, 0.25f);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_EQ(Count("complete"), c.completes);
    EXPECT_EQ(Count("kill"), c.kills);
}

INSTANTIATE_TEST_SUITE_P(Modes, Stopping,
                         ::testing::Values(StopCase{"kill", false, 0.25f, 0, 1},
                                           StopCase{"kill_complete", true, 1.0f, 1, 1}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Completing goes to the end of the whole tween and not of the current loop: the value is on its
// way up to 1, yet the fourth loop would end at 0.
TEST_F(TweenTiming, CompleteEndsAYoyoWithAnEvenCountAtTheStart) {
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 1.0f).SetLoops(4, LoopType::Yoyo).OnComplete(Note("complete"));
    Step(1, 0.5f);
    t.Complete();
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(t.CompletedLoops(), 0);  // the handle is dead: it reads nothing
}

// Completing skips the delay of 5 s but not the start, so setup done in the start callback has
// happened before the completion callback runs.
TEST_F(TweenTiming, CompletingATweenThatNeverRanStartsItFirst) {
    float value = 3.0f;
    Tween t = Linear(value, 1.0f, 1.0f).SetDelay(5.0f).OnStart(Note("start")).OnComplete(Note("complete"));
    t.Complete();
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTiming, PauseHoldsAndPlayResumes) {
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 1.0f);
    Step(1, 0.25f);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // A full second passes while paused, enough to finish the tween if any of it counted. Playing
    // again goes on from 0.25.
    Step(4, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTiming, RestartPutsTheStartValueBackAndWaitsForTheDelayAgain) {
    float value = 2.0f;
    Tween t = Linear(value, 4.0f, 1.0f).SetDelay(0.5f).OnStart(Note("start"));
    Step(1, 1.0f);  // 0.5 s into the tween
    EXPECT_FLOAT_EQ(value, 3.0f);
    t.Pause();
    t.Restart();
    // The start value is back at once, without waiting for an update. Restarting also lifts the
    // pause set just before.
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_TRUE(t.IsPlaying());
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.0f);  // waiting for its delay again
    // The time since the restart is now 0.75 s, which is 0.25 s past the delay: 2 + 2 * 0.25 =
    // 2.5.
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(Count("start"), 1);  // start values are kept; the start callback does not run again
}

TEST_F(TweenTiming, DelayedCallRunsOnceAfterItsDelay) {
    TimerOwner& owner = scene.CreateObject("o").AddComponent<TimerOwner>();
    Tween::DelayedCall(0.5f, [&owner] { ++owner._count; });
    // Thirty default frames make half a second, so the call is due on the thirtieth. Rounding in
    // the summed frame times must not push it to the thirty-first.
    Step(29);
    EXPECT_EQ(owner._count, 0);
    Step(1);
    EXPECT_EQ(owner._count, 1);
    Step(60);
    EXPECT_EQ(owner._count, 1);
}

// Passing the owner and a pointer to its member lets the tween read and write the field without a
// getter and a setter. The owner also becomes the tween's target, which can be read only while the
// handle is live.
TEST_F(TweenTiming, AFieldTimerTweenDrivesTheFieldOfItsOwner) {
    TimerOwner& owner = scene.CreateObject("o").AddComponent<TimerOwner>();
    Tween t = Tween::To(owner, &TimerOwner::_timer, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&owner] {
        ++owner._count;
    });
    Step(15);
    EXPECT_NEAR(owner._timer, 0.5f, 1e-5f);
    Step(15);
    EXPECT_EQ(owner._timer, 1.0f);
    EXPECT_EQ(owner._count, 1);
    EXPECT_EQ(manager().Target(t.id()), ObjectId{});  // dead handle: no target to read
}

TEST_F(TweenTiming, DurationsAndElapsedTimeAreReported) {
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 0.5f).SetLoops(3).SetDelay(0.25f);
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    // The full duration counts the delay once and each loop in full: 0.25 + 3 * 0.5 = 1.75.
    // Without the argument it is the length of a single loop.
    EXPECT_FLOAT_EQ(t.Duration(true), 1.75f);
    Step(1, 0.5f);
    // Elapsed time leaves out the delay: 0.5 s have passed, and 0.25 s of them were spent waiting.
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
    t.SetLoops(-1);
    EXPECT_EQ(t.Duration(true), std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace ik::test
