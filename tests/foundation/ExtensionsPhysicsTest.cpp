/*
 * Checks the throw, constraint-lock and pointer-picking helpers against running physics. Throws
 * are flown step by step and compared by apex and landing point, locks are compared as constraint
 * flags, and picks are compared with points worked out from the camera ray. The throw and lock
 * tests share a fixture with a very fine time step. The pointer tests have their own, which sets
 * up the process-wide input and screen state before each test and resets it afterwards.
 */
#include "foundation/ExtensionsPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

namespace ext = Extensions;

class ExtensionsPhysicsTest : public ::testing::Test {
protected:
    // Kept tiny so that stepping errors stay inside the 0.01 and 0.02 tolerances: a throw 3 high
    // leaves at about 7.7 units a second, which is less than 0.004 a step.
    static constexpr float kStep = 0.0005f;

    void SetUp() override {
        RegisterPhysicsComponents();
        scene.MakeActive();
        // The fixed step matches the length passed to Step in Fly, so positions are sampled as
        // finely as the physics moves.
        scene.time().fixedDeltaTime = kStep;
    }

    // The starting values make a failed flight visible: any height beats -INFINITY, and a landing
    // left at NAN fails every EXPECT_NEAR, so a body that never comes down cannot pass.
    struct Flight {
        float apex = -INFINITY;
        Vector3 landing{NAN};
    };
    // Runs the physics until the body falls through `height` on its way down.
    Flight Fly(Rigidbody& body, float height) {
        Flight f;
        // At most 20000 steps of 0.0005 s, or 10 s of flight, so a body that never falls through
        // the height ends the loop.
        for (int i = 0; i < 20000; ++i) {
            const Vector3 before = body.transform().position();
            scene.Step(kStep);
            const Vector3 after = body.transform().position();
            f.apex = std::max(f.apex, after.y);
            // The downward check matters because a level throw starts at the height itself and an
            // upward one starts below it; without it the flight would end on the first steps.
            if (body.velocity.y < 0.0f && after.y <= height) {
                // Interpolates between the two samples around the crossing. Falling from 1.002 to
                // 0.998 past height 1 gives a share of 0.5, so the landing is halfway between
                // them.
                const float share = (before.y - height) / (before.y - after.y);
                f.landing = before + (after - before) * share;
                return f;
            }
        }
        return f;
    }

    Scene scene;
};

TEST_F(ExtensionsPhysicsTest, ThrowsPeakAtTheirHeightAndComeDownOnTheTarget) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 target;
        float maxHeight;
        bool sideways;
    };
    // The peak is measured from the start, not from the target: "2D down" starts at 4 with a
    // height of 1, peaks at 5 and then falls 4 to its target at 1. "3D up" peaks at 3 and comes
    // down on 1.5.
    const Case cases[] = {
        {"2D level", {0, 0, 0}, {3, 0, 8}, 2.0f, false},
        {"2D down", {1, 4, -2}, {1, 1, -9}, 1.0f, false},
        {"3D level", {0, 0, 0}, {3, 0, 8}, 2.0f, true},
        {"3D up", {-2, 0, 1}, {4, 1.5f, -3}, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = scene.CreateObject(c.name);
        o.transform().SetPosition(c.start);
        Rigidbody& body = o.AddComponent<Rigidbody>();
        if (c.sideways) {
            ext::Throw3D(o.transform(), c.target, c.maxHeight);
        } else {
            ext::Throw2D(o.transform(), c.target, c.maxHeight);
        }
        // Compared before any step, while gravity has not yet changed the velocity. The body
        // started at rest, so the throw is all it has.
        EXPECT_EQ(body.velocity, ext::ThrowVelocity(c.start, c.target, c.maxHeight, c.sideways));
        const Flight f = Fly(body, c.target.y);
        EXPECT_NEAR(f.apex, c.start.y + c.maxHeight, 0.01f);
        // A throw in the vertical plane keeps its X; the sideways throw reaches the target's.
        const Vector3 expected{c.sideways ? c.target.x : c.start.x, c.target.y, c.target.z};
        EXPECT_NEAR(f.landing.x, expected.x, 0.02f);
        EXPECT_NEAR(f.landing.y, expected.y, 0.02f);
        EXPECT_NEAR(f.landing.z, expected.z, 0.02f);
        // Removed at once, so no body from an earlier case goes on falling while the next one is
        // flown.
        scene.DestroyImmediate(&o);
    }
}

