/*
 * Implements the scalar, vector and rotation helpers on top of GLM. Angle helpers find the short
 * way round with DeltaAngle and then work on plain numbers, so their results may lie outside
 * 0..360. Rotation builders normalise their input first and return the identity when a direction
 * or axis comes back as zero. The springs keep no state of their own: the caller owns the velocity
 * and must pass the same variable on each step.
 */
#include "engine/core/Maths.h"

namespace ik {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Also works when a is above b: for a = 10, b = 0, v = 2.5 it is -7.5 / -10 = 0.75.
    return Clamp01((v - a) / (b - a));
}

// floor rounds down for negative t as well: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding errors at the ends.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // For t = 5 and length = 3, the wrap at 6 leaves 5, and 3 - |5 - 3| = 1, on the way back down.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the wrap turns -340 into 20; from 10 to 350 it gives 340, which becomes -20
    // below.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself makes repeated calls settle exactly on it. A negative maxDelta fails
    // this test and moves away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, target is returned as it was given. Otherwise the goal is unwrapped: from 350
    // to 10 by at most 5 it is 370, and the result is 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 near 1000. The tiny floor
    // lets 0 equal 0 under the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

// The critically damped spring of Game Programming Gems 4, chapter 1.10, with its cubic approximation of exp.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // The lower bound keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Capping the gap the spring sees limits its speed: maxSpeed 10 with smoothTime 0.5 lets it
    // pull over at most 5 units. An infinite maxSpeed leaves the gap as it is.
    change = std::clamp(change, -maxChange, maxChange);
    // The working target moves with the capped gap, which is why the overshoot test needs
    // originalTo.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the original target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // Moves target to the equivalent angle nearest current, so the spring does not travel the long
    // way round.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : vec3::zero;
}

Vector2 Normalized(const Vector2& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector2(0.0f);
}

bool Approximately(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < 1e-10f; }
bool Approximately(const Vector2& a, const Vector2& b) { return glm::dot(a - b, a - b) < 1e-10f; }

float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    float d = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    // The axis only decides the sign, so it need not have unit length.
    float s = Dot(axis, Cross(from, to));
    return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float sq = SqrMagnitude(delta);
    // The zero test stands apart because a negative maxDistance skips the second one and would
    // reach a division by zero.
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    return current + delta / std::sqrt(sq) * maxDistance;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = SqrMagnitude(onNormal);
    if (sq < kEpsilon) return vec3::zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is (2, 0, 0) * 6 / 4 = (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    Vector3 target = targetIn;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    // A positive dot product means output lies beyond the target as seen from current.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : vec3::zero;
    }
    return output;
}

Quaternion AngleAxis(float angle, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (SqrMagnitude(n) == 0.0f) return QuaternionIdentity();
    return glm::angleAxis(angle * kDeg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * kDeg2Rad, vec3::right);
    Quaternion qy = glm::angleAxis(y * kDeg2Rad, vec3::up);
    Quaternion qz = glm::angleAxis(z * kDeg2Rad, vec3::forward);
    return qy * qx * qz;
}

namespace {
float WrapDegrees(float degrees) {
    // fmod keeps the sign, so -30 needs the added 360 to become 330. A tiny negative value can
    // round to exactly 360 there, which the last test brings back to 0.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    // With M = Ry * Rx * Rz: M[1][2] = -sin x, M[0][2] / M[2][2] give y, M[1][0] / M[1][1] give z
    // (row, column). GLM stores columns first, so m[c][r].
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // Near the poles cos x approaches 0, and both atan2 calls would work on little more than
    // rounding noise.
    if (std::fabs(sx) < 0.9999995f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: only y + z (or y - z) is defined; put it all in y.
        y = std::atan2(-at(2, 0), at(0, 0));
        // With z at 0 the matrix is Ry * Rx, whose first column is (cos y, 0, -sin y); y is read
        // from that column.
        z = 0.0f;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (SqrMagnitude(f) == 0.0f) return QuaternionIdentity();
    Vector3 r = Normalized(Cross(up, f));
    // When up is parallel to forward their cross product vanishes and gives no right axis, so the
    // shortest turn from +Z is used.
    if (SqrMagnitude(r) == 0.0f) return FromToRotation(vec3::forward, f);
    Vector3 u = Cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& a, const Vector3& b) {
    Vector3 from = Normalized(a);
    Vector3 to = Normalized(b);
    if (SqrMagnitude(from) == 0.0f || SqrMagnitude(to) == 0.0f) return QuaternionIdentity();
    float d = std::clamp(Dot(from, to), -1.0f, 1.0f);
    if (d > 0.999999f) return QuaternionIdentity();
    if (d < -0.999999f) {
        // Opposite directions have no unique turning axis. A half turn about any perpendicular one
        // works, taken from X, or from Y when the direction lies along X.
        Vector3 axis = Cross(vec3::right, from);
        if (SqrMagnitude(axis) < 1e-6f) axis = Cross(vec3::up, from);
        return glm::angleAxis(glm::pi<float>(), Normalized(axis));
    }
    Vector3 axis = Normalized(Cross(from, to));
    return glm::angleAxis(std::acos(d), axis);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, so a 90 degree turn gives 0.7071, and acos yields 45 before doubling.
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        // Negating one end keeps its rotation but makes the blend take the shorter arc.
        end = -b;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(angle) is close to zero, so a normalised linear blend
    // replaces the division.
    if (cosTheta > 0.9995f) return glm::normalize(a + (end - a) * t);
    float angle = std::acos(cosTheta);
    return glm::normalize((std::sin((1.0f - t) * angle) * a + std::sin(t * angle) * end) / std::sin(angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a + (end - a) * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Besides finishing on the exact target, this avoids dividing by zero below.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3. Only the upper end is limited, so a
    // negative maxDegrees turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

bool Approximately(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) > 0.999999f; }

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals multiplying by the scale matrix on the right, so
    // points are scaled first, then rotated, then moved.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

}  // namespace ik
