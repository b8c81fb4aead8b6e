// The template pool: a parked copy comes back as the template made it (declared fields, switches, sub-objects,
// placement, bodies at rest, its own state through OnReuse), tweens bound to it die with its parking, and copies
// that were destroyed or damaged are never handed out.
#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LoadContext.h"
#include "engine/tween/Tween.h"
#include "foundation/TemplatePool.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

/// A component with a declared field, a reference inside its copy and state of its own.
class PoolProbe : public Component, public Reusable {
public:
    float speed = 0.0f;
    Ref<Transform> part;
    // Left out of Declare on purpose of the test: a declared field is put back from the template,
    // while this one returns to zero only through OnReuse.
    int hits = 0;  // runtime state: set back by OnReuse
    // These three counters are neither declared nor set back, so they add up over all the lives of
    // one copy.
    int awakes = 0;
    int enables = 0;
    int reuses = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnReuse() override {
        hits = 0;
        ++reuses;
    }
    static void Declare(Declaration<PoolProbe>& d) {
        d.Field("speed", &PoolProbe::speed).Field("part", &PoolProbe::part);
    }
};

// The values differ from the plain defaults (speed 4 against 0, a part at height 1 with scale 2, a
// child that starts inactive), so a copy set back to defaults instead of to its template would be
// noticed.
constexpr const char* kTemplate = R"({"name": "Shot", "tag": "Shot", "components": [
    {"type": "Rigidbody", "useGravity": false},
    {"type": "PoolProbe", "speed": 4, "part": "#part"}],
  "children": [{"name": "Part", "id": "part", "position": [0, 1, 0], "scale": [2, 2, 2],
                "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [1, 0, 0]}]},
               {"name": "Spark", "active": false}]})";

class TemplatePoolTest : public ServicesTest {
protected:
    void SetUp() override {
        // The base fixture comes first; Load needs the services it installs, and the empty scene
        // gives the copies somewhere to live.
        ServicesTest::SetUp();
        RegisterPhysicsComponents();
        RegisterGraphicsComponents();
        ComponentRegistry::Instance().Register<PoolProbe>("PoolProbe");
        Load("[]");
        LoadContext ctx;
        shot = Template::LoadAsset(Json::parse(kTemplate), ctx);
        ASSERT_NE(shot, nullptr);
    }
    TemplatePool& Pool() { return TemplatePool::Current(); }
    GameObject& Take(const Vector3& at = Vector3(0.0f), Transform* parent = nullptr) {
        return TemplatePool::Take(*shot, at, QuaternionIdentity(), parent);
    }
    // Both helpers dereference without a check, so they are for copies that still have the
    // component or child asked for.
    static PoolProbe& Probe(GameObject& o) { return *o.GetComponent<PoolProbe>(); }
    static GameObject& Child(GameObject& o, const char* name) { return o.transform().Find(name)->gameObject(); }

    // Destroyed with the fixture, after TearDown has ended the scene, so the template outlives its
    // copies unless a test drops it itself.
    std::unique_ptr<Template> shot;
};

