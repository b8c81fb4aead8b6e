// The grid pair search must find exactly the pairs that testing every pair finds, in any scene, while
// looking at far fewer pairs.
#include "PhysicsFixture.h"
#include "engine/core/Random.h"

namespace ik::test {
namespace {

using ::testing::IsEmpty;

/// A scene of mixed colliders that move about for a number of steps, the same for every seed.
class RandomArena {
public:
    /// With `spread`, every other collider is moved to a second crowd far away, so that the grid's cells are
    /// hashed rather than kept in one block.
    /// `moverShare` is the share of colliders that get a body (and then mostly wander).
    RandomArena(std::uint64_t seed, PhysicsWorld::PairSearch search, float cellSize, bool spread = false,
                float moverShare = 0.5f)
        : _scene("arena") {
        // Both arenas of a test run this; registering a second time changes nothing.
        RegisterPhysicsComponents();
        PhysicsWorld& world = _scene.System<PhysicsWorld>();
        // The search and cell size are set before the first collider exists, so the arena's whole
        // life runs under one setting. A cell size of 0 leaves the size to the world.
        world.SetPairSearch(search);
        world.SetCellSize(cellSize);
        // Every draw for the scene comes from this one generator, and none depends on the search
        // or cell size. Two arenas with the same seed, spread and moverShare therefore hold the
        // same scene. A draw made for only one kind of search would shift all later ones and make
        // the comparison meaningless.
        RandomGenerator random(seed);
        // Two huge static colliders (ground and a long trigger strip) and a crowd of smaller ones.
        GameObject& ground = Make("ground", {0, -1, 0});
        // The box reaches from -200 to 200 on x and z, with its top at y = -0.5, so it lies under
        // the whole crowd near the origin but not under the far one at x = 20000.
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};
        GameObject& strip = Make("strip", {0, 0, 0});
        auto& stripBox = strip.AddComponent<BoxCollider>();
        stripBox.size = {300, 2, 3};
        stripBox.isTrigger = true;
        for (int i = 0; i < 300; ++i) {
            Vector3 at(random.Range(-40.0f, 40.0f), random.Range(-1.0f, 3.0f), random.Range(-40.0f, 40.0f));
            // The shift comes after the position is drawn, so it uses up no random numbers. With
            // spread, the 150 odd-numbered colliders sit around x = 20000, z = -5000 and the
            // others stay around the origin.
            if (spread && i % 2 == 1) at += Vector3(20000.0f, 0, -5000.0f);
            GameObject* parent = nullptr;
            // Every tenth object hangs under an earlier one, so some colliders are carried along
            // by a parent's movement. The list already holds ground, strip and i crowd objects, so
            // an index below i is in range: for i = 9 the choice is among ground, strip and o0 to
            // o6.
            if (i % 10 == 9 && !_objects.empty()) parent = _objects[static_cast<std::size_t>(random.Range(0, i))];
            GameObject& o = Make("o" + std::to_string(i), at, parent);
            o.transform().SetRotation(Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0));
            o.transform().SetLocalScale(Vector3(random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), 1.0f));
            Collider* c = nullptr;
            // The integer Range leaves out its upper end, which the indexing in Step relies on
            // too. So this gives 0, 1 or 2, and default is the capsule case. The capsule's
            // direction likewise stays within the axes 0 to 2.
            switch (random.Range(0, 3)) {
                case 0: {
                    auto& box = o.AddComponent<BoxCollider>();
                    box.size = {random.Range(0.2f, 6.0f), random.Range(0.2f, 3.0f), random.Range(0.2f, 6.0f)};
                    c = &box;
                    break;
                }
                case 1: {
                    auto& sphere = o.AddComponent<SphereCollider>();
                    sphere.radius = random.Range(0.1f, 2.0f);
                    c = &sphere;
                    break;
                }
                default: {
                    auto& capsule = o.AddComponent<CapsuleCollider>();
                    capsule.radius = random.Range(0.1f, 1.0f);
                    capsule.height = random.Range(0.5f, 4.0f);
                    capsule.direction = random.Range(0, 3);
                    c = &capsule;
                    break;
                }
            }
            c->isTrigger = random.Value() < 0.35f;
            if (random.Value() < moverShare) {
                auto& body = o.AddComponent<Rigidbody>();
                // Roughly seven bodies in ten are kinematic and get wandered by Step; the rest are
                // left to their velocity. With the default share that is about 150 bodies, some
                // 105 of them kinematic.
                body.isKinematic = random.Value() < 0.7f;
                body.useGravity = false;
                body.velocity = {random.Range(-8.0f, 8.0f), 0, random.Range(-8.0f, 8.0f)};
                _movers.push_back(&body);
            }
            // Only the crowd is listed here. Ground and strip stay out, so Step never resizes
            // them, flips them or switches them off.
            _colliders.push_back(c);
        }
    }

    /// One frame of one fixed step: kinematic bodies wander, a few colliders switch off or on.
    void Step(RandomGenerator& moves) {
        // Now and then a collider grows or its trigger switch flips, without its transform moving.
        Collider* changed = _colliders[static_cast<std::size_t>(moves.Range(0, static_cast<int>(_colliders.size())))];
        // A sphere costs one more draw than the other shapes. Both arenas stay in step only
        // because the same index gives the same shape in each of them.
        if (auto* sphere = dynamic_cast<SphereCollider*>(changed)) {
            sphere->radius *= moves.Range(0.8f, 1.25f);
        } else {
            changed->isTrigger = !changed->isTrigger;
        }
        // Each kinematic body takes two draws and moves at most 0.6 along x and z in a step. The
        // others take none, so isKinematic must agree between two arenas that are compared.
        for (Rigidbody* body : _movers) {
            if (body->isKinematic)
                body->MovePosition(body->position() + Vector3(moves.Range(-0.6f, 0.6f), 0, moves.Range(-0.6f, 0.6f)));
        }
        for (int k = 0; k < 3; ++k) {
            // The same collider can be drawn twice in one step and end up as it was, so a step
            // leaves one or three colliders switched over. Colliders that were switched off stay
            // in the list and come back when drawn again.
            Collider* c = _colliders[static_cast<std::size_t>(moves.Range(0, static_cast<int>(_colliders.size())))];
            c->SetEnabled(!c->enabled());
        }
        _scene.Step(0.02f);
    }

    // Each TriggerLog keeps a pointer to this member, so an arena must stay where it was built. It
    // is declared before _scene and so outlives it: a callback sent while the scene is torn down
    // would still find a journal to write to.
    Journal journal;
    PhysicsWorld& world() { return _scene.System<PhysicsWorld>(); }

