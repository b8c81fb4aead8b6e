// Rigid-body motion at the fixed step: velocity, gravity, forces, freezes and kinematic bodies.
#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace ik::test {
namespace {

using RigidbodyTest = PhysicsTest;

// Sets rigid bodies going and compares their positions, rotations and velocities with values
// worked out by hand. The tests build objects through the fixture, attach a body whose second
// argument makes it kinematic (true) or dynamic (false), set its fields and then call Step with a
// number of fixed steps. The expected numbers rest on a step of 0.02 s, so 50 steps are one
// second. The last test takes no step, since it only asks colliders which body they belong to.
constexpr float kTolerance = 1e-4f;

// Each axis is its own EXPECT, so one failure does not hide the others. The tolerance is absolute;
// callers that add up many steps pass 1e-3 because rounding in float grows with each step.
void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = kTolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The order of integration shows in the result: after 50 steps the drop is 9.81 * 0.0004 * 1275 =
// 5.003, while the exact curve gives 4.905. Moving with the old velocity would fail at the first
// step. The test needs world gravity to be 9.81 downwards when it starts.
TEST_F(RigidbodyTest, GravityAcceleratesABodyStepByStep) {
    GameObject& o = Object("ball", {0, 100, 0});
    Rigidbody& body = Body(o, false);
    body.useGravity = true;
    const float g = 9.81f;
    for (int n = 1; n <= 50; ++n) {
        Step();
        // Velocity first, then position with the new velocity: after n steps v = -g n dt and the drop is
        // g dt^2 (1 + 2 + ... + n).
        const float v = -g * kStep * static_cast<float>(n);
        const float drop = g * kStep * kStep * static_cast<float>(n * (n + 1) / 2);
        // ASSERT stops at the first wrong step, because each later step builds on it.
        ASSERT_NEAR(body.velocity.y, v, 1e-3f) << n;
        ASSERT_NEAR(o.transform().position().y, 100.0f - drop, 1e-3f) << n;
    }
}

TEST_F(RigidbodyTest, WithoutGravityABodyKeepsItsVelocity) {
    GameObject& o = Object("bullet", {1, 2, 3});
    Rigidbody& body = Body(o, false);
    // Half a second at (10, 0, -5) adds (5, 0, -2.5) to the start (1, 2, 3). useGravity is not set
    // here, so y stays 2 only if a body starts without gravity.
    body.velocity = {10, 0, -5};
    Step(25);  // half a second
    ExpectNear(o.transform().position(), {6, 2, 0.5f}, 1e-3f);
    ExpectNear(body.velocity, {10, 0, -5});
}

TEST_F(RigidbodyTest, GravityOfTheWorldCanBeChanged) {
    GameObject& o = Object("ball", {0, 0, 0});
    Rigidbody& body = Body(o, false);
    body.useGravity = true;
    // The new gravity is set after the body was made, and the next step must already use it: 2 *
    // 0.02 = 0.04 along z.
    Physics::SetGravity({0, 0, 2});
    EXPECT_TRUE(Approximately(Physics::gravity(), {0, 0, 2}));
    Step();
    ExpectNear(body.velocity, {0, 0, 2 * kStep});
}

TEST_F(RigidbodyTest, KinematicBodiesMoveOnlyWhereTheyArePut) {
    GameObject& o = Object("enemy", {0, 0, 0});
    Rigidbody& body = Body(o, true);
    body.useGravity = true;
    // The velocity is kept as written but does not move the body; if it did, five steps would
    // carry it 0.5 along x.
    body.velocity = {5, 0, 0};
    // One mode acts at once and the other during the step, so both ways a force could reach a
    // kinematic body are tried.
    body.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    body.AddForce({0, 100, 0}, ForceMode::Force);
    Step(5);
    ExpectNear(o.transform().position(), {0, 0, 0});
    ExpectNear(body.velocity, {5, 0, 0});
    body.MovePosition({3, 4, 5});
    body.MoveRotation(Euler(0, 90, 0));
    ExpectNear(o.transform().position(), {0, 0, 0});  // not before the step
    Step();
    ExpectNear(o.transform().position(), {3, 4, 5});
    EXPECT_TRUE(Approximately(o.transform().rotation(), Euler(0, 90, 0)));
    ExpectNear(body.position(), {3, 4, 5});
}

// The modes differ in two choices, whether mass divides the force and whether the step scales it.
// Impulse gives 4 / 2 = 2 at once, Force 4 / 2 * 0.02 = 0.04 and Acceleration 4 * 0.02 = 0.08, the
// last two only when the step runs.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        Vector3 velocityAtOnce;     // right after AddForce
        Vector3 velocityAfterStep;  // after one fixed step
    };
    // Mass 2, force (4, 0, 0).
    const Case cases[] = {
        {ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}},
        {ForceMode::Impulse, {2, 0, 0}, {2, 0, 0}},
        {ForceMode::Force, {0, 0, 0}, {4.0f / 2.0f * kStep, 0, 0}},
        {ForceMode::Acceleration, {0, 0, 0}, {4.0f * kStep, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& o = Object("thrown", {0, 0, 0});
        Rigidbody& body = Body(o, false);
        // Mass has to be set before AddForce, since Impulse divides by it at once.
        body.mass = 2.0f;
        body.AddForce({4, 0, 0}, c.mode);
        ExpectNear(body.velocity, c.velocityAtOnce);
        Step();
        ExpectNear(body.velocity, c.velocityAfterStep);
        ExpectNear(o.transform().position(), c.velocityAfterStep * kStep);
        // A force lasts one step only.
        Step();
        // A force still held from the first step would double the velocity here, to 0.08 for
        // Force.
        ExpectNear(body.velocity, c.velocityAfterStep);
        scene.DestroyImmediate(&o);
    }
}

