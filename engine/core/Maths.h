#pragma once
// Maths conventions of the engine: left-handed coordinates (+X right, +Y up, +Z forward), angles in degrees,
// Euler rotations applied Z first, then X, then Y (q = qY * qX * qZ). GLM holds the numbers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ik {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace vec3 {
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
}  // namespace vec3

/// The identity rotation.
inline Quaternion QuaternionIdentity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kEpsilon = 1.17549435e-38f;

// ---- scalars ---------------------------------------------------------------------------------------------

/// Clamps to [0, 1].
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
/// Linear blend with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Linear blend without clamping.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
float InverseLerp(float a, float b, float v);
/// Wraps t into [0, length).
float Repeat(float t, float length);
/// Bounces t between 0 and length.
float PingPong(float t, float length);
/// The shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Blends angles the short way round.
float LerpAngle(float a, float b, float t);
/// Moves current towards target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
/// Moves an angle towards target by at most maxDelta degrees, the short way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// True when the two floats are equal within a relative tolerance.
bool Approximately(float a, float b);
/// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
/// Critically damped spring towards target (smoothTime: about the time to reach it).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
/// SmoothDamp without a speed limit.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, INFINITY, deltaTime);
}
/// SmoothDamp for angles in degrees.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

// ---- vectors ---------------------------------------------------------------------------------------------

inline float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector2& v) { return std::sqrt(glm::dot(v, v)); }
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
inline float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
/// The unit vector along v, or zero when v is shorter than 1e-5.
Vector3 Normalized(const Vector3& v);
Vector2 Normalized(const Vector2& v);
/// Vector equality: squared distance below 1e-10.
bool Approximately(const Vector3& a, const Vector3& b);
bool Approximately(const Vector2& a, const Vector2& b);
/// Angle between two vectors in degrees; 0 when either is (nearly) zero.
float Angle(const Vector3& from, const Vector3& to);
/// Angle in degrees from `from` to `to` about `axis`, negative when clockwise seen from the axis tip.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Clamp01(t); }
/// Moves current towards target by at most maxDistance.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
/// Limits the length of v.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
/// The part of v along onNormal.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
/// v without its part along planeNormal.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
/// Critically damped spring for vectors.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                          float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, INFINITY, deltaTime);
}

// ---- rotations -------------------------------------------------------------------------------------------

/// Rotation from Euler angles in degrees: about Z, then X, then Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
/// Euler angles of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
/// Rotation of `angle` degrees about `axis`.
Quaternion AngleAxis(float angle, const Vector3& axis);
/// Rotation that points +Z along forward with +Y as close to up as possible; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
/// The smallest rotation taking direction a to direction b.
Quaternion FromToRotation(const Vector3& a, const Vector3& b);
/// Angle between two rotations in degrees.
float Angle(const Quaternion& a, const Quaternion& b);
/// Spherical blend, t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
/// Normalised linear blend the short way, t clamped to [0, 1].
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
/// Turns from towards to by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
/// Rotation equality: |dot| above 0.999999.
bool Approximately(const Quaternion& a, const Quaternion& b);
/// Inverse of a unit rotation.
inline Quaternion Inverse(const Quaternion& q) { return glm::conjugate(q); }

/// Translation, rotation and scale as one matrix.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
/// Applies a matrix to a point.
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

}  // namespace ik