private:
    // The position is set in world space after the parent is attached, so a child lands at the
    // given spot wherever its parent is. Every object gets a log, so a trigger pair can be noted
    // from both sides.
    GameObject& Make(const std::string& name, const Vector3& at, GameObject* parent = nullptr) {
        GameObject& o = _scene.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetPosition(at);
        auto& log = o.AddComponent<TriggerLog>();
        log.journal = &journal;
        log.label = name;
        _objects.push_back(&o);
        return o;
    }

    Scene _scene;
    // These three lists only point at things that live in the scene. They stay valid because the
    // arena never destroys an object or removes a component.
    std::vector<GameObject*> _objects;
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _movers;
};

// Runs a grid arena and an all-pairs arena side by side on equal random moves and compares them
// after each of the 40 steps. The journals are compared as lists, so the order of the callbacks
// must match as well as their content.
TEST(PairSearchTest, GridFindsTheSameCallbacksAsEveryPairAtAnyCellSize) {
    struct Case {
        const char* name;
        float cellSize;
        bool spread;
    };
    // Cells of 0.4 are smaller than many of the shapes, which then cover several cells. Cells of
    // 100 are wider than the whole 80-unit crowd, so nearly everything shares a few.
    const Case cases[] = {{"chosen from the sizes", 0.0f, false},
                          {"tiny cells", 0.4f, false},
                          {"medium cells", 3.0f, false},
                          {"huge cells", 100.0f, false},
                          {"two far crowds, hashed cells", 0.0f, true}};
    for (std::uint64_t seed : {1u, 2u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            RandomArena reference(seed, PhysicsWorld::PairSearch::AllPairs, 0.0f, c.spread);
            RandomArena grid(seed, PhysicsWorld::PairSearch::Grid, c.cellSize, c.spread);
            // Two generators with one seed, not one shared generator: each arena must draw the
            // same numbers for itself.
            RandomGenerator movesA(seed * 31);
            RandomGenerator movesB(seed * 31);
            std::size_t events = 0;
            for (int step = 0; step < 40; ++step) {
                reference.Step(movesA);
                grid.Step(movesB);
                // The assertion ends the test at the first step that differs, since every later
                // step would start from scenes that no longer agree.
                ASSERT_EQ(grid.journal, reference.journal) << "step " << step;
                events += reference.journal.size();
                ASSERT_EQ(grid.world().pairCount(), reference.world().pairCount());
                if (c.spread) {
                    // Proves that this case really reached the hashed cells; without it the case
                    // could quietly repeat the first one.
                    ASSERT_TRUE(grid.world().lastStep().hashedCells);
                }
                reference.journal.clear();
                grid.journal.clear();
            }
            // The scene must be busy enough for the comparison to mean something.
            EXPECT_GT(events, 2000u);
        }
    }
}

