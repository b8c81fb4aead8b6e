// Pay areas: the ring fills only while the hero stands still inside, fires the upgrade event once per stay,
// drains in proportion when the stay ends, pops in when opened and fires its exit event when it goes away.
#include "production/InteractionArea.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/InputManager.h"
#include "tests/production/ProductionTestFixture.h"

namespace ik::test {
namespace {

// The target the area's events are wired to.
class AreaEvents : public Component {
public:
    // The tests compare running totals, so a count includes everything since the last AreaLevel()
    // call, not only the latest action.
    int upgrades = 0;
    int exits = 0;
    void Upgrade() { ++upgrades; }
    void Exit() { ++exits; }
    // The two strings are what the "operation" entries in AreaLevel() refer to. Renaming one side
    // without the other breaks the wiring of the area's events.
    static void Declare(Declaration<AreaEvents>& d) {
        d.Operation("Upgrade", &AreaEvents::Upgrade).Operation("Exit", &AreaEvents::Exit);
    }
};

class InteractionAreaTest : public ProductionTest {
protected:
    void SetUp() override {
        ProductionTest::SetUp();
        // The level JSON names "AreaEvents" as a component type, so the type has to be registered
        // before AreaLevel() loads it.
        ComponentRegistry::Instance().Register<AreaEvents>("AreaEvents");
    }

    /// The standard level with an area of `_duration` 2 at (10, 0, 0), its events wired to "Events", and a
    /// walker tagged "Player" outside it. The input manager no longer reads the stick: a test says whether the
    /// hero moves.
    void AreaLevel() {
        LevelOptions o;
        json level = LevelJson(o);
        level["objects"].push_back(json::parse(R"({"name": "Events", "components": [{"type": "AreaEvents"}]})"));
        // The "#" references point at ids inside this same object: the collider is the area's own
        // box, and the model and the ring are its descendants. The box is 2 wide around x = 10, so
        // it spans x from 9 to 11.
        level["objects"].push_back(json::parse(R"({"name": "Area", "id": "area", "position": [10, 0, 0],
            "components": [
              {"type": "InteractionArea", "_duration": 2, "_fillImageGround": "#ring", "_collider": "#area",
               "_model": "#areaModel",
               "_upgradeEvent": [{"object": "Events", "component": "AreaEvents", "operation": "Upgrade"}],
               "_exitEvent": [{"object": "Events", "component": "AreaEvents", "operation": "Exit"}]},
              {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}],
            "children": [
              {"name": "Model", "id": "areaModel", "children": [
                {"name": "Ring", "id": "ring", "components": [{"type": "Image", "fillAmount": 0}]}]}]})"));
        // Kinematic and without gravity, the walker stays exactly where a test puts it. At x = 20
        // its sphere of radius 0.3 is far outside the box.
        level["objects"].push_back(json::parse(R"({"name": "Walker", "tag": "Player", "position": [20, 0, 0],
            "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                           {"type": "SphereCollider", "radius": 0.3}]})"));
        Load(level);
        Step(2);
        InputManager::instance->canHandleInput = false;
        InputManager::instance->isMoving = false;
    }