TEST_F(ExtensionsPhysicsTest, ThrowsChangeTheVelocityAtOnceAndNeedABody) {
    GameObject& o = scene.CreateObject("o");
    o.transform().SetPosition({0, 2, 0});
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.velocity = {1, 1, 1};
    // Has no Rigidbody, so it serves first as the origin of a throw for another body and later as
    // the object that cannot be thrown.
    GameObject& thrower = scene.CreateObject("thrower");
    thrower.transform().SetPosition({0, 0, 0});
    // Throw measures from the transform it is given and pushes the body it is given.
    ext::Throw(thrower.transform(), body, {0, 0, 4}, 1.0f);
    // Worked out from the thrower at y = 0, not from the body at y = 2. The sum with (1, 1, 1)
    // shows that a throw adds to the velocity the body already has.
    const Vector3 v = ext::ThrowVelocity({0, 0, 0}, {0, 0, 4}, 1.0f, false);
    EXPECT_EQ(body.velocity, Vector3(1, 1, 1) + v);
    // The upward speed that peaks at height h is sqrt(2 * g * h), here sqrt(2 * 9.81 * 1), about
    // 4.43.
    EXPECT_FLOAT_EQ(v.y, std::sqrt(19.62f));
    // The rise takes sqrt(2 / 9.81), about 0.45 s, and on level ground the fall takes as long, so
    // the 4 units are covered in about 0.9 s.
    EXPECT_FLOAT_EQ(v.z, 4.0f / (2.0f * std::sqrt(2.0f / 9.81f)));
    // Without a body nothing moves and nothing fails.
    ext::Throw2D(thrower.transform(), {0, 0, 4}, 1.0f);
    ext::Throw3D(thrower.transform(), {0, 0, 4}, 1.0f);
    scene.Step(kStep);
    EXPECT_EQ(thrower.transform().position(), Vector3(0, 0, 0));
}

TEST_F(ExtensionsPhysicsTest, LocksFreezeWholeGroupsWhateverTheFlags) {
    using Op = void (*)(Rigidbody&);
    struct Case {
        const char* name;
        Op op;
        RigidbodyConstraints before;
        RigidbodyConstraints after;
    };
    // The boolean arguments make no difference: LockRotation with three false values still freezes
    // all of the rotation. The cases that begin with a constraint of the other group expect it to
    // survive, so a lock adds flags instead of replacing them.
    const Case cases[] = {
        {"LockRotation(x, y, z)", [](Rigidbody& b) { ext::LockRotation(b, false, false, false); },
         RigidbodyConstraints::None, RigidbodyConstraints::FreezeRotation},
        {"LockRotation(flag)", [](Rigidbody& b) { ext::LockRotation(b, false); }, RigidbodyConstraints::FreezePositionY,
         RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY},
        {"LockPosition(x, y, z)", [](Rigidbody& b) { ext::LockPosition(b, true, false, true); },
         RigidbodyConstraints::None, RigidbodyConstraints::FreezePosition},
        {"LockPosition(flag)", [](Rigidbody& b) { ext::LockPosition(b, true); }, RigidbodyConstraints::FreezeRotationX,
         RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX},
        {"Lock(false)", [](Rigidbody& b) { ext::Lock(b, false); }, RigidbodyConstraints::None,
         RigidbodyConstraints::FreezeAll},
    };
    GameObject& o = scene.CreateObject("o");
    Rigidbody& body = o.AddComponent<Rigidbody>();
    for (const Case& c : cases) {
        // One body serves all cases, so its constraints are set afresh each time; otherwise the
        // flags of one case would leak into the next.
        body.constraints = c.before;
        c.op(body);
        EXPECT_EQ(body.constraints, c.after) << c.name;
    }
}

class ExtensionsMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        scene.MakeActive();
        Input::Reset();
        // Puts the middle of the screen at (500, 1000), the pointer position used for rays
        // straight ahead of the camera.
        Screen::SetSize(1000, 2000);
        GameObject& o = scene.CreateObject("camera");
        camera = &o.AddComponent<Camera>();
    }
    // Input and Screen are static, so their state would otherwise reach tests that run later in
    // the same process.
    void TearDown() override {
        Input::Reset();
        Screen::Reset();
    }
    BoxCollider& Box(const char* name, const Vector3& center, const Vector3& size, int layer = 0) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(center);
        o.SetLayer(layer);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // Opens a new input frame before placing the pointer, then asks for the world point under it.
    // A result of vec3::zero is what the tests expect for a miss.
    Vector3 PointUnder(const Vector2& screen, int32_t mask) {
        Input::NewFrame();
        Input::SetMousePosition(screen);
        return ext::MousePosition(*camera, mask);
    }

    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(ExtensionsMouseTest, FindsThePointUnderThePointerOnTheMaskedLayers) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 3);  // reaches z = 10
    camera->transform().SetPosition({0, 10, -10});
    camera->transform().SetRotation(Euler(45, 0, 0));  // looking down at the origin
    scene.Step(0.02f);
    struct Case {
        const char* name;
        Vector2 screen;
        int32_t mask;
        bool hits;
    };
    // The ground is on layer 3, so 1 << 3 selects it alone, its complement selects everything
    // else, and -1 has every bit set. Screen y grows upward, which makes 2000 the top edge.
    const Case cases[] = {
        {"centre, ground's layer", {500, 1000}, 1 << 3, true},
        {"centre, every layer", {500, 1000}, -1, true},
        {"centre, other layers", {500, 1000}, ~(1 << 3), false},
        {"lower left", {100, 300}, 1 << 3, true},
        {"top of the screen looks over the ground's edge", {500, 2000}, -1, false},
    };
    for (const Case& c : cases) {
        const Vector3 p = PointUnder(c.screen, c.mask);
        if (!c.hits) {
            EXPECT_EQ(p, vec3::zero) << c.name;
            continue;
        }
        const Ray ray = camera->ScreenPointToRay(c.screen);
        // Solves origin.y + along * direction.y = 0, as the ground's top lies at y = 0. A ray from
        // height 10 with direction.y of -0.707 meets it after about 14.1 units.
        const float along = -ray.origin.y / ray.direction.y;  // where the ray meets the ground's top
        const Vector3 expected = ray.GetPoint(along);
        EXPECT_NEAR(p.x, expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(p.z, expected.z, 1e-3f) << c.name;
    }
}

TEST_F(ExtensionsMouseTest, LooksNoFurtherThanFiveHundredUnits) {
    struct Case {
        float wallZ;
        bool hits;
    };
    // 499 and 502 lie close on either side of the limit.
    for (const Case& c : {Case{100, true}, Case{499, true}, Case{502, false}, Case{800, false}}) {
        // Each case gets its own active scene, so walls from other cases cannot stand in the way.
        // The screen size still comes from the fixture.
        Scene inner;
        inner.MakeActive();
        GameObject& eye = inner.CreateObject("camera");
        Camera& cam = eye.AddComponent<Camera>();
        GameObject& wall = inner.CreateObject("wall");
        // The wall is 1 thick, so moving its centre back by 0.5 puts its near face exactly at
        // wallZ, the depth a hit must report.
        wall.transform().SetPosition({0, 0, c.wallZ + 0.5f});
        wall.AddComponent<BoxCollider>().size = {50, 50, 1};
        inner.Step(0.02f);
        Input::NewFrame();
        Input::SetMousePosition({500, 1000});
        const Vector3 p = ext::MousePosition(cam, -1);
        if (c.hits) {
            EXPECT_NEAR(p.z, c.wallZ, 1e-3f) << c.wallZ;
        } else {
            EXPECT_EQ(p, vec3::zero) << c.wallZ;
        }
    }
}

}  // namespace
}  // namespace ik
