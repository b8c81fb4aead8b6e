/*
 * Pins down the conventions of the maths helpers with small worked values: angles in degrees, a
 * left-handed frame with +Z forward, and Euler angles applied Z, then X, then Y. Rotations are
 * mostly judged by where they send a known axis or with Approximately, since one rotation can be
 * written as different angles or as a negated quaternion. The later tests cover scalar helpers,
 * interpolation and damping, including their clamping and degenerate input.
 */
#include <gtest/gtest.h>

#include "engine/core/Maths.h"

namespace ik {
namespace {

// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathsTest, PositiveYawTurnsForwardTowardsRight) {
    struct Case {
        float yaw;
        Vector3 facing;
    };
    // A yaw turns forward into (sin yaw, 0, cos yaw): 90 gives +X, and 225 gives -0.7071 on both X
    // and Z.
    const Case cases[] = {
        {0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {270, {-1, 0, 0}}, {225, {-0.70710678f, 0, -0.70710678f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        ExpectNear(Euler(0, c.yaw, 0) * vec3::forward, c.facing);
    }
}

TEST(MathsTest, EulerAppliesZThenXThenY) {
    Quaternion q = Euler(30, 60, 45);
    // In a quaternion product the rightmost factor acts on the vector first, so the Z turn stands
    // last here.
    Quaternion composed = Euler(0, 60, 0) * Euler(30, 0, 0) * Euler(0, 0, 45);
    EXPECT_TRUE(Approximately(q, composed));
    // Z first: a roll of 90 sends +X to +Y; then a pitch of 90 about X sends +Y to +Z.
    ExpectNear(Euler(90, 0, 90) * vec3::right, {0, 0, 1});
    // Positive pitch tips the nose down.
    ExpectNear(Euler(90, 0, 0) * vec3::forward, {0, -1, 0});
}

TEST(MathsTest, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Angles come back in the range from 0 up to but not including 360: -10 reads as 350, and 370
    // as 10.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
        {{45, 135, 0}, {45, 135, 0}}, {{0, 225, 0}, {0, 225, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vector3 e = EulerAngles(Euler(c.in));
        ExpectNear(e, c.out, 2e-3f);
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // Straight down: the rotation survives the round trip even though y and z are not unique.
    Quaternion down = Euler(90, 30, 0);
    EXPECT_TRUE(Approximately(Euler(EulerAngles(down)), down));
}

TEST(MathsTest, LookRotationPointsForwardAndKeepsUp) {
    Quaternion q = LookRotation({1, 0, 1});
    ExpectNear(q * vec3::forward, Normalized(Vector3(1, 0, 1)));
    ExpectNear(q * vec3::up, vec3::up);
    EXPECT_NEAR(EulerAngles(q).y, 45.0f, 1e-3f);
    // A zero vector has no direction, so the result falls back to no rotation.
    EXPECT_TRUE(Approximately(LookRotation(vec3::zero), QuaternionIdentity()));
    // Looking straight up still gives a rotation that points there.
    ExpectNear(LookRotation(vec3::up) * vec3::forward, vec3::up);
}

TEST(MathsTest, AngleBetweenVectors) {
    EXPECT_NEAR(Angle(vec3::forward, vec3::right), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(vec3::forward, vec3::back), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Angle(vec3::forward, vec3::forward), 0.0f);
    EXPECT_FLOAT_EQ(Angle(vec3::zero, vec3::forward), 0.0f);
    // The two vectors are at right angles, but their lengths multiply to 1e-16, so the answer is 0
    // and not 90.
    EXPECT_FLOAT_EQ(Angle(Vector3(1e-8f, 0, 0), Vector3(0, 0, 1e-8f)), 0.0f);  // |a||b| below 1e-15
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 50, 0)), 40.0f, 1e-2f);
}

TEST(MathsTest, EqualityTolerances) {
    // The vector tolerance lies between 9e-6 and 2e-5. For rotations, 0.05 degrees apart still
    // counts as equal and 0.5 does not.
    EXPECT_TRUE(Approximately(Vector3(1, 2, 3), Vector3(1, 2, 3 + 9e-6f)));
    EXPECT_FALSE(Approximately(Vector3(1, 2, 3), Vector3(1, 2, 3 + 2e-5f)));
    EXPECT_TRUE(Approximately(Euler(0, 10, 0), Euler(0, 10.05f, 0)));
    EXPECT_FALSE(Approximately(Euler(0, 10, 0), Euler(0, 10.5f, 0)));
    // q and -q are the same rotation.
    EXPECT_TRUE(Approximately(Euler(0, 10, 0), -Euler(0, 10, 0)));
    // Too short to normalise, so the result is exactly zero rather than a unit vector along X.
    EXPECT_EQ(Normalized(Vector3(1e-6f, 0, 0)), vec3::zero);
    EXPECT_EQ(Normalized(Vector3(0, 0, 5)), vec3::forward);
}

TEST(MathsTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Repeat(370.0f, 360.0f), 10.0f);
    EXPECT_FLOAT_EQ(Repeat(-10.0f, 360.0f), 350.0f);
    // Takes the shorter way across the wrap: 350 to 10 is +20, and back is -20. An exact half turn
    // gives +180, not -180.
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // Both ends of the range are equal, which would divide by zero; the result is 0.
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Clamp01(-1.0f), 0.0f);
}

TEST(MathsTest, SlerpClampsAndTakesTheShortWay) {
    Quaternion a = Euler(0, 350, 0);
    Quaternion b = Euler(0, 10, 0);
    // 350 and 10 are 20 degrees apart through 0, so the midpoint faces 0 and not 180.
    EXPECT_NEAR(EulerAngles(Slerp(a, b, 0.5f)).y, 0.0f, 1e-2f);
    EXPECT_TRUE(Approximately(Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(Approximately(Lerp(a, b, -1.0f), a));
    // Unclamped, t = 2 covers twice the 20 degree gap and ends at 30, which is 40 from the start.
    EXPECT_NEAR(Angle(a, SlerpUnclamped(a, b, 2.0f)), 40.0f, 1e-2f);
}

TEST(MathsTest, SmoothDampApproachesWithoutOvershoot) {
    float velocity = 0.0f;
    float x = 0.0f;
    float previous = 0.0f;
    for (int i = 0; i < 240; ++i) {
        // `velocity` is passed by reference and carries the motion from call to call, so one
        // variable must serve the whole run. 240 steps of 1/60 s make 4 s.
        x = SmoothDamp(x, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // The cubic approximation of the spring: one step of 0.1 s from rest.
    velocity = 0.0f;
    // By hand: omega is about 6.667, t about 0.667 and exp about 0.513, so the first step reaches
    // about 1.451.
    float omega = 2.0f / 0.3f;
    float t = omega * 0.1f;
    float exp = 1.0f / (1.0f + t + 0.48f * t * t + 0.235f * t * t * t);
    float expected = 10.0f + (-10.0f - omega * 10.0f * 0.1f) * exp;
    EXPECT_NEAR(SmoothDamp(0.0f, 10.0f, velocity, 0.3f, 0.1f), expected, 1e-5f);
    // The speed limit holds.
    velocity = 0.0f;
    // A top speed of 2 over a 0.1 s step allows a move of 0.2 at most.
    EXPECT_LE(SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 2.0f, 0.1f), 0.2f + 1e-4f);

    Vector3 v(0.0f);
    Vector3 p(0.0f);
    for (int i = 0; i < 240; ++i) p = SmoothDamp(p, Vector3(5, 0, 5), v, 0.2f, 1.0f / 60.0f);
    ExpectNear(p, {5, 0, 5}, 1e-3f);
}

TEST(MathsTest, FromToRotation) {
    ExpectNear(FromToRotation(vec3::forward, vec3::right) * vec3::forward, vec3::right);
    // Opposite vectors have no single turning axis, so only the resulting direction is checked.
    ExpectNear(FromToRotation(vec3::forward, vec3::back) * vec3::forward, vec3::back);
    EXPECT_TRUE(Approximately(FromToRotation(vec3::up, vec3::up), QuaternionIdentity()));
}

}  // namespace
}  // namespace ik
