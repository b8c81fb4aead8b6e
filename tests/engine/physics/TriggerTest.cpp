// Trigger pairs: when they begin, go on and end, who hears of them, and what ends them quietly.
#include "PhysicsFixture.h"

namespace ik::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TriggerTest = PhysicsTest;

// Moves colliders into, within and out of trigger areas and compares the journal, the list of
// lines such as "area.Enter(runner)" that logged objects write from their callbacks. Tests build
// the shapes, bodies and logs, step, and match the lines with ElementsAre, which checks their
// order as well as their text. StepAndTake gives the lines of its own step, while plain Step
// leaves them in the journal. Objects without a Log still form pairs but write nothing, so many
// tests log one side to keep the expected list short.
TEST_F(TriggerTest, EnterThenStayEveryStepThenExitAsABodyCrossesAnArea) {
    // The area spans x in [-1, 1]; the runner (radius 0.5) starts at x = -2 and moves 0.2 per step, so it
    // touches the area from step 3 (x = -1.4) to step 17 (x = 1.4) and is clear of it at step 18 (x = 1.6).
    GameObject& area = Object("area", {0, 0, 0});
    Box(area, {2, 2, 2}, true);
    Log(area);
    GameObject& runner = Object("runner", {-2, 0, 0});
    Sphere(runner, 0.5f);
    Body(runner, false).velocity = {10, 0, 0};
    Log(runner);

    for (int step = 1; step <= 19; ++step) {
        SCOPED_TRACE(step);
        Journal got = StepAndTake();
        if (step < 3 || step > 18) {
            EXPECT_THAT(got, IsEmpty());
        } else if (step == 3) {
            EXPECT_THAT(got, ElementsAre("area.Enter(runner)", "runner.Enter(area)"));
        } else if (step < 18) {
            EXPECT_THAT(got, ElementsAre("area.Stay(runner)", "runner.Stay(area)"));
        } else {
            EXPECT_THAT(got, ElementsAre("area.Exit(runner)", "runner.Exit(area)"));
        }
    }
}

TEST_F(TriggerTest, AShapeThatGrowsOrWhoseAncestorMovesMeetsAnAreaWithoutItsOwnTransformMoving) {
    // The area spans x in [4, 6]; the visitor (radius 0.5) sits below a holder at the origin, clear of it.
    // Each change alone makes them overlap, and undoing it ends the pair: a shape is placed again whenever
    // anything it is placed from changes. Each case has a row of its own along z.
    struct Case {
        const char* name;
        Vector3 visitorAt;  // below the holder
        // With on false the change must put back the starting value, since the second half of the
        // loop relies on it to end the pair.
        void (*change)(Transform& holder, SphereCollider& visitor, bool on);
    };
    // The visitor's near edge starts at 3.5, short of the area's side at 4. A radius of 1.5
    // reaches 4.5, while the moved centre and the moved holder both put it at x = 5. Growing the
    // holder takes its centre to 3 * 1.5 = 4.5, and a quarter turn about Y swings (0, 0, 5) round
    // to (5, 0, 0).
    const Case cases[] = {
        {"radius", {3, 0, 0}, [](Transform&, SphereCollider& c, bool on) { c.radius = on ? 1.5f : 0.5f; }},
        {"centre",
         {3, 0, 0},
         [](Transform&, SphereCollider& c, bool on) {
             c.center = {on ? 2.0f : 0.0f, 0, 0};
         }},
        {"holder moves",
         {3, 0, 0},
         [](Transform& h, SphereCollider&, bool on) {
             // Keeping the holder's own z leaves it in its row; a plain 0 would take it away from
             // the area of its case.
             h.SetPosition({on ? 2.0f : 0.0f, 0, h.position().z});
         }},
        {"holder grows",
         {3, 0, 0},
         [](Transform& h, SphereCollider&, bool on) { h.SetLocalScale(Vector3(on ? 1.5f : 1.0f)); }},
        {"holder turns",
         {0, 0, 5},
         [](Transform& h, SphereCollider&, bool on) { h.SetRotation(Euler(0, on ? 90.0f : 0.0f, 0)); }},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is destroyed between cases, so the rows need enough distance that objects left
        // from earlier ones cannot meet the new ones.
        z += 100.0f;
        GameObject& area = Object("area", {5, 0, z});
        Box(area, {2, 2, 2}, true);
        Log(area);
        GameObject& holder = Object("holder", {0, 0, z});
        // The visitor has no body of its own. The one on the holder above serves it, and without
        // that the two static shapes would not pair.
        Body(holder);
        GameObject& visitor = Object("visitor", c.visitorAt, &holder.transform());
        SphereCollider& sphere = Sphere(visitor, 0.5f);
        Step();
        EXPECT_THAT(StepAndTake(), IsEmpty());
        c.change(holder.transform(), sphere, true);
        EXPECT_THAT(StepAndTake(), ElementsAre("area.Enter(visitor)"));
        EXPECT_THAT(StepAndTake(), ElementsAre("area.Stay(visitor)"));
        c.change(holder.transform(), sphere, false);
        EXPECT_THAT(StepAndTake(), ElementsAre("area.Exit(visitor)"));
        EXPECT_THAT(StepAndTake(), IsEmpty());
    }
}

