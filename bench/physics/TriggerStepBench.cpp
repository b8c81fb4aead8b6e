// One fixed step of trigger work: kinematic bodies with sphere or capsule colliders move, the pairs with
// static box triggers are found, and an empty callback hears of each one.
//
//   BM_TriggerStep/ironkeep/<bodies>  the engine's world with its grid pair search
//   BM_TriggerStep/allpairs/<bodies>  the same world testing every pair
//   BM_TriggerStep/bullet/<bodies>    the same scene in Bullet's dynamic-tree broad phase and pair cache
//
// 2000 bodies with 300 triggers in a 200 x 200 area, and a level-sized 60 bodies with 80 triggers in 60 x 60.
// The Bullet row does less than the engine's: its pairs are box overlaps only (no exact shape test), with
// enters and leaves from the pair cache's callbacks and a stay for every cached pair whose boxes overlap.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 20;

struct Layout {
    int bodies;
    int triggers;
    float side;  // the area is side x side, centred on the origin
};

struct Mover {
    ik::Vector3 position;
    ik::Vector3 velocity;
    bool capsule;  // else a sphere
};

struct TriggerBox {
    ik::Vector3 position;
    ik::Vector3 size;
    float yaw;
};

constexpr float kSphereRadius = 0.5f;
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;

/// The same scene for every row.
struct Arena {
    explicit Arena(const Layout& layout) : half(layout.side * 0.5f) {
        ik::RandomGenerator random(2024);
        for (int i = 0; i < layout.triggers; ++i) {
            triggers.push_back({{random.Range(-half, half), 1.0f, random.Range(-half, half)},
                                {random.Range(2.0f, 8.0f), random.Range(2.0f, 4.0f), random.Range(2.0f, 8.0f)},
                                random.Range(0.0f, 360.0f)});
        }
        for (int i = 0; i < layout.bodies; ++i) {
            const float angle = random.Range(0.0f, 360.0f) * ik::kDeg2Rad;
            const float speed = random.Range(1.0f, 5.0f);
            movers.push_back({{random.Range(-half, half), 1.0f, random.Range(-half, half)},
                              {std::cos(angle) * speed, 0.0f, std::sin(angle) * speed},
                              i % 2 == 1});
        }
    }
    /// Moves every body one step, bouncing off the area's edges.
    void Advance() {
        for (Mover& m : movers) {
            m.position += m.velocity * kStep;
            for (int axis : {0, 2}) {
                if (m.position[axis] < -half || m.position[axis] > half) {
                    m.velocity[axis] = -m.velocity[axis];
                    m.position[axis] = std::clamp(m.position[axis], -half, half);
                }
            }
        }
    }
    float half;
    std::vector<Mover> movers;
    std::vector<TriggerBox> triggers;
};

/// Hears of every pair and does nothing with it.
class Listener final : public ik::Component {
public:
    void OnTriggerEnter(ik::Collider&) override {}
    void OnTriggerStay(ik::Collider&) override {}
    void OnTriggerExit(ik::Collider&) override {}
};

