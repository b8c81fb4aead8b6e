// Tweens against the lifetime of what they touch: bound targets destroyed, tweens killed or made from
// callbacks of other tweens, handles that outlive their tweens or their scene.
#include <memory>

#include "tests/engine/tween/TweenFixture.h"

namespace ik::test {
namespace {

using TweenLifetime = TweenTest;

// Destroys its own object during its Update, before the tweens of that frame run.
class SelfDestroyer : public Component {
public:
    // Lets the box live through a few frames first, so that the tween is already running when its
    // target goes.
    bool armed = false;
    void Update() override {
        if (armed) Destroy(gameObject());
    }
};

// Covers a tween that writes to the box and one that is only bound to it by SetTarget. Destroy
// merely marks the box, which still exists during the next frame, so the tweens have to respect
// the mark: no write, no update, and neither OnComplete nor OnKill.
TEST_F(TweenLifetime, DestroyingTheBoundTargetKillsItsTweensSilently) {
    GameObject& box = scene.CreateObject("box");
    Tween move = Tween::Move(box.transform(), Vector3(10, 0, 0), 1.0f)
                     .OnUpdate(Note("update"))
                     .OnComplete(Note("complete"))
                     .OnKill(Note("kill"));
    float value = 0.0f;
    Tween bound = Linear(value, 1.0f, 1.0f).SetTarget(box).OnUpdate(Note("bound update")).OnKill(Note("bound kill"));
    Step(10);
    const int updates = Count("update");
    EXPECT_EQ(updates, 10);
    const float reached = value;
    Destroy(box);  // marked now; really gone at the end of the next frame
    Step();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(bound.IsActive());
    EXPECT_EQ(Count("update"), updates);
    EXPECT_EQ(Count("bound update"), 10);
    EXPECT_EQ(Count("complete") + Count("kill") + Count("bound kill"), 0);
    EXPECT_EQ(value, reached);
    Step(100);
    EXPECT_EQ(Count("update"), updates);
}

// The component's Update marks the box in the third frame before the tweens run, so the count
// stays at the two updates of the earlier frames.
TEST_F(TweenLifetime, ATargetDestroyedEarlierInTheFrameStopsItsTweenThatFrame) {
    GameObject& box = scene.CreateObject("box");
    auto& killer = box.AddComponent<SelfDestroyer>();
    Tween t = Tween::Scale(box.transform(), 3.0f, 1.0f).OnUpdate(Note("update"));
    Step(2);
    killer.armed = true;
    Step();
    EXPECT_EQ(Count("update"), 2);
    EXPECT_FALSE(t.IsActive());
}

// The target has to be checked again after each loop end, not just once per frame. OnUpdate comes
// after the loop ends, and by then the target is gone, so it is not called at all.
TEST_F(TweenLifetime, ATargetDestroyedInsideItsOwnCallbackGetsNoFurtherCallbacks) {
    GameObject& box = scene.CreateObject("box");
    float value = 0.0f;
    int steps = 0;
    Tween t = Linear(value, 1.0f, 0.2f).SetLoops(-1).SetTarget(box).OnUpdate(Note("update")).OnStepComplete([&] {
        if (++steps == 2) Destroy(box);
    });
    Step(1, 1.0f);  // five loop ends in this frame; the second destroys the target
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Count("update"), 0);
    EXPECT_FALSE(t.IsActive());
}

// The delay of 0.1 seconds runs out in the sixth frame. The move comes after it in the same pass,
// so it has updated in frames one to five only.
TEST_F(TweenLifetime, ATargetDestroyedByAnotherTweenOfTheSamePassIsNotTouched) {
    GameObject& box = scene.CreateObject("box");
    Ref<Transform> boxTransform(box.transform());
    Tween::DelayedCall(0.1f, [&box] { Destroy(box); });
    // This one comes later in the same update, bound to the box: it must not write or call back.
    Tween later = Tween::Move(box.transform(), Vector3(5, 0, 0), 1.0f).OnUpdate([&] {
        journal.push_back("update");
        ASSERT_TRUE(boxTransform.IsAlive());
    });
    Step(6);
    EXPECT_EQ(Count("update"), 5);
    EXPECT_FALSE(later.IsActive());
    EXPECT_FALSE(boxTransform.IsAlive());
}

// Binding goes by the exact object: the move and the scale belong to the transform, the float
// tween to the GameObject. Killing by one therefore leaves the other's tweens alone, which gives
// the counts 2, then 1, then 0.
TEST_F(TweenLifetime, KillAllOfATargetLeavesOtherTweensRunning) {
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    Tween moveA = Tween::Move(a.transform(), Vector3(1, 0, 0), 1.0f).OnKill(Note("kill a"));
    Tween scaleA = Tween::Scale(a.transform(), 2.0f, 1.0f).SetEase(Ease::Linear);
    Tween moveB = Tween::Move(b.transform(), Vector3(1, 0, 0), 1.0f);
    float other = 0.0f;
    Linear(other, 1.0f, 1.0f).SetTarget(a);  // bound to the object itself, not its transform
    Step(15);
    EXPECT_EQ(Tween::KillAll(a.transform()), 2);
    EXPECT_EQ(Count("kill a"), 1);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(scaleA.IsActive());
    EXPECT_TRUE(moveB.IsActive());
    // With true the tween is completed before it goes, so its value jumps from about 0.25 to 1.
    EXPECT_EQ(Tween::KillAll(a, true), 1);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(Tween::KillAll(a.transform()), 0);
}

// The scale is still waiting in its 3 second delay after three frames, yet completing it must put
// the end value on the target as well.
TEST_F(TweenLifetime, KillAllWithCompletionPutsTheTargetAtTheEnd) {
    GameObject& a = scene.CreateObject("a");
    Tween::Move(a.transform(), Vector3(1, 2, 3), 1.0f);
    Tween::Scale(a.transform(), Vector3(2, 2, 2), 1.0f).SetDelay(3.0f);
    Step(3);
    EXPECT_EQ(Tween::KillAll(a.transform(), true), 2);
    EXPECT_EQ(a.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(a.transform().localScale(), Vector3(2, 2, 2));
}

struct KillInCallbackCase {
    const char* name;
    bool killerFirst;  // the killing tween comes before its victim in the update order
    // The killer's value is about 0.083 after five frames and 0.1 after six, so it passes 0.09 in
    // the sixth. A victim later in the order misses that frame (5 updates), an earlier one has
    // already had it (6). The threshold lies well between the two values, away from rounding.
    int victimUpdates;
};

class KillInsideCallback : public TweenTest, public ::testing::WithParamInterface<KillInCallbackCase> {};

TEST_P(KillInsideCallback, TheKilledTweenNeverRunsAgain) {
    const KillInCallbackCase& c = GetParam();
    float a = 0.0f;
    float b = 0.0f;
    Tween victim;
    // Takes victim by reference, because in the killer_first case the handle is filled only after
    // this tween is made. The returned handle is dropped, and the tween runs on without it.
    auto makeKiller = [&] {
        return Linear(a, 1.0f, 1.0f).OnUpdate([&] {
            if (victim.IsActive() && a >= 0.09f) victim.Kill();
        });
    };
    auto makeVictim = [&] { victim = Linear(b, 1.0f, 1.0f).OnUpdate(Note("victim")); };
    if (c.killerFirst) {
        makeKiller();
        makeVictim();
    } else {
        makeVictim();
        makeKiller();
    }
    Step(30);
    EXPECT_EQ(Count("victim"), c.victimUpdates);
    EXPECT_FALSE(victim.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Orders, KillInsideCallback,
                         ::testing::Values(KillInCallbackCase{"killer_first", true, 5},
                                           KillInCallbackCase{"victim_first", false, 6}),
                         [](const ::testing::TestParamInfo<KillInCallbackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TweenLifetime, ATweenKillingItselfInAStepCompleteEndsNoMoreLoops) {
    float value = 0.0f;
    int steps = 0;
    // Declared before the assignment because the callback refers to the variable itself; by the
    // time the callback runs, it holds the handle.
    Tween t;
    t = Linear(value, 1.0f, 0.2f)
            .SetLoops(-1)
            .OnStepComplete([&] {
                if (++steps == 2) t.Kill();
            })
            .OnUpdate(Note("update"))
            .OnKill(Note("kill"));
    // One second holds five ends of a 0.2 second loop. The kill at the second stops the other
    // three and the update callback, and leaves the value at the end of that loop.
    Step(1, 1.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Count("update"), 0);
    EXPECT_EQ(Count("kill"), 1);
    EXPECT_EQ(value, 1.0f);
}

// Complete is called while the tween is in the middle of its own update. The completion must not
// run again when that update returns, nor in the two frames that follow.
TEST_F(TweenLifetime, CompletingItselfFromItsUpdateRunsTheCompletionOnce) {
    float value = 0.0f;
    Tween t;
    t = Linear(value, 1.0f, 1.0f).OnUpdate([&] { t.Complete(); }).OnComplete(Note("complete")).OnKill(Note("kill"));
    Step(3);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"complete", "kill"}));
}

// The second tween is made during the update of frame 3 and must not take part in it. It starts in
// frame 4 with the whole 0.25 seconds of that frame, not with time left over from the first.
TEST_F(TweenLifetime, TweensMadeInsideACallbackStartAtTheNextUpdate) {
    float first = 0.0f;
    float second = 0.0f;
    Linear(first, 1.0f, 0.05f).OnComplete([&] {
        Linear(second, 1.0f, 1.0f).OnStart([&] {
            journal.push_back("second start at frame " + std::to_string(Time::frameCount()));
        });
    });
    Step(3);  // the first completes in frame 3
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 0.0f);
    EXPECT_TRUE(journal.empty());
    Step(1, 0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"second start at frame 4"}));
    EXPECT_FLOAT_EQ(second, 0.25f);
}

