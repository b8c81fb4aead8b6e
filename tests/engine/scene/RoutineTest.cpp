/*
 * Runs coroutines on the scene's frame clock and checks when they resume and what ends them. Tests
 * advance time with Step at 1/60 second a frame, so waits turn into frame counts. Routines report
 * through pointers to locals of the test.
 */
#include "SceneFixture.h"

namespace ik::test {
namespace {

using RoutineTest = SceneTest;

Routine WaitThenNote(double seconds, std::vector<double>* when) {
    co_await WaitForSeconds(seconds);
    when->push_back(Scene::Active()->time().unscaledTime);
}

TEST_F(RoutineTest, GameTimeWaitFollowsTimeScale) {
    Recorder& r = AddRecorder(scene.CreateObject("o"), "o");
    // At half speed a frame adds 1/120 second of game time, so a wait of 1.0 takes 120 frames, or
    // 2.0 seconds of unscaled time.
    scene.time().timeScale = 0.5f;
    std::vector<double> when;
    r.StartRoutine(WaitThenNote(1.0, &when));
    Step(119);
    EXPECT_TRUE(when.empty());
    Step(1);
    ASSERT_EQ(when.size(), 1u);
    EXPECT_NEAR(when[0], 2.0, 1e-4);
}

Routine CountFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrameUntilTheOwnerGoes) {
    GameObject& o = scene.CreateObject("o");
    Recorder& r = AddRecorder(o, "o");
    int count = 0;
    r.StartRoutine(CountFrames(&count));
    // The body runs up to its first co_await inside StartRoutine, which gives 1; three frames then
    // make 4.
    EXPECT_EQ(count, 1);
    Step(3);
    EXPECT_EQ(count, 4);
    o.SetActive(false);
    Step(2);
    o.SetActive(true);
    Step(2);
    EXPECT_EQ(count, 4);  // deactivation stopped it for good
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerStopsItsRoutine) {
    GameObject& o = scene.CreateObject("o");
    Recorder& r = AddRecorder(o, "o");
    int count = 0;
    r.StartRoutine(CountFrames(&count));
    Destroy(&o);
    Step(3);
    // The mark alone stops the routine: it is not resumed even in the frame that removes the
    // object.
    EXPECT_EQ(count, 1);
}

Routine Inner(Journal* j) {
    j->push_back("inner start");
    co_await WaitForSeconds(0.1);
    j->push_back("inner end");
}

Routine Outer(Journal* j) {
    j->push_back("outer start");
    co_await Inner(j);
    j->push_back("outer end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEnd) {
    Journal j;
    StartAsync(Outer(&j));
    EXPECT_EQ(j, (Journal{"outer start", "inner start"}));
    // 0.1 seconds are six frames; the seventh leaves room for rounding.
    Step(7);
    EXPECT_EQ(j, (Journal{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(scene.routines().Count(), 0u);
}

Routine WaitForFlag(bool* flag, int* done) {
    co_await WaitUntil([flag] { return *flag; });
    ++*done;
}

TEST_F(RoutineTest, WaitUntilResumesWhenTheConditionHolds) {
    bool flag = false;
    int done = 0;
    StartAsync(WaitForFlag(&flag, &done));
    Step(5);
    EXPECT_EQ(done, 0);
    flag = true;
    Step();
    EXPECT_EQ(done, 1);
}

Routine RealTimeWait(int* done) {
    co_await WaitForSecondsRealtime(0.5);
    ++*done;
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTimeScale) {
    scene.time().timeScale = 0.0f;
    int done = 0;
    StartAsync(RealTimeWait(&done));
    // Half a second is 30 frames. The checks at 29 and 31 stay clear of rounding at the boundary.
    Step(29);
    EXPECT_EQ(done, 0);
    Step(2);
    EXPECT_EQ(done, 1);
}

Routine EndOfFrameNote(Journal* j) {
    co_await WaitForEndOfFrame{};
    j->push_back("end of frame");
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterLateUpdate) {
    AddRecorder(scene.CreateObject("o"), "o");
    // Gets the first frame's one-time callbacks, such as Start, out of the way before the journal
    // is cleared.
    Step();
    journal.clear();
    StartAsync(EndOfFrameNote(&journal));
    Step();
    EXPECT_EQ(journal, (Journal{"o.Update", "o.LateUpdate", "end of frame"}));
}

}  // namespace
}  // namespace ik::test