TEST_F(RigidbodyTest, FrozenAxesNeitherMoveNorKeepVelocity) {
    struct Case {
        const char* name;
        RigidbodyConstraints constraints;
        Vector3 moves;  // 1 where the position changes
    };
    const Case cases[] = {
        {"none", RigidbodyConstraints::None, {1, 1, 1}},
        {"x", RigidbodyConstraints::FreezePositionX, {0, 1, 1}},
        {"y", RigidbodyConstraints::FreezePositionY, {1, 0, 1}},
        {"x and z", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, {0, 1, 0}},
        {"all positions", RigidbodyConstraints::FreezePosition, {0, 0, 0}},
        {"rotations only", RigidbodyConstraints::FreezeRotation, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = Object("body", {0, 0, 0});
        Rigidbody& body = Body(o, false);
        body.useGravity = true;
        body.constraints = c.constraints;
        body.velocity = {1, 1, 1};
        Step(10);
        const Vector3 p = o.transform().position();
        for (int axis = 0; axis < 3; ++axis) {
            // Zero is compared exactly, so a frozen axis may not drift at all. The free y axis
            // gets 0.2 from its start velocity and -0.216 from gravity in ten steps, which leaves
            // it close to zero but not on it.
            EXPECT_EQ(p[axis] != 0.0f, c.moves[axis] != 0.0f) << axis;
            EXPECT_EQ(body.velocity[axis] != 0.0f, c.moves[axis] != 0.0f) << axis;
        }
        scene.DestroyImmediate(&o);
    }
}

TEST_F(RigidbodyTest, AngularVelocityTurnsUnlessFrozen) {
    GameObject& spinner = Object("spinner", {0, 0, 0});
    Rigidbody& body = Body(spinner, false);
    body.angularVelocity = {0, 90, 0};  // degrees per second about +Y
    Step(50);                           // one second
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 90.0f, 0.01f);

    GameObject& frozen = Object("frozen", {0, 0, 0});
    Rigidbody& still = Body(frozen, false);
    still.constraints = RigidbodyConstraints::FreezeRotationY;
    still.angularVelocity = {0, 90, 0};
    Step(10);
    EXPECT_TRUE(Approximately(frozen.transform().rotation(), QuaternionIdentity()));
    EXPECT_EQ(still.angularVelocity, Vector3(0.0f));
}

TEST_F(RigidbodyTest, ABodyUnderAMovedParentMovesInWorldSpace) {
    GameObject& parent = Object("parent", {10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = Object("child", {0, 0, 0}, &parent.transform());
    // The child starts at world x = 10 and gains 1 in one second. The parent's scale of 2 turns
    // that into 0.5 locally; a velocity taken in local space would end at 12 instead.
    Rigidbody& body = Body(child, false);
    body.velocity = {1, 0, 0};
    Step(50);
    ExpectNear(child.transform().position(), {11, 0, 0}, 1e-3f);
    ExpectNear(child.transform().localPosition(), {0.5f, 0, 0}, 1e-3f);
}

TEST_F(RigidbodyTest, DisabledOrInactiveBodiesDoNotMove) {
    GameObject& a = Object("a", {0, 0, 0});
    Rigidbody& ba = Body(a, false);
    ba.velocity = {1, 0, 0};
    GameObject& b = Object("b", {0, 0, 0});
    Rigidbody& bb = Body(b, false);
    bb.velocity = {1, 0, 0};
    ba.SetEnabled(false);
    b.SetActive(false);
    Step(5);
    EXPECT_EQ(a.transform().position(), Vector3(0.0f));
    EXPECT_EQ(b.transform().position(), Vector3(0.0f));
    EXPECT_EQ(world().bodyCount(), 0u);
    // The velocity set before switching off is still there, so the body moves again without being
    // given a new one.
    ba.SetEnabled(true);
    Step();
    EXPECT_GT(a.transform().position().x, 0.0f);
    EXPECT_EQ(world().bodyCount(), 1u);
}

TEST_F(RigidbodyTest, AttachedBodyIsOnTheObjectOrTheNearestAncestor) {
    GameObject& root = Object("root", {0, 0, 0});
    Rigidbody& rootBody = Body(root);
    GameObject& arm = Object("arm", {0, 0, 0}, &root.transform());
    GameObject& hand = Object("hand", {0, 0, 0}, &arm.transform());
    Collider& handCollider = Sphere(hand, 0.1f);
    Collider& rootCollider = Sphere(root, 0.5f);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rootBody);
    EXPECT_EQ(rootCollider.attachedRigidbody(), &rootBody);
    Rigidbody& armBody = Body(arm);
    EXPECT_EQ(handCollider.attachedRigidbody(), &armBody);
    // A disabled body is passed over and the search goes on upwards, here from the arm to the
    // root. The answer changes at once, with no step between.
    armBody.SetEnabled(false);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rootBody);
    hand.transform().SetParent(nullptr);
    EXPECT_EQ(handCollider.attachedRigidbody(), nullptr);
    rootBody.SetEnabled(false);
    EXPECT_EQ(rootCollider.attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace ik::test