// The same rule within one frame: the wait lasts until the next fixed step, not the next frame.
// The second tween thus gets one step of 0.02 seconds.
TEST_F(TweenLifetime, AFixedTweenMadeInAFixedCallbackWaitsForTheNextFixedStep) {
    float first = 0.0f;
    float second = 0.0f;
    Linear(first, 1.0f, 0.02f).SetUpdate(UpdateType::Fixed).OnComplete([&] {
        Linear(second, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed);
    });
    Step(1, 0.04f);  // two fixed steps: the first completes in the first, the second starts in the second
    EXPECT_EQ(first, 1.0f);
    EXPECT_NEAR(second, 0.02f, 1e-6f);
}

TEST_F(TweenLifetime, AKilledHandleDoesNotReachTheTweenThatReusesItsSlot) {
    float a = 0.0f;
    float b = 0.0f;
    Tween old = Linear(a, 1.0f, 1.0f);
    old.Kill();
    Step();  // frees the slot
    Tween fresh = Linear(b, 1.0f, 1.0f);
    // Without the shared slot the calls below would prove nothing: they must fail because the old
    // handle no longer matches, not because its slot is empty.
    EXPECT_EQ(fresh.id().slot, old.id().slot);
    old.Kill();
    old.Pause();
    old.Restart();
    old.Complete();
    // Had this reached the new tween, endless loops and a delay would keep it from finishing after
    // one second, and the last check would catch it.
    old.SetLoops(-1).SetDelay(1.0f).OnComplete(Note("wrong"));
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Step(1, 0.5f);
    EXPECT_EQ(Count("wrong"), 0);
    EXPECT_FALSE(fresh.IsActive());
}