    // The helpers look their object up by name on every call, so they stay right when a test loads
    // the level a second time.
    InteractionArea& Area() { return Get<InteractionArea>("Area"); }
    AreaEvents& Events() { return Get<AreaEvents>("Events"); }
    float Ring() { return Get<Image>("Area/Model/Ring").fillAmount(); }
    void Moving(bool moving) { InputManager::instance->isMoving = moving; }
    // The walker jumps straight to the area's centre. The area only learns of it in a later
    // physics step, so a test must let time pass before it checks anything.
    void WalkIn() { _scene->Find("Walker")->transform().SetPosition({10, 0, 0}); }
    void WalkOut() { _scene->Find("Walker")->transform().SetPosition({20, 0, 0}); }
};

TEST_F(InteractionAreaTest, StandingStillFromEmptyFiresTheUpgradeOnceAfterTheDuration) {
    AreaLevel();
    WalkIn();
    // The checks bracket the duration of 2 s: at 1.9 s the ring is nearly full but nothing has
    // fired, and at 2.05 s the event has.
    Seconds(1.9f);
    EXPECT_EQ(Events().upgrades, 0);
    EXPECT_GT(Ring(), 0.5f);
    Seconds(0.15f);
    EXPECT_EQ(Events().upgrades, 1);
    EXPECT_FLOAT_EQ(Ring(), 1.0f);
    Seconds(3.0f);
    EXPECT_EQ(Events().upgrades, 1) << "once per stay: standing on keeps the ring full";
    EXPECT_FLOAT_EQ(Ring(), 1.0f);
    EXPECT_EQ(Events().exits, 0);

    // Moving ends the stay although the walker never leaves the box. The drain is then sampled at
    // 0.05 s, at 1.85 s, when a little of the ring is left, and at 2.05 s, when it must be empty.
    Moving(true);
    Seconds(0.05f);
    EXPECT_EQ(Events().exits, 1);
    EXPECT_LT(Ring(), 1.0f);
    Seconds(1.8f);
    EXPECT_GT(Ring(), 0.0f) << "a full ring drains over the whole duration";
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Ring(), 0.0f);
    EXPECT_EQ(Events().exits, 1) << "moving on inside does not end the stay twice";
}

TEST_F(InteractionAreaTest, APartRingDrainsAndFillsInProportion) {
    struct Case {
        float fillFor;   // seconds of standing before moving
        float drainFor;  // seconds of moving before standing still again
    };
    // Traced for the first case: 0.5 s of a 2 s duration gives f of about 0.25, and 0.1 s of
    // draining takes 0.05 off, so g is about 0.2. The rest then needs 0.8 x 2 = 1.6 s.
    for (Case c : {Case{0.5f, 0.1f}, Case{1.0f, 0.3f}, Case{1.4f, 0.6f}}) {
        SCOPED_TRACE(c.fillFor);
        AreaLevel();
        // The stay is started and ended by direct calls while the walker remains outside, so no
        // trigger contact interferes with the timing.
        Area().OnInteractionStart();
        Seconds(c.fillFor);
        Area().OnInteractionEnd();
        const float f = Ring();
        ASSERT_GT(f, 0.05f);
        Seconds(c.drainFor);
        Area().OnInteractionStart();
        const float g = Ring();
        ASSERT_GT(g, 0.0f);
        ASSERT_LT(g, f);
        // The time left is computed from the ring as measured, not from the nominal times, so
        // rounding to whole frames does not add up. The checks then fall 0.05 s before and 0.05 s
        // after the expected moment.
        const float rest = (1.0f - g) * Area().duration();
        Seconds(rest - 0.05f);
        EXPECT_EQ(Events().upgrades, 0) << "the rest of the ring takes (1 - g) x duration";
        Seconds(0.1f);
        EXPECT_EQ(Events().upgrades, 1);

        // The first half ended with a full ring and a fired event. The drain is measured on a new
        // level, so it starts from a part-filled ring again.
        AreaLevel();
        Area().OnInteractionStart();
        Seconds(c.fillFor);
        Area().OnInteractionEnd();
        const float drained = Ring();
        Seconds(drained * Area().duration() - 0.05f);
        EXPECT_GT(Ring(), 0.0f) << "a ring at f drains in f x duration";
        Seconds(0.1f);
        EXPECT_FLOAT_EQ(Ring(), 0.0f);
    }
}

TEST_F(InteractionAreaTest, EnteringWhileMovingEndsTheStayAtTheFirstPhysicsStepInside) {
    AreaLevel();
    // The flag is set before the walker enters, so the hero is already moving when the area first
    // notices him.
    Moving(true);
    WalkIn();
    Seconds(0.1f);
    EXPECT_FALSE(Area().isStarted());
    EXPECT_EQ(Events().exits, 1) << "entry starts the fill, the step that sees the hero moving ends it";
    // This is longer than the whole duration, so a fill that was still running would have fired by
    // now.
    Seconds(3.0f);
    EXPECT_EQ(Events().upgrades, 0);

    // The walker has not left the box, so this shows that a new stay can begin without a new
    // entry. The 2.1 s cover a complete fill from empty.
    Moving(false);
    Seconds(2.1f);
    EXPECT_EQ(Events().upgrades, 1) << "standing still inside fills it";
    // The first exit came from moving and this one comes from leaving, which makes two in total.
    WalkOut();
    Step();
    EXPECT_EQ(Events().exits, 2) << "leaving ends the stay";
}

TEST_F(InteractionAreaTest, OpenPopsAHiddenAreaInAndLeavesAShownOneAlone) {
    AreaLevel();
    Transform& model = _scene->Find("Area/Model")->transform();
    Area().Open();
    Step();
    EXPECT_EQ(model.localScale(), vec3::one) << "already shown: nothing";

    Area().Close();
    EXPECT_FALSE(model.gameObject().activeSelf());
    // The walker is put inside a closed area for longer than the duration of 2 s, so an active
    // trigger would have filled the ring.
    WalkIn();
    Seconds(2.5f);
    EXPECT_EQ(Events().upgrades, 0) << "a closed area's trigger is off";

    // The pop-in is sampled at 0.25 s while growing, at 0.55 s while above its final size, and at
    // 0.75 s when it has settled on exactly 1.
    Area().Open();
    Seconds(0.25f);
    EXPECT_TRUE(model.gameObject().activeSelf());
    EXPECT_LT(model.localScale().x, 1.1f);
    EXPECT_GT(model.localScale().x, 0.0f);
    Seconds(0.3f);
    EXPECT_GT(model.localScale().x, 1.0f) << "overshoots to scale + 0.1";
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(model.localScale().x, 1.0f);
}

TEST_F(InteractionAreaTest, DestroyingAnAreaDuringAStayFiresItsExitOnce) {
    AreaLevel();
    WalkIn();
    Seconds(0.5f);
    // The ring is only about a quarter full here, so no upgrade is due. The counters live on the
    // separate "Events" object and can still be read afterwards, but Area() must not be called
    // again.
    Destroy(&Area().gameObject());
    Seconds(1.0f);
    EXPECT_EQ(Events().exits, 1);
    EXPECT_EQ(Events().upgrades, 0);
}

}  // namespace
}  // namespace ik::test