void RunEngine(benchmark::State& state, const Layout& layout, ik::PhysicsWorld::PairSearch search) {
    Arena arena(layout);
    ik::Scene scene("bench");
    ik::PhysicsWorld& world = scene.System<ik::PhysicsWorld>();
    world.SetPairSearch(search);
    for (const TriggerBox& t : arena.triggers) {
        ik::GameObject& o = scene.CreateObject("trigger");
        o.transform().SetPosition(t.position);
        o.transform().SetRotation(ik::Euler(0, t.yaw, 0));
        auto& box = o.AddComponent<ik::BoxCollider>();
        box.size = t.size;
        box.isTrigger = true;
        o.AddComponent<Listener>();
    }
    std::vector<ik::Rigidbody*> bodies;
    for (const Mover& m : arena.movers) {
        ik::GameObject& o = scene.CreateObject("body");
        o.transform().SetPosition(m.position);
        if (m.capsule) {
            auto& capsule = o.AddComponent<ik::CapsuleCollider>();
            capsule.radius = kCapsuleRadius;
            capsule.height = kCapsuleHeight;
        } else {
            o.AddComponent<ik::SphereCollider>().radius = kSphereRadius;
        }
        auto& body = o.AddComponent<ik::Rigidbody>();
        body.isKinematic = true;
        o.AddComponent<Listener>();
        bodies.push_back(&body);
    }
    auto step = [&] {
        arena.Advance();
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->MovePosition(arena.movers[i].position);
        world.Simulate(kStep);
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    std::size_t pairs = 0;
    for (auto _ : state) {
        step();
        pairs += world.lastStep().pairs;
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
    const ik::PhysicsWorld::StepStats& last = world.lastStep();
    state.counters["examined"] = static_cast<double>(last.examined);
    state.counters["cell"] = last.cellSize;
    state.counters["entries"] = static_cast<double>(last.entries);
    state.counters["cells"] = static_cast<double>(last.cells);
}

/// Bullet's side: a listener per proxy, called from the pair cache's add and remove callbacks and for stays.
class BulletListener {
public:
    virtual ~BulletListener() = default;
    virtual void Enter(BulletListener&) {}
    virtual void Stay(BulletListener&) {}
    virtual void Exit(BulletListener&) {}
};

class PairCallbacks final : public btOverlappingPairCallback {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        auto* la = static_cast<BulletListener*>(a->m_clientObject);
        auto* lb = static_cast<BulletListener*>(b->m_clientObject);
        la->Enter(*lb);
        lb->Enter(*la);
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
        auto* la = static_cast<BulletListener*>(a->m_clientObject);
        auto* lb = static_cast<BulletListener*>(b->m_clientObject);
        la->Exit(*lb);
        lb->Exit(*la);
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

btVector3 ToBullet(const ik::Vector3& v) { return {v.x, v.y, v.z}; }

void RunBullet(benchmark::State& state, const Layout& layout) {
    Arena arena(layout);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    PairCallbacks callbacks;
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&callbacks);
    // Bodies pair only with triggers, as in the engine (static triggers have no body to pair with each
    // other).
    constexpr int kBodyGroup = 1;
    constexpr int kTriggerGroup = 2;
    std::vector<BulletListener> listeners(arena.triggers.size() + arena.movers.size());
    std::size_t next = 0;
    std::vector<btBroadphaseProxy*> statics;
    for (const TriggerBox& t : arena.triggers) {
        const ik::Bounds b = ik::WorldShape::Box(t.position, ik::Euler(0, t.yaw, 0), t.size * 0.5f).ComputeBounds();
        statics.push_back(broadphase.createProxy(ToBullet(b.min), ToBullet(b.max), BOX_SHAPE_PROXYTYPE,
                                                 &listeners[next++], kTriggerGroup, kBodyGroup, &dispatcher));
    }
    auto boundsOf = [](const Mover& m) {
        const ik::Vector3 e =
            m.capsule ? ik::Vector3(kCapsuleRadius, kCapsuleHeight * 0.5f, kCapsuleRadius) : ik::Vector3(kSphereRadius);
        return ik::Bounds::FromCenterExtents(m.position, e);
    };
    std::vector<btBroadphaseProxy*> proxies;
    for (const Mover& m : arena.movers) {
        const ik::Bounds b = boundsOf(m);
        proxies.push_back(broadphase.createProxy(ToBullet(b.min), ToBullet(b.max),
                                                 m.capsule ? CAPSULE_SHAPE_PROXYTYPE : SPHERE_SHAPE_PROXYTYPE,
                                                 &listeners[next++], kBodyGroup, kTriggerGroup, &dispatcher));
    }
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    std::size_t pairs = 0;
    auto step = [&] {
        arena.Advance();
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            const ik::Bounds b = boundsOf(arena.movers[i]);
            broadphase.setAabb(proxies[i], ToBullet(b.min), ToBullet(b.max), &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
        btBroadphasePairArray& array = cache->getOverlappingPairArray();
        std::size_t overlapping = 0;
        for (int i = 0; i < array.size(); ++i) {
            btBroadphaseProxy* a = array[i].m_pProxy0;
            btBroadphaseProxy* b = array[i].m_pProxy1;
            // The cache drops pairs that came apart a few at a time: skip those.
            if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
            auto* la = static_cast<BulletListener*>(a->m_clientObject);
            auto* lb = static_cast<BulletListener*>(b->m_clientObject);
            la->Stay(*lb);
            lb->Stay(*la);
            ++overlapping;
        }
        return overlapping;
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    for (auto _ : state) pairs += step();
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
    for (btBroadphaseProxy* p : statics) broadphase.destroyProxy(p, &dispatcher);
}

[[maybe_unused]] const bool kRegistered = [] {
    const Layout layouts[] = {{2000, 300, 200.0f}, {60, 80, 60.0f}};
    for (const Layout& layout : layouts) {
        const std::string suffix = "/" + std::to_string(layout.bodies);
        benchmark::RegisterBenchmark(("BM_TriggerStep/ironkeep" + suffix).c_str(), [layout](benchmark::State& s) {
            RunEngine(s, layout, ik::PhysicsWorld::PairSearch::Grid);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_TriggerStep/bullet" + suffix).c_str(), [layout](benchmark::State& s) {
            RunBullet(s, layout);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_TriggerStep/allpairs" + suffix).c_str(), [layout](benchmark::State& s) {
            RunEngine(s, layout, ik::PhysicsWorld::PairSearch::AllPairs);
        })->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