TEST(PairSearchTest, WhenFewCollidersChangeTheOthersKeepTheirPairsWithTheSameCallbacks) {
    // Few movers: most steps search only the changed colliders, and must tell exactly what a whole search
    // tells, however the changes come (moves, switches off and on, growing shapes, trigger switches).
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A share of 0.08 gives about 24 bodies among the 300 crowd colliders. The spread flag is
        // spelled out only to reach the last parameter.
        RandomArena reference(seed, PhysicsWorld::PairSearch::AllPairs, 0.0f, false, 0.08f);
        RandomArena kept(seed, PhysicsWorld::PairSearch::Grid, 0.0f, false, 0.08f);
        RandomGenerator movesA(seed * 17);
        RandomGenerator movesB(seed * 17);
        int keptSteps = 0;
        std::size_t events = 0;
        for (int step = 0; step < 60; ++step) {
            reference.Step(movesA);
            kept.Step(movesB);
            ASSERT_EQ(kept.journal, reference.journal) << "step " << step;
            ASSERT_EQ(kept.world().pairCount(), reference.world().pairCount());
            keptSteps += kept.world().lastStep().keptPairs ? 1 : 0;
            events += reference.journal.size();
            reference.journal.clear();
            kept.journal.clear();
        }
        // At least 51 of the 60 steps must have kept pairs, which leaves room for up to nine whole
        // searches, such as the first step's.
        EXPECT_GT(keptSteps, 50);
        EXPECT_GT(events, 1000u);
        // Looks at the last step alone: fewer than 30 shapes placed, out of 302 colliders in the
        // scene.
        EXPECT_LT(kept.world().lastStep().placed, 30u) << "unmoved shapes are not placed again";
    }
}