TEST_F(TemplatePoolTest, AParkedCopyComesBackAsTheTemplateMadeIt) {
    GameObject& parent = scene->CreateObject("Parent");
    GameObject& copy = Take(Vector3(1.0f, 2.0f, 3.0f));
    PoolProbe& probe = Probe(copy);
    EXPECT_EQ(probe.part.Get(), &Child(copy, "Part").transform()) << "references point into the copy";
    // Everything a life in play may change.
    probe.speed = 99.0f;
    probe.hits = 7;
    probe.part = nullptr;
    copy.tag = "Spent";
    copy.transform().SetLocalScale(Vector3(5.0f));
    copy.GetComponent<Rigidbody>()->velocity = Vector3(0.0f, 9.0f, 0.0f);
    GameObject& part = Child(copy, "Part");
    part.transform().SetLocalPosition(Vector3(7.0f));
    part.transform().SetLocalScale(Vector3(0.1f));
    part.GetComponent<MeshRenderer>()->SetColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
    part.GetComponent<MeshRenderer>()->SetEnabled(false);
    Child(copy, "Spark").SetActive(true);
    part.SetActive(false);

    // Part of the setting back is visible as soon as the copy is parked: OnReuse has run and the
    // body is at rest before anyone takes the copy again. The other changes are checked after the
    // next Take.
    TemplatePool::Give(copy);
    EXPECT_TRUE(Pool().IsParked(copy));
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_EQ(probe.reuses, 1);
    EXPECT_EQ(probe.hits, 0);
    EXPECT_EQ(copy.GetComponent<Rigidbody>()->velocity, Vector3(0.0f)) << "parked bodies rest";
    EXPECT_EQ(Pool().ParkedCount(*shot), 1u);

    GameObject& again = Take(Vector3(-4.0f, 0.0f, 0.0f), &parent.transform());
    // A fatal check, because probe and part below still refer to the first life and describe this
    // copy only if it is the same object.
    ASSERT_EQ(&again, &copy);
    EXPECT_FALSE(Pool().IsParked(again));
    EXPECT_EQ(Pool().ParkedCount(*shot), 0u);
    // CopyCount includes copies that are in play: none is parked now, yet the pool still knows
    // one.
    EXPECT_EQ(Pool().CopyCount(), 1u);
    EXPECT_TRUE(again.activeInHierarchy());
    EXPECT_EQ(again.transform().parent(), &parent.transform());
    EXPECT_EQ(again.transform().position(), Vector3(-4.0f, 0.0f, 0.0f));
    EXPECT_EQ(again.transform().localScale(), Vector3(1.0f));
    EXPECT_EQ(again.tag, "Shot");
    EXPECT_EQ(probe.speed, 4.0f);
    EXPECT_EQ(probe.part.Get(), &part.transform());
    EXPECT_TRUE(part.activeSelf());
    EXPECT_FALSE(Child(again, "Spark").activeSelf());
    EXPECT_EQ(part.transform().localPosition(), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(part.transform().localScale(), Vector3(2.0f));
    const MeshRenderer& body = *part.GetComponent<MeshRenderer>();
    EXPECT_TRUE(body.enabled());
    // The template's colour is pure red, so green must have gone from 0.2 back to 0.
    EXPECT_EQ(body.color().g, 0.0f);
    EXPECT_EQ(probe.awakes, 1) << "Awake runs once per copy";
    EXPECT_EQ(probe.enables, 2) << "OnEnable runs at each hand-out";
}

TEST_F(TemplatePoolTest, TweensOfAParkedCopyEndWithoutTheirCallbacks) {
    GameObject& copy = Take();
    int completed = 0;
    // One tween for each way of belonging to the copy: its own transform, a field of one of its
    // components, and the transform of a child.
    Tween::Move(copy.transform(), Vector3(10.0f), 0.5f).OnComplete([&] { ++completed; });
    Tween::To(Probe(copy), &PoolProbe::speed, 0.0f, 0.5f).OnComplete([&] { ++completed; });
    Tween::Move(Child(copy, "Part").transform(), Vector3(3.0f), 0.5f).OnComplete([&] { ++completed; });
    // Two other objects: their tweens are not the copy's.
    int othersDone = 0;
    // Their tweens run beside the copy's, so ending too many at parking would show as fewer than
    // two callbacks.
    for (const char* name : {"Before", "After"}) {
        GameObject& other = scene->CreateObject(name);
        Tween::Move(other.transform(), Vector3(1.0f), 0.5f).OnComplete([&] { ++othersDone; });
    }
    // Five frames are about 0.08 s of the 0.5 s, so the tweens are under way when the copy is
    // parked. The 60 frames after the second Take make a full second, enough for a surviving tween
    // to finish and call back.
    Step(5);
    TemplatePool::Give(copy);
    GameObject& again = Take(Vector3(0.0f, 5.0f, 0.0f));
    ASSERT_EQ(&again, &copy);
    Step(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(othersDone, 2);
    EXPECT_EQ(again.transform().position(), Vector3(0.0f, 5.0f, 0.0f)) << "no old tween moves the new shot";
    EXPECT_EQ(Probe(again).speed, 4.0f);
}

TEST_F(TemplatePoolTest, DestroyedOrDamagedCopiesAreNeverHandedOut) {
    struct Case {
        const char* name;
        void (*spoil)(GameObject& copy);
        bool parked;  // spoiled after parking (else while in play, before Give)
    };
    const Case cases[] = {
        {"destroyed while parked", [](GameObject& c) { Destroy(&c); }, true},
        {"a sub-object destroyed in play", [](GameObject& c) { Destroy(&Child(c, "Part")); }, false},
        {"a component destroyed in play", [](GameObject& c) { Destroy(c.GetComponent<Rigidbody>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& copy = Take();
        // The Ref tests false once its object is destroyed and still gives the old id, where the
        // plain reference could no longer be used.
        Ref<GameObject> old(&copy);
        if (!c.parked) {
            c.spoil(copy);
            // Lets the destruction take effect, so that Give meets a copy with a piece already
            // missing.
            Step(1);
            TemplatePool::Give(copy);
        } else {
            TemplatePool::Give(copy);
            c.spoil(copy);
        }
        Step(1);
        EXPECT_FALSE(old) << "a copy that cannot be set back is destroyed";
        GameObject& fresh = Take();
        // Ids are compared, not addresses, because a new object may be placed where the destroyed
        // one was.
        EXPECT_NE(fresh.id(), old.id());
        EXPECT_NE(fresh.GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(fresh.transform().Find("Part"), nullptr);
        // Parked again, so the next case starts by taking this copy from the pool.
        TemplatePool::Give(fresh);
    }
}

TEST_F(TemplatePoolTest, ACopyOfATemplateThatWasUnloadedIsNeverHandedOut) {
    GameObject& copy = Take();
    Ref<GameObject> old(&copy);
    TemplatePool::Give(copy);
    // The asset cache let the template go; a new one may well sit where it was.
    shot.reset();
    LoadContext ctx;
    // Made from the same text, so nothing in the content tells the two templates apart; the pool
    // has to know them by something else.
    shot = Template::LoadAsset(Json::parse(kTemplate), ctx);
    GameObject& fresh = Take();
    EXPECT_NE(fresh.id(), old.id());
    Step(1);
    EXPECT_FALSE(old) << "the orphaned copy is destroyed";
    TemplatePool::Give(fresh);
    // One, not two: the copy of the old template is not counted for the new one.
    EXPECT_EQ(Pool().ParkedCount(*shot), 1u);
}

TEST_F(TemplatePoolTest, GivingAnObjectThePoolDidNotMakeDestroysItAndGivingTwiceParksOnce) {
    GameObject& stranger = scene->CreateObject("Stranger");
    Ref<GameObject> ref(&stranger);
    TemplatePool::Give(stranger);
    Step(1);
    EXPECT_FALSE(ref);

    GameObject& copy = Take();
    TemplatePool::Give(copy);
    // The second Give must leave the pool as it is. Parked twice, one object could be handed to
    // two users.
    TemplatePool::Give(copy);
    EXPECT_EQ(Pool().ParkedCount(*shot), 1u);
    // The order matters: this Take empties the pool, so the next one has to make a new copy.
    EXPECT_EQ(&Take(), &copy);
    EXPECT_NE(&Take(), &copy) << "one parked copy is handed out once";
}

}  // namespace
}  // namespace ik::test
