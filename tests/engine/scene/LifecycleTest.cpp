#include "SceneFixture.h"

#include "app/sandbox/SandboxComponents.h"

namespace ik::test {
namespace {

using LifecycleTest = SceneTest;
using ::testing::ElementsAre;

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
    GameObject& o = scene.CreateObject("a");
    AddRecorder(o, "a");
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
    Step();
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderAndLateUpdatesAfterAll) {
    AddRecorder(scene.CreateObject("a"), "a");
    AddRecorder(scene.CreateObject("b"), "b");
    journal.clear();
    Step();
    EXPECT_THAT(journal, ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentMadeDuringAnUpdateStartsNextFrameNotInTheMiddle) {
    Recorder& a = AddRecorder(scene.CreateObject("a"), "a");
    AddRecorder(scene.CreateObject("b"), "b");
    a.onUpdate = [this](Recorder& self) {
        AddRecorder(scene.CreateObject("c"), "c");
        self.onUpdate = nullptr;
    };
    Step();
    journal.clear();
    Step();
    EXPECT_THAT(journal, ElementsAre("c.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                                     "c.LateUpdate"));
}

TEST_F(LifecycleTest, FirstFrameOfAComponentMadeInUpdate) {
    Recorder& a = AddRecorder(scene.CreateObject("a"), "a");
    a.onUpdate = [this](Recorder& self) {
        AddRecorder(scene.CreateObject("c"), "c");
        self.onUpdate = nullptr;
    };
    Step();
    // c was awoken inside a's update and got no Start, Update or LateUpdate in that frame.
    EXPECT_THAT(journal,
                ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "c.Awake", "c.OnEnable", "a.LateUpdate"));
}

TEST_F(LifecycleTest, DestructionHappensAfterLateUpdateAndStopsCallbacksAtOnce) {
    GameObject& a = scene.CreateObject("a");
    AddRecorder(a, "a");
    Recorder& b = AddRecorder(scene.CreateObject("b"), "b");
    Step();
    journal.clear();
    Ref<GameObject> ref(a);
    b.onUpdate = [&](Recorder&) { Destroy(ref.Get()); };
    // b destroys a during its update: a already updated, gets no late update, goes after the late updates.
    Step();
    EXPECT_THAT(journal, ElementsAre("a.Update", "b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyedBeforeItsTurnGetsNoUpdate) {
    Recorder& a = AddRecorder(scene.CreateObject("a"), "a");
    GameObject& b = scene.CreateObject("b");
    AddRecorder(b, "b");
    Step();
    journal.clear();
    a.onUpdate = [&](Recorder& self) {
        Destroy(&b);
        self.onUpdate = nullptr;
    };
    Step();
    EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"));
}

TEST_F(LifecycleTest, DelayedDestructionWaitsForGameTime) {
    GameObject& a = scene.CreateObject("a");
    Ref<GameObject> ref(a);
    Destroy(&a, 0.5f);
    Step(29);  // 29 / 60 s < 0.5 s
    EXPECT_TRUE(ref);
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivatingRunsOnDisableAndStopsFrameCallbacks) {
    GameObject& parent = scene.CreateObject("p");
    GameObject& child = scene.CreateObject("c", &parent.transform());
    AddRecorder(child, "c");
    Step();
    journal.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    Step();
    parent.SetActive(true);
    Step();
    EXPECT_THAT(journal, ElementsAre("c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated) {
    GameObject& o = scene.CreateObject("o");
    o.SetActive(false);
    AddRecorder(o, "o");
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("o.Awake", "o.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabledOrStarted) {
    GameObject& o = scene.CreateObject("o");
    scene.BeginConstruction();
    Recorder& r = AddRecorder(o, "o");
    r.SetEnabled(false);
    scene.EndConstruction();
    scene.Awaken({&o});
    Step();
    EXPECT_THAT(journal, ElementsAre("o.Awake"));
    r.SetEnabled(true);
    Step();
    EXPECT_THAT(journal, ElementsAre("o.Awake", "o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"));
}

TEST_F(LifecycleTest, FixedUpdatesFollowScaledTime) {
    auto& counter = scene.CreateObject("c").AddComponent<sandbox::Counter>();
    Step(60);  // one second at 1/60: 50 fixed steps of 0.02 s
    EXPECT_EQ(counter.fixedUpdates, 50);
    scene.time().timeScale = 0.5f;
    counter.Reset();
    Step(60);
    EXPECT_EQ(counter.fixedUpdates, 25);
    // A long frame catches up at most a third of a second.
    scene.time().timeScale = 1.0f;
    counter.Reset();
    scene.Step(2.0f);
    EXPECT_EQ(counter.fixedUpdates, 16);
}

TEST_F(LifecycleTest, LookupsByTypeAndTag) {
    GameObject& a = scene.CreateObject("a");
    a.tag = "Player";
    GameObject& child = scene.CreateObject("child", &a.transform());
    Recorder& r = AddRecorder(child, "r");
    child.SetActive(false);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(true), &r);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), &r);
    EXPECT_EQ(child.GetComponent<Component>(), &child.transform());  // a base type matches
    EXPECT_EQ(scene.FindWithTag("Player"), &a);
    EXPECT_EQ(scene.Find("a/child"), &child);
    EXPECT_EQ(scene.Find("a/nobody"), nullptr);
}

TEST_F(LifecycleTest, OperationsByName) {
    GameObject& o = scene.CreateObject("o");
    AddRecorder(o, "x");
    AddRecorder(o, "y");
    journal.clear();
    EXPECT_EQ(InvokeOperation(o, "Ping"), 2);
    EXPECT_EQ(InvokeOperation(o, "Nothing"), 0);
    EXPECT_THAT(journal, ElementsAre("x.Ping", "y.Ping"));
}

}  // namespace
}  // namespace ik::test