TEST(PairSearchTest, GridLooksAtFarFewerPairsThanThereAre) {
    Scene scene("crowd");
    RegisterPhysicsComponents();
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    RandomGenerator random(3);
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        GameObject& o = scene.CreateObject("o");
        o.transform().SetPosition({random.Range(-100.0f, 100.0f), 0, random.Range(-100.0f, 100.0f)});
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.radius = 0.5f;
        sphere.isTrigger = i % 7 == 0;
        o.AddComponent<Rigidbody>().isKinematic = true;
    }
    // Simulate is called on the world directly, so exactly one physics step runs and lastStep
    // describes that one.
    world.Simulate(0.02f);
    // 2000 * 1999 / 2 = 1,999,000 pairs, so the grid may examine fewer than 19,990 of them.
    const std::size_t allPairs = std::size_t{kCount} * (kCount - 1) / 2;
    EXPECT_LT(world.lastStep().examined, allPairs / 100);
    EXPECT_GT(world.lastStep().pairs, 0u);
    world.SetPairSearch(PhysicsWorld::PairSearch::AllPairs);
    // Must be read before the next Simulate, which replaces the figures of the last step.
    const std::size_t pairsByGrid = world.lastStep().pairs;
    world.Simulate(0.02f);
    EXPECT_EQ(world.lastStep().examined, allPairs);
    EXPECT_EQ(world.lastStep().pairs, pairsByGrid);
    // Nothing moved between the two steps, so each pair the grid found must be a stay now.
    // Changing the search must not make known pairs enter again.
    EXPECT_EQ(world.lastStep().stays, pairsByGrid);
}

TEST(PairSearchTest, FarAwayAndNegativeCoordinatesPairLikeAnyOther) {
    Scene scene("far");
    RegisterPhysicsComponents();
    Journal journal;
    struct Spot {
        Vector3 at;
    };
    // The first spot sits just below zero on every axis, so its pair lies across the origin. The
    // others test large coordinates of both signs.
    const Spot spots[] = {{{-0.01f, -0.01f, -0.01f}}, {{-1e5f, 3, -2e5f}}, {{7e5f, -5e5f, 1e5f}}, {{-3.5f, 0, 12}}};
    int n = 0;
    for (const Spot& s : spots) {
        const std::string id = std::to_string(n++);
        GameObject& area = scene.CreateObject("area" + id);
        area.transform().SetPosition(s.at);
        area.AddComponent<BoxCollider>().isTrigger = true;
        GameObject& hero = scene.CreateObject("hero" + id);
        // Near 7e5 a float moves in steps of 0.0625, so the 0.7 there becomes 0.6875. The offset
        // is coarse enough to survive that rounding.
        hero.transform().SetPosition(s.at + Vector3(0.7f, 0.7f, 0.7f));
        hero.AddComponent<SphereCollider>().radius = 0.5f;
        hero.AddComponent<Rigidbody>().isKinematic = true;
        auto& log = hero.AddComponent<TriggerLog>();
        log.journal = &journal;
        log.label = "hero" + id;
    }
    scene.Step(0.02f);
    // Only the heroes carry a log, so each pair shows up once. The exact list also proves that no
    // hero met another spot's area.
    EXPECT_THAT(journal, ::testing::ElementsAre("hero0.Enter(area0)", "hero1.Enter(area1)", "hero2.Enter(area2)",
                                                "hero3.Enter(area3)"));
}

TEST(PairSearchTest, ColliderWithABrokenTransformTakesNoPart) {
    Scene scene("broken");
    RegisterPhysicsComponents();
    Journal journal;
    GameObject& area = scene.CreateObject("area");
    area.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& hero = scene.CreateObject("hero");
    // With 0 in place of NAN the sphere would sit in the middle of the area and enter it, so an
    // empty journal is due to the broken position alone.
    hero.transform().SetPosition({NAN, 0, 0});
    hero.AddComponent<SphereCollider>();
    hero.AddComponent<Rigidbody>().isKinematic = true;
    auto& log = hero.AddComponent<TriggerLog>();
    log.journal = &journal;
    log.label = "hero";
    scene.Step(0.02f);
    EXPECT_THAT(journal, IsEmpty());
    // Nor does it disturb queries.
    RaycastHit hit;
    // The broken sphere is still in the scene, and the ray must pass over it and report the area,
    // though that is a trigger.
    ASSERT_TRUE(scene.System<PhysicsWorld>().Raycast({-5, 0, 0}, {1, 0, 0}, 10.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "area");
}

}  // namespace
}  // namespace ik::test