// Setters on an empty handle still return something to chain on, and the queries answer false or
// zero. A sequence handle that was not made by Tween::Sequence behaves the same, even when given
// empty tweens.
TEST_F(TweenLifetime, EveryOperationOnAnEmptyHandleDoesNothing) {
    Tween empty;
    empty.SetEase(Ease::OutBack)
        .SetLoops(3)
        .SetDelay(1.0f)
        .SetUpdate(UpdateType::Fixed)
        .SetIgnoreTimeScale()
        .OnComplete(Note("x"));
    empty.Kill();
    empty.Kill(true);
    empty.Pause();
    empty.Play();
    empty.Restart();
    empty.Complete();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_EQ(empty.CompletedLoops(), 0);
    EXPECT_EQ(empty.Duration(), 0.0f);
    Sequence none;
    none.Append(empty).Join(empty).AppendInterval(1.0f).AppendCallback(Note("y"));
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(journal.empty());
}

TEST_F(TweenLifetime, HandlesOutliveTheirSceneSafely) {
    Tween survivor;
    float value = 0.0f;
    {
        // A newly made scene becomes the active one, so the tween below belongs to it and not to
        // the fixture's scene.
        auto other = std::make_unique<Scene>("other");
        survivor = Linear(value, 1.0f, 1.0f).OnKill(Note("kill"));
        other->Step(0.5f);
        EXPECT_TRUE(survivor.IsActive());
    }
    scene.MakeActive();
    EXPECT_FALSE(survivor.IsActive());
    survivor.Kill(true);
    // The value is still the 0.5 reached in the single step: Kill(true) finds no tween to complete
    // once the scene is gone.
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(journal.empty());  // the scene went without calling back
}

