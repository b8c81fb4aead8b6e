// Sequences: where appended, joined and inserted tweens and callbacks fall on the timeline, loops of whole
// sequences, nesting, and stopping.
#include "tests/engine/tween/TweenFixture.h"

namespace ik::test {
namespace {

using Sequences = TweenTest;

// Append places a tween at the current end, Join at the start of the last appended one, Insert at
// the given time. So A runs from 0 to 0.5, B from 0 to 0.25, C from 0.5 to 1 and D from 0.25 to
// 0.75. The interval then moves the end to 1.25, where "end" fires. The steps below stop at 0.3,
// 0.7, 1.1 and 1.3.
TEST_F(Sequences, AppendJoinInsertIntervalAndCallbacksFallWhereTheySay) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    Sequence s = Tween::Sequence();
    s.Append(Linear(a, 1.0f, 0.5f).OnStart(Note("A start")).OnComplete(Note("A complete")))
        .Join(Linear(b, 1.0f, 0.25f).OnStart(Note("B start")).OnComplete(Note("B complete")))
        .Append(Linear(c, 1.0f, 0.5f).OnStart(Note("C start")).OnComplete(Note("C complete")))
        .Insert(0.25f, Linear(d, 1.0f, 0.5f).OnStart(Note("D start")).OnComplete(Note("D complete")))
        .AppendInterval(0.25f)
        .AppendCallback(Note("end"))
        .InsertCallback(0.6f, Note("at 0.6"))
        .OnComplete(Note("sequence complete"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    Step(1, 0.3f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A start", "B start", "B complete", "D start"}));
    // A is 0.3 into its 0.5 seconds, giving 0.6; D is 0.05 into its own, giving 0.1.
    EXPECT_NEAR(a, 0.6f, 1e-5f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_NEAR(d, 0.1f, 1e-5f);

    journal.clear();
    Step(1, 0.4f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A complete", "C start", "at 0.6"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(c, 0.4f, 1e-5f);
    EXPECT_NEAR(d, 0.9f, 1e-5f);

    journal.clear();
    Step(1, 0.4f);
    EXPECT_EQ(journal, (std::vector<std::string>{"D complete", "C complete"}));
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    // The tweens are over at 1.1, but the interval and the callback behind it keep the sequence
    // alive until 1.25.
    EXPECT_TRUE(s.IsActive());

    journal.clear();
    Step(1, 0.2f);
    EXPECT_EQ(journal, (std::vector<std::string>{"end", "sequence complete"}));
    EXPECT_FALSE(s.IsActive());
}

// The frame is five times as long as the timeline, yet the entries still run in time order, once
// each. "between" and the start of B both fall at 0.5, and there the order in which they were
// added decides.
TEST_F(Sequences, OneLongFrameRunsTheWholeTimelineInOrder) {
    float a = 0.0f, b = 0.0f;
    Tween::Sequence()
        .Append(Linear(a, 1.0f, 0.5f).OnComplete(Note("A")))
        .AppendCallback(Note("between"))
        .Append(Linear(b, 1.0f, 0.5f).OnStart(Note("B start")).OnComplete(Note("B")))
        .OnComplete(Note("done"));
    Step(1, 5.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "between", "B start", "B", "done"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

struct SequenceLoopCase {
    const char* name;
    LoopType type;
    std::vector<float> frames;
    std::vector<float> positions;  // x after each frame
};

class SequenceLoops : public TweenTest, public ::testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(SequenceLoops, LoopTheWholeTimeline) {
    const SequenceLoopCase& c = GetParam();
    GameObject& o = scene.CreateObject("o");
    Tween::Sequence()
        .Append(
            Tween::MoveLocal(o.transform(), Vector3(1, 0, 0), 0.5f).SetEase(Ease::Linear).OnStart(Note("first start")))
        .Append(Tween::MoveLocal(o.transform(), Vector3(2, 0, 0), 0.5f)
                    .SetEase(Ease::Linear)
                    .OnComplete(Note("second complete")))
        .InsertCallback(0.0f, Note("at 0"))
        .SetLoops(2, c.type)
        .OnStepComplete(Note("loop"))
        .OnComplete(Note("complete"));
    // Must stop the test: with fewer positions than frames the loop would read past the end.
    ASSERT_EQ(c.frames.size(), c.positions.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        Step(1, c.frames[i]);
        EXPECT_NEAR(o.transform().localPosition().x, c.positions[i], 1e-5f) << "after frame " << i;
    }
    EXPECT_EQ(Count("loop"), 2);
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("first start"), 1);  // start values are read once
    // Under Yoyo the second pass runs backwards. Neither a tween's OnComplete nor a timeline
    // callback fires on the way back, while OnStepComplete above still counts both passes.
    EXPECT_EQ(Count("second complete"), c.type == LoopType::Restart ? 2 : 1);
    EXPECT_EQ(Count("at 0"), c.type == LoopType::Restart ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SequenceLoops,
    ::testing::Values(SequenceLoopCase{"restart", LoopType::Restart, {0.75f, 0.5f, 1.0f}, {1.5f, 0.5f, 2.0f}},
                      SequenceLoopCase{"yoyo", LoopType::Yoyo, {0.75f, 0.5f, 0.5f, 0.25f}, {1.5f, 1.5f, 0.5f, 0.0f}},
                      SequenceLoopCase{"restart_one_frame", LoopType::Restart, {3.0f}, {2.0f}}),
    [](const ::testing::TestParamInfo<SequenceLoopCase>& info) { return std::string(info.param.name); });

// One pass lasts 0.5 seconds and ticks at its middle. The first second holds the ticks at 0.25 and
// 0.75, the next ten seconds twenty more, caught up in a single frame. Both checks fall a quarter
// second away from a tick, so rounding in the summed frame times cannot change the count.
TEST_F(Sequences, AnEndlessSequenceOfTimersTicksAtItsPace) {
    int ticks = 0;
    float timer = 0.0f;
    Tween::Sequence()
        .AppendInterval(0.25f)
        .AppendCallback([&] { ++ticks; })
        .Append(Linear(timer, 1.0f, 0.25f))
        .SetLoops(-1);
    Step(60);
    EXPECT_EQ(ticks, 2);
    Step(1, 10.0f);
    EXPECT_EQ(ticks, 22);
}

TEST_F(Sequences, NestedSequencesAndDelaysShiftTheirTweens) {
    float a = 0.0f, b = 0.0f;
    Sequence inner = Tween::Sequence();
    // The delay of b counts towards the inner length: 0.5 + 0.25 + 0.5 = 1.25.
    inner.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f).SetDelay(0.25f));
    EXPECT_FLOAT_EQ(inner.Duration(), 1.25f);
    Sequence outer = Tween::Sequence();
    outer.AppendInterval(0.5f).Append(inner).SetDelay(0.25f);
    // Interval 0.5 plus inner 1.25. The outer sequence's own delay is not part of its duration, so
    // it ends 2 seconds after it was made.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.75f);
    Step(1, 0.75f);  // delay 0.25, interval 0.5: the inner sequence is about to begin
    EXPECT_EQ(a, 0.0f);
    Step(1, 0.25f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    Step(1, 0.5f);  // a done; b still in its delay
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    Step(1, 0.25f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_TRUE(outer.IsActive());
    Step(1, 0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(outer.IsActive());
}

// The sequence's own OnKill runs, but the child's does not, although the child's handle goes
// inactive too. The child keeps the value of its last update, 0.25.
TEST_F(Sequences, KillingASequenceKillsItsTweensSilently) {
    float a = 0.0f;
    Tween child = Linear(a, 1.0f, 1.0f).OnKill(Note("child kill")).OnUpdate(Note("child update"));
    Sequence s = Tween::Sequence();
    s.Append(child).OnKill(Note("sequence kill"));
    Step(1, 0.25f);
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(Count("sequence kill"), 1);
    EXPECT_EQ(Count("child kill"), 0);
    Step(5, 0.25f);
    EXPECT_EQ(Count("child update"), 1);
    EXPECT_FLOAT_EQ(a, 0.25f);
}

// Complete plays what is left from 0.5 onwards instead of just jumping to the end: the callback
// fires, and b, which had not begun, still reaches its end value and reports it before the
// sequence does.
TEST_F(Sequences, CompletingASequenceRunsTheRestOfItsTimeline) {
    float a = 0.0f, b = 0.0f;
    Sequence s = Tween::Sequence();
    s.Append(Linear(a, 1.0f, 1.0f)).AppendCallback(Note("between")).Append(Linear(b, 1.0f, 1.0f).OnComplete(Note("b")));
    s.OnComplete(Note("complete"));
    Step(1, 0.5f);
    s.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"between", "b", "complete"}));
}

// The value of a stays where the kill left it, at 0.25 / 0.5 = 0.5. The killed entry does not hold
// up the sequence, which ends with b.
TEST_F(Sequences, AKilledTweenInsideASequenceIsSkipped) {
    float a = 0.0f, b = 0.0f;
    Tween first = Linear(a, 1.0f, 0.5f);
    Sequence s = Tween::Sequence();
    s.Append(first).Join(Linear(b, 1.0f, 0.5f));
    Step(1, 0.25f);
    first.Kill();
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

// SetTarget ties the whole sequence to the object, so losing the object ends the sequence without
// OnKill or OnComplete.
TEST_F(Sequences, DestroyingTheTargetOfASequenceKillsItSilently) {
    GameObject& o = scene.CreateObject("o");
    Sequence s = Tween::Sequence();
    s.Append(Tween::Move(o.transform(), Vector3(1, 0, 0), 1.0f))
        .SetTarget(o)
        .OnKill(Note("kill"))
        .OnComplete(Note("complete"));
    Step(2);
    Destroy(o);
    Step();
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(journal.empty());
}

// Here only the child is bound to the lost object, through its transform; the sequence has no
// target of its own, so it plays on and completes.
TEST_F(Sequences, ATweenInsideASequenceWhoseTargetGoesIsDroppedAndTheRestPlaysOn) {
    GameObject& doomed = scene.CreateObject("doomed");
    float b = 0.0f;
    Sequence s = Tween::Sequence();
    s.Append(Tween::Move(doomed.transform(), Vector3(1, 0, 0), 0.5f))
        .Join(Linear(b, 1.0f, 0.5f))
        .OnComplete(Note("complete"));
    Step(2);
    Destroy(doomed);
    Step(30);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(Count("complete"), 1);
}

TEST_F(Sequences, RefusesTweensThatStartedAndChangesAfterItStarted) {
    LogCapture log;
    float a = 0.0f, b = 0.0f;
    Tween running = Linear(a, 1.0f, 1.0f);
    Step();
    Sequence s = Tween::Sequence();
    s.Append(running);
    EXPECT_TRUE(log.Contains("has started"));
    // The refused tween left the sequence unchanged and still open to changes. Had it been taken,
    // the duration checked below would be longer than 0.5.
    s.AppendInterval(0.5f);
    Step();
    // Drops the earlier message so that the next check sees only what the late Append logs.
    log.Clear();
    Tween late = Linear(b, 1.0f, 1.0f);
    s.Append(late);
    EXPECT_TRUE(log.Contains("cannot change"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);  // still a tween of its own
    s.Append(s);
    // A sequence that has not started, so the rule against late changes does not apply and
    // appending it to itself is refused for its own reason.
    Sequence other = Tween::Sequence();
    other.Append(other);
    EXPECT_TRUE(log.Contains("other than the sequence itself"));
}

TEST_F(Sequences, AnEmptySequenceCompletesOnItsFirstUpdate) {
    Sequence s = Tween::Sequence();
    s.OnComplete(Note("complete"));
    Step();
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace ik::test