TEST_F(TriggerTest, StayComesAtEveryFixedStepOfALongFrame) {
    GameObject& area = Object("area", {0, 0, 0});
    Box(area, {2, 2, 2}, true);
    GameObject& hero = Object("hero", {0, 0, 0});
    Sphere(hero, 0.5f);
    Body(hero);
    Log(hero);
    Step();
    // Drops the Enter of the first step, so that only lines from the long frame are counted.
    journal.clear();
    scene.Step(3 * kStep);  // three fixed steps in one frame
    EXPECT_THAT(journal, ElementsAre("hero.Stay(area)", "hero.Stay(area)", "hero.Stay(area)"));
}

// Two conditions are tried against each other: at least one side is a trigger, and at least one
// side has a body, of either kind. They may be met by different sides, as with a static trigger
// and a kinematic body. All cases share one scene and one step.
TEST_F(TriggerTest, APairNeedsATriggerAndABodyOnAtLeastOneSide) {
    enum BodyKind { kNone, kKinematic, kDynamic };
    struct Side {
        bool trigger;
        BodyKind body;
    };
    struct Case {
        const char* name;
        Side a, b;
        bool pairs;
    };
    const Case cases[] = {
        {"static trigger, static collider", {true, kNone}, {false, kNone}, false},
        {"static trigger, kinematic body", {true, kNone}, {false, kKinematic}, true},
        {"static trigger, dynamic body", {true, kNone}, {false, kDynamic}, true},
        {"trigger with body, static collider", {true, kKinematic}, {false, kNone}, true},
        {"two bodies, no trigger", {false, kKinematic}, {false, kDynamic}, false},
        {"two static triggers", {true, kNone}, {true, kNone}, false},
        {"trigger with body, static trigger", {true, kKinematic}, {true, kNone}, true},
        {"two triggers with bodies", {true, kDynamic}, {true, kKinematic}, true},
    };
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case far from the others, its two spheres overlapping.
        const Vector3 at(50.0f * static_cast<float>(i), 0, 0);
        for (int side = 0; side < 2; ++side) {
            const Side& s = side == 0 ? c.a : c.b;
            // The index in the name ties each journal line to its case. The two centres are 0.5
            // apart and the radii add up to 1, so the spheres of a case overlap.
            GameObject& o =
                Object(std::string(side == 0 ? "a" : "b") + std::to_string(i), at + Vector3(0.5f * side, 0, 0));
            Sphere(o, 0.5f, s.trigger);
            if (s.body != kNone) Body(o, s.body == kKinematic);
            Log(o);
        }
    }
    Step();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string a = "a" + std::to_string(i);
        const std::string b = "b" + std::to_string(i);
        // Lines of all the cases are mixed in one journal, so each is looked for by its full text
        // and not by its place.
        const bool aEntered = std::count(journal.begin(), journal.end(), a + ".Enter(" + b + ")") == 1;
        const bool bEntered = std::count(journal.begin(), journal.end(), b + ".Enter(" + a + ")") == 1;
        EXPECT_EQ(aEntered, cases[i].pairs);
        EXPECT_EQ(bEntered, cases[i].pairs);
    }
}