TEST_F(TweenLifetime, ASceneGoesWithItsRunningTweensOfEveryKind) {
    // Callbacks and drivers capture a shared token; once the scene is gone every copy must be destroyed.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    {
        // Declared before f and v and so destroyed after them. Taking the scene down must
        // therefore not write through the drivers that refer to them.
        Scene other("other");
        GameObject& o = other.CreateObject("o");
        float f = 0.0f;
        Vector3 v{0.0f};
        // A driver stored in the slot, one in the slot's extended area, one on the heap.
        Tween::To([&f] { return f; }, [&f](float x) { f = x; }, 1.0f, 1.0f).OnKill([token] { ++*token; });
        // The getter holds a copy of the token; its value is 0, so the start value is not shifted.
        Tween::To([&v, token] { return v + Vector3(static_cast<float>(*token)); }, [&v](const Vector3& x) { v = x; },
                  Vector3(1), 1.0f);
        Tween::Path(o.transform(), {{0, 0, 1}, {1, 0, 1}}, 1.0f).OnComplete([token] { ++*token; });
        Tween::Sequence().Append(Tween::Rotate(o.transform(), Vector3(0, 90, 0), 1.0f)).AppendCallback([token] {
            ++*token;
        });
        other.Step(0.25f);
        // The token itself, plus one copy each in the OnKill callback, the vector getter, the
        // path's OnComplete and the sequence callback. The step of 0.25 seconds finishes none of
        // the tweens, so the copies are all still held.
        EXPECT_EQ(watch.use_count(), 5);
    }
    EXPECT_EQ(*token, 0);  // no callback ran
    token.reset();
    EXPECT_TRUE(watch.expired());
    scene.MakeActive();
}

TEST_F(TweenLifetime, WithoutAnActiveSceneNothingIsMade) {
    auto holder = std::make_unique<Scene>("gone");
    holder.reset();  // no active scene now
    ASSERT_EQ(Scene::Active(), nullptr);
    LogCapture log;
    float value = 0.0f;
    Tween t = Linear(value, 1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains("no active scene"));
    // The fixture's scene existed all along but was not active; this makes it active again.
    scene.MakeActive();
}

// A nested update of one second would finish both tweens at once. Because it is refused, each
// advances only by the 0.25 seconds of the outer update, and b still gets its turn after a.
TEST_F(TweenLifetime, UpdatingTweensFromInsideATweenCallbackIsRefused) {
    LogCapture log;
    float a = 0.0f;
    float b = 0.0f;
    Linear(a, 1.0f, 1.0f).OnUpdate([this] { manager().Update(UpdateType::Normal, 1.0f, 1.0f); });
    Linear(b, 1.0f, 1.0f);
    Step(1, 0.25f);
    EXPECT_TRUE(log.Contains("from inside a tween callback"));
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenLifetime, ActiveCountFollowsCreationAndRelease) {
    float v = 0.0f;
    const std::size_t before = manager().ActiveCount();
    float w = 0.0f;
    Linear(v, 1.0f, 0.1f);
    Tween b = Linear(w, 1.0f, 10.0f);
    EXPECT_EQ(manager().ActiveCount(), before + 2);
    // Ten frames are about 0.17 seconds: enough for the 0.1 second tween to finish and be
    // released, far too few for the other.
    Step(10);
    EXPECT_EQ(manager().ActiveCount(), before + 1);
    b.Kill();
    // The count drops at the kill itself, with no step in between.
    EXPECT_EQ(manager().ActiveCount(), before);
}

}  // namespace
}  // namespace ik::test
