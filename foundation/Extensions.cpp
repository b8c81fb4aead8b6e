/*
 * Implements the small helpers on transforms, rotations, numbers, text, routines and matrices. The
 * public axis functions forward to four templates that read a whole position, change one component
 * and write the whole position back. Dotted and comma number texts both end in NumberText::Write
 * and differ only in how the digits are obtained. The only state touched beyond the arguments is
 * the shared random stream, which FreshGenerator advances, and the routine that Delay starts.
 */
#include "foundation/Extensions.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "foundation/NumberText.h"

namespace ik::Extensions {
namespace {

template <int Axis>
void AddWorld(Transform& t, float value) {
    Vector3 p = t.position();
    p[Axis] += value;
    t.SetPosition(p);
}
template <int Axis>
void SetWorld(Transform& t, float value) {
    Vector3 p = t.position();
    p[Axis] = value;
    t.SetPosition(p);
}
template <int Axis>
void AddLocal(Transform& t, float value) {
    Vector3 p = t.localPosition();
    p[Axis] += value;
    t.SetLocalPosition(p);
}
template <int Axis>
void SetLocal(Transform& t, float value) {
    Vector3 p = t.localPosition();
    p[Axis] = value;
    t.SetLocalPosition(p);
}

// A NaN fails both comparisons and comes back unchanged.
float ClampTo(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// One axis of ClampRotation: the angle about that axis alone, clamped, back to a half-angle tangent.
float ClampAxis(float component, float w, float bound) {
    // The arctangent gives half the turn, hence the doubling. With component 0.5 and w 0.866 the
    // angle is about 60 degrees; a bound of 45 cuts it, and tan(22.5 degrees) gives back about
    // 0.414. Dividing by w also makes q and -q, which are the same rotation, give the same result.
    float angle = 2.0f * kRad2Deg * std::atan(component / w);
    angle = ClampTo(angle, -bound, bound);
    return std::tan(0.5f * kDeg2Rad * angle);
}

// The callback is taken by value so that it lives in the coroutine's frame during the wait. A
// delay of zero or less skips the wait, and an empty callback is not called.
Routine DelayThenCall(std::function<void()> source, double delay) {
    if (delay > 0.0) co_await WaitForSecondsRealtime(delay);
    if (source) source();
}

}  // namespace

void AddX(Transform& transform, float value) { AddWorld<0>(transform, value); }
void AddY(Transform& transform, float value) { AddWorld<1>(transform, value); }
void AddZ(Transform& transform, float value) { AddWorld<2>(transform, value); }
void SetX(Transform& transform, float value) { SetWorld<0>(transform, value); }
void SetY(Transform& transform, float value) { SetWorld<1>(transform, value); }
void SetZ(Transform& transform, float value) { SetWorld<2>(transform, value); }
void AddLocalX(Transform& transform, float value) { AddLocal<0>(transform, value); }
void AddLocalY(Transform& transform, float value) { AddLocal<1>(transform, value); }
void AddLocalZ(Transform& transform, float value) { AddLocal<2>(transform, value); }
void SetLocalX(Transform& transform, float value) { SetLocal<0>(transform, value); }
void SetLocalY(Transform& transform, float value) { SetLocal<1>(transform, value); }
void SetLocalZ(Transform& transform, float value) { SetLocal<2>(transform, value); }

Vector3 IncreaseOnAxis(Vector3 value, Axes axis, float incValue) {
    value[static_cast<int>(axis)] += incValue;
    return value;
}

Transform* GetLastChild(const Transform& transform) {
    return transform.childCount() == 0 ? nullptr : transform.GetChild(transform.childCount() - 1);
}

void LookAtY(Transform& transform, const Vector3& point) {
    Vector3 direction = point - transform.position();
    // Dropping the height difference before building the rotation is what keeps the transform from
    // tilting toward the point.
    direction.y = 0.0f;
    transform.SetRotation(LookRotation(direction));
}

Quaternion GetLookAtRotation(const Transform& self, const Vector3& target) {
    return LookRotation(target - self.position());
}

Quaternion ClampRotation(const Quaternion& q, const Vector3& bounds) {
    Quaternion result;
    result.w = 1.0f;
    result.x = ClampAxis(q.x, q.w, bounds.x);
    result.y = ClampAxis(q.y, q.w, bounds.y);
    result.z = ClampAxis(q.z, q.w, bounds.z);
    return result;
}

float Format(float value, int digitCount) {
    const float unit = static_cast<float>(std::pow(10.0, static_cast<double>(-digitCount)));
    // fmod keeps the sign of value, so the cut goes toward zero on both sides: with two digits the
    // unit is 0.01, 1.239 gives about 1.23 and -1.239 about -1.23. A negative digitCount cuts
    // whole digits: -1 turns 17 into 10.
    return value - std::fmod(value, unit);
}

float RemapFloat(float value, float inMin, float inMax, float outMin, float outMax) {
    // inMin and inMax must differ, since their gap is the divisor. Mapping 5 from 0..10 onto
    // 100..200 gives 5 * 100 / 10 + 100 = 150.
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

int32_t RoundUp(int32_t value) {
    // The sum wraps like 32-bit arithmetic does instead of overflowing.
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(value) + 9u);
    return sum / 10 * 10;
}

std::string FormatAsDotted(std::string_view text) {
    if (text == "0") return std::string(text);
    const auto number = NumberText::Parse(text);
    if (!number) return std::string(text);
    return NumberText::Write(NumberText::Round(*number, 0), ".");
}

std::string FormatAsComma(int32_t value) {
    if (value == 0) return "0";
    DecimalDigits d;
    d.negative = value < 0;
    // Widening to 64 bits before negating matters for -2147483648, whose positive counterpart does
    // not fit in 32 bits.
    d.whole = std::to_string(value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    return NumberText::Write(d, ",");
}

std::string AddSpacesToSentence(std::string_view input) {
    std::string out;
    // Twice the input is the worst case, a text made only of capitals.
    out.reserve(input.size() * 2);
    for (char c : input) {
        if (c >= 'A' && c <= 'Z') out.push_back(' ');
        out.push_back(c);
    }
    return out;
}

RandomGenerator FreshGenerator() {
    // Two separate statements fix the order of the draws. Inside one expression the order would be
    // unspecified, and the same seed could then give different generators.
    const std::uint64_t high = Random::Generator().NextUInt();
    const std::uint64_t low = Random::Generator().NextUInt();
    return RandomGenerator((high << 32) | low);
}

RoutineHandle Delay(std::function<void()> source, float delay) {
    return StartAsync(DelayThenCall(std::move(source), static_cast<double>(delay)));
}

// Both routines are parameters held by value, so they live in this coroutine's frame until it
// ends.
Routine Then(Routine enumerator, Routine run) {
    co_await enumerator;
    co_await run;
}

Matrix4x4 MatrixLerp(const Matrix4x4& src, const Matrix4x4& to, float time) {
    Matrix4x4 result(0.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) result[c][r] = Lerp(src[c][r], to[c][r], time);
    }
    return result;
}

}  // namespace ik::Extensions