// The reach has no body of its own and so belongs to the hero's. It is a trigger, a body is
// present and the shapes overlap, so sharing that body is the only thing that keeps the pair from
// forming.
TEST_F(TriggerTest, CollidersOfOneBodyNeverPairWithEachOther) {
    GameObject& hero = Object("hero", {0, 0, 0});
    Body(hero);
    Capsule(hero, 0.5f, 2.0f);
    Log(hero);
    GameObject& reach = Object("reach", {0, 0, 0}, &hero.transform());
    Sphere(reach, 2.0f, true);
    Log(reach);
    Step(3);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(TriggerTest, CallbacksReachEveryComponentOfBothObjectsAndTheBodyAbove) {
    GameObject& area = Object("area", {0, 0, 0});
    area.tag = "Area";
    Box(area, {2, 2, 2}, true);
    // The label replaces the object's name as the writer of a line, which tells two logs on one
    // object apart. The name in brackets is still that of the other object.
    Log(area, "area1");
    Log(area, "area2");
    GameObject& hero = Object("hero", {0, 0, 0});
    hero.tag = "Player";
    Rigidbody& body = Body(hero);
    Log(hero, "hero1");
    Log(hero, "hero2");
    // The only collider on the hero's side sits on this child, while the body is on the parent, so
    // a callback has two objects to reach. The sphere spans y from -1.3 to -0.7 and overlaps the
    // bottom of the area at -1.
    GameObject& feet = Object("feet", {0, -1, 0}, &hero.transform());
    Sphere(feet, 0.3f);
    Log(feet, "feet");

    std::vector<std::string> seen;
    // The callback is handed the collider that touched, so the name seen is "feet" and not "hero";
    // the body is reached through it. Only one of the area's two logs gets a reaction, hence one
    // entry in seen for this side.
    area.GetComponent<TriggerLog>()->react = [&](const std::string& what, Collider& other) {
        if (what != "Enter") return;
        seen.push_back(other.gameObject().name + "/" + other.gameObject().tag);
        EXPECT_EQ(other.attachedRigidbody(), &body);
        EXPECT_NE(other.GetComponent<TriggerLog>(), nullptr);
        EXPECT_TRUE(other.GetComponentInParent<Rigidbody>() == &body);
    };
    hero.GetComponent<TriggerLog>()->react = [&](const std::string& what, Collider& other) {
        if (what == "Enter") seen.push_back(other.gameObject().name + "/" + other.gameObject().tag);
    };
    Step();
    // The area's side first (its collider was enabled first), then the feet and the body's object.
    EXPECT_THAT(journal, ElementsAre("area1.Enter(feet)", "area2.Enter(feet)", "feet.Enter(area)", "hero1.Enter(area)",
                                     "hero2.Enter(area)"));
    EXPECT_THAT(seen, ElementsAre("feet/Untagged", "area/Area"));
}

TEST_F(TriggerTest, WithinAStepEntersComeFirstThenStaysThenExits) {
    // Three areas along x, each 1 wide; the hero's box (1 wide) sits in area b and moves one unit per step.
    for (const char* name : {"a", "b", "c"}) {
        // The letter gives the place: a at 0, b at 1.5 and c at 3. Each area reaches 0.5 to either
        // side, leaving gaps of 0.5 between them.
        const float x = static_cast<float>(name[0] - 'a') * 1.5f;
        GameObject& area = Object(name, {x, 0, 0});
        Box(area, {1, 1, 1}, true);
    }
    GameObject& hero = Object("hero", {0.0f, 0, 0});
    // The half width of 0.6 is what the positions below are chosen for. At 0.75 the box covers
    // 0.15 to 1.35 and touches a (up to 0.5) and b (from 1.0); at 2.2 it covers 1.6 to 2.8 and
    // touches b (up to 2.0) and c (from 2.5).
    Box(hero, {1.2f, 0.5f, 0.5f});
    Rigidbody& body = Body(hero);
    Log(hero);
    Step();
    EXPECT_THAT(journal, ElementsAre("hero.Enter(a)"));
    // Half-way between a and b: still in a, entering b.
    body.MovePosition({0.75f, 0, 0});
    // The pair with a is older, yet its line comes second: lines are grouped by kind before
    // anything else.
    EXPECT_THAT(StepAndTake(), ElementsAre("hero.Enter(b)", "hero.Stay(a)"));
    // Now in b and c, out of a.
    body.MovePosition({2.2f, 0, 0});
    EXPECT_THAT(StepAndTake(), ElementsAre("hero.Enter(c)", "hero.Stay(b)", "hero.Exit(a)"));
}

// Moving apart gives an Exit, but switching off a collider or its object ends the pair silently.
// Switching on again starts a new pair with Enter, not a Stay that carries on the old one.
TEST_F(TriggerTest, SwitchingAColliderOffEndsItsPairsWithoutExitAndOnAgainEntersAgain) {
    enum class Target { Runner, Area };
    struct Case {
        const char* name;
        Target target;
        std::function<void(GameObject&)> off;
        std::function<void(GameObject&)> on;
    };
    const Case cases[] = {
        {"runner collider disabled", Target::Runner,
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"area collider disabled", Target::Area, [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"runner deactivated", Target::Runner, [](GameObject& o) { o.SetActive(false); },
         [](GameObject& o) { o.SetActive(true); }},
        {"area deactivated", Target::Area, [](GameObject& o) { o.SetActive(false); },
         [](GameObject& o) { o.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& area = Object("area", {0, 0, 0});
        Box(area, {2, 2, 2}, true);
        Log(area);
        GameObject& runner = Object("runner", {0.5f, 0, 0});
        Sphere(runner, 0.5f);
        Body(runner);
        Log(runner);
        // The second step takes the pair past its Enter, so what is switched off is a pair already
        // going on.
        Step(2);
        GameObject& target = c.target == Target::Runner ? runner : area;
        journal.clear();
        c.off(target);
        Step(3);
        EXPECT_THAT(journal, IsEmpty());
        c.on(target);
        // The side enabled first hears first: the one switched back on is now the later one.
        if (c.target == Target::Area) {
            EXPECT_THAT(StepAndTake(), ElementsAre("runner.Enter(area)", "area.Enter(runner)"));
            EXPECT_THAT(StepAndTake(), ElementsAre("runner.Stay(area)", "area.Stay(runner)"));
        } else {
            // The runner's collider was the later one from the start, so enabling it again leaves
            // the order as it was.
            EXPECT_THAT(StepAndTake(), ElementsAre("area.Enter(runner)", "runner.Enter(area)"));
            EXPECT_THAT(StepAndTake(), ElementsAre("area.Stay(runner)", "runner.Stay(area)"));
        }
        // The next case builds objects with the same names at the same place, so both must be gone
        // at once and not at some later step.
        scene.DestroyImmediate(&area);
        scene.DestroyImmediate(&runner);
        journal.clear();
    }
}

// Nothing moves in this test. All objects sit at the origin, so pairs come and go only because the
// feet's collider gains or loses a body above it. Where a pair ends, only the pair count is
// checked and not which lines were written.
TEST_F(TriggerTest, ABodyAboveIsFoundAgainWhenBodiesComeAndGoOrTheColliderMovesToAnotherParent) {
    GameObject& area = Object("area", {0, 0, 0});
    Box(area, {2, 2, 2}, true);
    Log(area);
    GameObject& hero = Object("hero", {0, 0, 0});
    GameObject& cart = Object("cart", {0, 0, 0});
    GameObject& feet = Object("feet", {0, 0, 0}, &hero.transform());
    Sphere(feet, 0.3f);
    Step(2);
    EXPECT_THAT(journal, IsEmpty()) << "no body anywhere: no pair";
    Rigidbody& heroBody = Body(hero);
    EXPECT_THAT(StepAndTake(), ElementsAre("area.Enter(feet)")) << "a body added above";
    EXPECT_EQ(world().pairCount(), 1u);
    // The hero's body stays enabled, but it is no longer above the feet and so no longer counts
    // for them.
    feet.transform().SetParent(&cart.transform());
    Step(2);
    EXPECT_EQ(world().pairCount(), 0u) << "moved under an object without a body";
    Rigidbody& cartBody = Body(cart);
    EXPECT_THAT(StepAndTake(), ElementsAre("area.Enter(feet)")) << "the new parent got a body";
    cartBody.SetEnabled(false);
    Step(2);
    EXPECT_EQ(world().pairCount(), 0u) << "the body above switched off";
    // The hero's body was never switched off, so the new parent alone is enough to start the pair
    // in the next step.
    feet.transform().SetParent(&hero.transform());
    EXPECT_THAT(StepAndTake(), ElementsAre("area.Enter(feet)")) << "back under the first body";
    Destroy(heroBody);
    Step(2);
    EXPECT_EQ(world().pairCount(), 0u) << "the body above destroyed";
}

TEST_F(TriggerTest, DestroyingEndsPairsWithoutExitOnEitherSide) {
    enum class What { RunnerObject, AreaObject, RunnerCollider, AreaCollider, RunnerParent };
    const What cases[] = {What::RunnerObject, What::AreaObject, What::RunnerCollider, What::AreaCollider,
                          What::RunnerParent};
    for (What what : cases) {
        SCOPED_TRACE(static_cast<int>(what));
        GameObject& area = Object("area", {0, 0, 0});
        Box(area, {2, 2, 2}, true);
        Log(area);
        // The runner sits at the holder's position, x = 0.5, inside the area. Having a parent
        // makes the last case possible, where the runner goes only because what is above it is
        // destroyed.
        GameObject& holder = Object("holder", {0.5f, 0, 0});
        GameObject& runner = Object("runner", {0, 0, 0}, &holder.transform());
        Sphere(runner, 0.5f);
        Body(runner);
        Log(runner);
        // The pair must already exist, otherwise an empty journal after the destruction would
        // prove nothing.
        Step(2);
        journal.clear();
        switch (what) {
            case What::RunnerObject:
                Destroy(runner);
                break;
            case What::AreaObject:
                Destroy(area);
                break;
            case What::RunnerCollider:
                Destroy(runner.GetComponent<Collider>());
                break;
            case What::AreaCollider:
                Destroy(area.GetComponent<Collider>());
                break;
            case What::RunnerParent:
                Destroy(holder);
                break;
        }
        Step(3);
        EXPECT_THAT(journal, IsEmpty());
        EXPECT_EQ(world().pairCount(), 0u);
        // Clear what is left for the next case.
        for (const char* name : {"area", "holder"}) {
            // What is left depends on the case, so an object may no longer be found. Removing the
            // holder takes the runner below it along, which is why the runner is not named in the
            // list.
            if (GameObject* o = scene.Find(name)) scene.DestroyImmediate(o);
        }
        journal.clear();
    }
}

TEST_F(TriggerTest, ACallbackThatDestroysTheOtherStopsTheRestOfItsCallbacks) {
    GameObject& area = Object("area", {0, 0, 0});
    Box(area, {4, 2, 2}, true);
    // The reaction runs in the area's half of the pair, before the bullet's half has been called,
    // since the area's collider was enabled first.
    Log(area).react = [](const std::string& what, Collider& other) {
        if (what == "Enter" && other.gameObject().name == "bullet") Destroy(other.gameObject());
    };
    // Bullet and hero both lie inside the area, which spans x from -2 to 2, but 0.6 apart from
    // edge to edge. The hero's pair therefore comes later in the same step and shows that the rest
    // of the callbacks still run.
    GameObject& bullet = Object("bullet", {-0.5f, 0, 0});
    Sphere(bullet, 0.2f);
    Body(bullet);
    Log(bullet);
    GameObject& hero = Object("hero", {0.5f, 0, 0});
    Sphere(hero, 0.2f);
    Body(hero);
    Log(hero);
    // Taken before the step because the plain reference may not be used once the object is
    // destroyed; the Ref can still be asked and then reads as false.
    Ref<GameObject> bulletRef(bullet);
    Step();
    // The bullet never hears of its pair; the hero's pair goes on as usual.
    EXPECT_THAT(journal, ElementsAre("area.Enter(bullet)", "area.Enter(hero)", "hero.Enter(area)"));
    EXPECT_FALSE(bulletRef);
    EXPECT_THAT(StepAndTake(), ElementsAre("area.Stay(hero)", "hero.Stay(area)"));
}

// The hero meets both areas in one step, and the first Enter switches its collider off before the
// second pair has its turn. That pair is dropped, and the next step brings no Exit for the first
// one either.
TEST_F(TriggerTest, ACallbackThatDisablesAColliderSkipsItsLaterPairsThisStep) {
    GameObject& area1 = Object("area1", {0, 0, 0});
    Box(area1, {2, 2, 2}, true);
    GameObject& area2 = Object("area2", {0, 0, 0});
    Box(area2, {2, 2, 2}, true);
    GameObject& hero = Object("hero", {0, 0, 0});
    SphereCollider& heroCollider = Sphere(hero, 0.5f);
    Body(hero);
    Log(hero).react = [&](const std::string& what, Collider&) {
        if (what == "Enter") heroCollider.SetEnabled(false);
    };
    Step();
    EXPECT_THAT(journal, ElementsAre("hero.Enter(area1)"));
    EXPECT_THAT(StepAndTake(), IsEmpty());
    heroCollider.SetEnabled(true);
    // The reaction has to go before the next step, or it would switch the collider off again at
    // the first Enter and the second area would stay unheard.
    heroCollider.gameObject().GetComponent<TriggerLog>()->react = nullptr;
    EXPECT_THAT(StepAndTake(), ElementsAre("hero.Enter(area1)", "hero.Enter(area2)"));
}

// Unlike a disabled collider, one that merely stops being a trigger is still there, so its pair
// ends with an Exit. The switch is a plain field, and the change shows at the next step.
TEST_F(TriggerTest, TurningTheTriggerSwitchOffEndsThePairWithExit) {
    GameObject& area = Object("area", {0, 0, 0});
    BoxCollider& box = Box(area, {2, 2, 2}, true);
    GameObject& hero = Object("hero", {0, 0, 0});
    Sphere(hero, 0.5f);
    Body(hero);
    Log(hero);
    Step();
    box.isTrigger = false;
    EXPECT_THAT(StepAndTake(), ElementsAre("hero.Exit(area)"));
    box.isTrigger = true;
    EXPECT_THAT(StepAndTake(), ElementsAre("hero.Enter(area)"));
}

TEST_F(TriggerTest, AColliderMadeInACallbackTakesPartFromTheNextStep) {
    GameObject& area = Object("area", {0, 0, 0});
    Box(area, {2, 2, 2}, true);
    Log(area).react = [this](const std::string& what, Collider& other) {
        // The name check keeps the reaction to one drop. The drop enters the area itself a step
        // later and would otherwise make another one, and so on at every step.
        if (what != "Enter" || other.gameObject().name != "hero") return;
        GameObject& drop = Object("drop", {0, 0, 0});
        Sphere(drop, 0.2f);
        Body(drop);
    };
    GameObject& hero = Object("hero", {0, 0, 0});
    Sphere(hero, 0.5f);
    Body(hero);
    Step();
    EXPECT_THAT(journal, ElementsAre("area.Enter(hero)"));
    // The drop's Enter comes before the hero's Stay, although the hero was there first. Hero and
    // drop overlap too, but neither is a trigger, so they add no line.
    EXPECT_THAT(StepAndTake(), ElementsAre("area.Enter(drop)", "area.Stay(hero)"));
}

TEST_F(TriggerTest, CallbacksComeAfterFixedUpdateWithinTheFixedStep) {
    // Writes into the same journal as the trigger log, so that one list shows how updates and
    // callbacks follow each other.
    struct Mover : Component {
        // Both methods use the pointer without a check, so it has to be set right after
        // AddComponent and before any step.
        Journal* journal = nullptr;
        void FixedUpdate() override { journal->push_back("FixedUpdate"); }
        void Update() override { journal->push_back("Update"); }
    };
    GameObject& area = Object("area", {0, 0, 0});
    Box(area, {2, 2, 2}, true);
    GameObject& hero = Object("hero", {0, 0, 0});
    Sphere(hero, 0.5f);
    Body(hero);
    Log(hero);
    hero.AddComponent<Mover>().journal = &journal;
    Step();  // the mover starts in this frame: no FixedUpdate before its Start
    // One frame holds the whole order: FixedUpdate, then the physics step with its callbacks, then
    // Update. The pair began in the step before, so it reports Stay here.
    EXPECT_THAT(StepAndTake(), ElementsAre("FixedUpdate", "hero.Stay(area)", "Update"));
}

}  // namespace
}  // namespace ik::test
