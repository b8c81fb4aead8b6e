/*
 * Fixes the order in which a scene calls its components: Awake and OnEnable at creation, Start
 * before the first Update, LateUpdate after all Updates, and destruction at the end of the frame.
 * Recorders write each callback to the journal, and the tests compare it after running frames of
 * 1/60 s with Step. The small counting components serve the frame lists, which hold a component
 * only for the operations its class overrides. A class wrongly counted as not overriding one would
 * silently miss its calls, so doubtful cases count as overriding.
 */
#include "SceneFixture.h"

#include "app/sandbox/SandboxComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

namespace ik::test {
namespace {

using LifecycleTest = SceneTest;
using ::testing::ElementsAre;

// Classes that override some of the per-frame operations, for the scene's frame lists.
struct NoFrameWork : Component {
    // Start is not a per-frame operation, so overriding it adds no bit.
    void Start() override {}
};
struct UpdatesOnly : Component {
    void Update() override { ++updates; }
    int updates = 0;
};
struct LateOnly : Component {
    void LateUpdate() override { ++lateUpdates; }
    int lateUpdates = 0;
};
struct FixedOnly : Component {
    void FixedUpdate() override { ++fixedUpdates; }
    int fixedUpdates = 0;
};
struct UpdatesAndLate : UpdatesOnly {  // Update comes from its base
    void LateUpdate() override { ++lateUpdates; }
    int lateUpdates = 0;
};
struct OverloadsUpdate : Component {  // two Updates cannot be told apart by name: counted as overriding
    using Component::Update;
    void Update(int) {}
};
class PrivateLate : public Component {  // cannot be named from outside: counted as overriding
    void LateUpdate() override {}
};

TEST(FrameCallsTest, AClassCountsTheOperationsItOrABaseOverrides) {
    struct Case {
        const char* name;
        // One bit for each overridden operation, so a class with several has them joined by or.
        std::uint8_t calls;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"Component", FrameCallsOf<Component>(), 0},
        {"NoFrameWork", FrameCallsOf<NoFrameWork>(), 0},
        {"UpdatesOnly", FrameCallsOf<UpdatesOnly>(), kCallsUpdate},
        {"LateOnly", FrameCallsOf<LateOnly>(), kCallsLateUpdate},
        {"FixedOnly", FrameCallsOf<FixedOnly>(), kCallsFixedUpdate},
        {"UpdatesAndLate", FrameCallsOf<UpdatesAndLate>(), kCallsUpdate | kCallsLateUpdate},
        {"OverloadsUpdate", FrameCallsOf<OverloadsUpdate>(), kCallsUpdate},
        {"PrivateLate", FrameCallsOf<PrivateLate>(), kCallsLateUpdate},
        {"Transform", FrameCallsOf<Transform>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.calls, c.expected) << c.name;
}

// The four objects get their components by AddComponent, from the registry, by a bare Attach and
// by cloning. Only some of these ways know the concrete class, but all must lead to the same
// number of calls.
TEST_F(LifecycleTest, FrameOperationsReachComponentsHoweverTheyAreMade) {
    ComponentRegistry::Instance().Register<UpdatesAndLate>("UpdatesAndLate");
    ComponentRegistry::Instance().Register<FixedOnly>("FixedOnly");
    GameObject& added = scene.CreateObject("added");
    added.AddComponent<UpdatesAndLate>();
    added.AddComponent<FixedOnly>();
    GameObject& fromRegistry = scene.CreateObject("fromRegistry");
    fromRegistry.Attach(ComponentRegistry::Instance().Find("UpdatesAndLate")->create());
    fromRegistry.Attach(ComponentRegistry::Instance().Find("FixedOnly")->create());
    GameObject& unknown = scene.CreateObject("unknown");  // made outside AddComponent and the registry
    unknown.Attach(std::make_unique<UpdatesAndLate>());
    unknown.Attach(std::make_unique<FixedOnly>());
    GameObject& clone = Instantiate(added);
    Step(6);  // 0.1 s: 5 fixed steps
    for (GameObject* o : {&added, &fromRegistry, &unknown, &clone}) {
        const auto* both = o->GetComponent<UpdatesAndLate>();
        const auto* fixed = o->GetComponent<FixedOnly>();
        ASSERT_TRUE(both && fixed) << o->name;
        EXPECT_EQ(both->updates, 6) << o->name;
        EXPECT_EQ(both->lateUpdates, 6) << o->name;
        EXPECT_EQ(fixed->fixedUpdates, 5) << o->name;
    }
    // Destroying some keeps the others' calls going.
    Destroy(&fromRegistry);
    // This removes one component; the object and its other component carry on.
    Destroy(unknown.GetComponent<FixedOnly>());
    // 8 / 60 s is 0.133 s, or 6.67 steps of 0.02 s, so 6 are complete.
    Step(2);  // 8 frames: 6 fixed steps
    EXPECT_EQ(added.GetComponent<UpdatesAndLate>()->updates, 8);
    EXPECT_EQ(unknown.GetComponent<UpdatesAndLate>()->lateUpdates, 8);
    EXPECT_EQ(unknown.GetComponent<FixedOnly>(), nullptr);
    EXPECT_EQ(clone.GetComponent<FixedOnly>()->fixedUpdates, 6);
}

// The component's own switch and its object's both have to be on. Switching r on while its object
// is inactive therefore writes nothing, and OnEnable comes with SetActive(true). The pending Start
// survives all the switching and runs once, in the next frame that finds r enabled.
TEST_F(LifecycleTest, SwitchedOffBeforeItsStartItStartsOnceWhenSwitchedOnAgain) {
    GameObject& a = scene.CreateObject("a");
    Recorder& r = AddRecorder(a, "r");
    AddRecorder(scene.CreateObject("b"), "b");
    r.SetEnabled(false);
    Step(3);
    a.SetActive(false);
    r.SetEnabled(true);  // still inactive: no start yet
    Step();
    a.SetActive(true);
    r.SetEnabled(false);
    r.SetEnabled(true);
    Step();
    EXPECT_THAT(Only("r."), ElementsAre("r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.OnDisable",
                                        "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"));
    EXPECT_THAT(Only("Start"), ElementsAre("b.Start", "r.Start"));
}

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
        // The hook removes itself, as it would otherwise add another c in each frame.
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
    // The Ref turns empty once the object is gone, where a plain pointer would dangle, so it can
    // be tested after the step.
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
    // Unlike in the test before, the destroyer runs first: b is marked before its turn and so
    // loses its Update as well, though OnDisable and OnDestroy still wait for the end of the
    // frame.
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
    // After 31 frames 0.517 s have passed. Two steps rather than one keep clear of frame 30, which
    // falls right on 0.5 s, where rounding could decide either way.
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
    // The child's own flag stays true; only the parent's state holds it back, so reactivating the
    // parent is enough to bring it back, with no second Awake or Start.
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
    // During construction Awake and OnEnable are held back, which leaves time to disable the
    // component first. Outside it, AddRecorder would run both at once. Awaken then makes the
    // held-back calls, and skips OnEnable for the disabled component.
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
    // At half speed 60 frames make 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
    scene.time().timeScale = 0.5f;
    counter.Reset();
    Step(60);
    EXPECT_EQ(counter.fixedUpdates, 25);
    // A long frame catches up at most a third of a second.
    scene.time().timeScale = 1.0f;
    counter.Reset();
    // The frame of 2 s is cut to a third of a second: 0.333 / 0.02 = 16.67, so 16 steps run and
    // not 100.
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
    // The transform is found before the Recorder, so it is the first match for the base type.
    EXPECT_EQ(child.GetComponent<Component>(), &child.transform());  // a base type matches
    EXPECT_EQ(scene.FindWithTag("Player"), &a);
    // A path finds the child even though it is inactive, unlike the searches by type above, which
    // need true for that.
    EXPECT_EQ(scene.Find("a/child"), &child);
    EXPECT_EQ(scene.Find("a/nobody"), nullptr);
}

TEST_F(LifecycleTest, OperationsByName) {
    GameObject& o = scene.CreateObject("o");
    AddRecorder(o, "x");
    AddRecorder(o, "y");
    journal.clear();
    // The result is the number of components that had the operation; a name that none of them
    // knows gives 0 and is no error.
    EXPECT_EQ(InvokeOperation(o, "Ping"), 2);
    EXPECT_EQ(InvokeOperation(o, "Nothing"), 0);
    EXPECT_THAT(journal, ElementsAre("x.Ping", "y.Ping"));
}

}  // namespace
}  // namespace ik::test
