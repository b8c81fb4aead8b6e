/*
 * Arithmetic on the arguments, with random draws taken from Random::Range; no function here keeps
 * state between calls. Ranges are largely the caller's duty: a zero-width source range, a zero
 * easing maximum or an unreachable throw height can come back as infinity or NaN instead of an
 * error. The integer draws reject unwanted values and try again, so they first check that enough
 * acceptable values exist. Bezier sampling calls PrepareDegree once, then sums Bernstein weights
 * over the control points for each t.
 */
#include "foundation/MathsAndPhysics.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "foundation/NumberText.h"

namespace ik {
namespace {

// Clamp that tolerates reversed bounds the way the game's callers expect: below min gives min, otherwise
// above max gives max.
float ClampTo(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    // NaN fails both comparisons and is returned unchanged.
    return value;
}

// Power of a float in double precision, rounded back to float.
float Power(float base, float exponent) {
    // pow(0, 0) is 1, which Bernstein relies on at both ends of a curve.
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

}  // namespace

float MathsAndPhysics::Remap(float value, float from1, float to1, float from2, float to2, bool clamped) {
    // The source bounds must differ, since their distance is the divisor. Remap(5, 0, 10, 100,
    // 200) gives 0.5 * 100 + 100 = 150.
    const float v = (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    if (!clamped) return v;
    // The target range may run downwards, so its bounds are sorted first: ClampTo(0.5, 1, 0) would
    // return 1.
    return ClampTo(v, std::min(from2, to2), std::max(from2, to2));
}

Vector3 MathsAndPhysics::RemapVector3(float value, float from1, float to1, const Vector3& from2, const Vector3& to2) {
    const float t = (value - from1) / (to1 - from1);
    return from2 + (to2 - from2) * t;
}

int MathsAndPhysics::GenerateRandomInteger(int min, int max, bool maxIncluded,
                                           const std::vector<int>* excludedIntegers) {
    // The draw's upper end is excluded; an included maximum moves it up by one (as far as an int reaches).
    const int top = maxIncluded && max < INT32_MAX ? max + 1 : max;
    // The retry loop below can end only if some value is acceptable, so the range is searched for
    // one first, stopping at the first hit.
    if (excludedIntegers) {
        bool allowed = top <= min && !Contains(excludedIntegers, min);  // an empty range always yields min
        for (long long v = min; v < top && !allowed; ++v) allowed = !Contains(excludedIntegers, static_cast<int>(v));
        if (!allowed) throw std::invalid_argument("GenerateRandomInteger: every value of the range is excluded");
    }
    for (;;) {
        const int drawn = Random::Range(min, top);
        // Without an exclusion list Contains is false and the first draw is returned.
        if (!Contains(excludedIntegers, drawn)) return drawn;
    }
}

std::vector<int> MathsAndPhysics::GenerateRandomUniqueIntegers(int min, int max, int count) {
    // Widened before subtracting, because the distance can exceed an int, for example from
    // -2000000000 to 2000000000.
    const long long span = static_cast<long long>(max) - min;
    if (count > span)
        throw std::invalid_argument("GenerateRandomUniqueIntegers: more values asked than the range holds");
    std::vector<int> drawn;
    // Repeats are dropped and drawn again, so retries grow as count nears the span: when all of
    // 0..2 are wanted, the last value takes three draws on average.
    while (static_cast<int>(drawn.size()) < count) {
        const int v = Random::Range(min, max);
        if (!Contains(&drawn, v)) drawn.push_back(v);
    }
    return drawn;
}

bool MathsAndPhysics::IsNumberBetweenRange(float number, float bound1, float bound2) {
    return number >= std::min(bound1, bound2) && number <= std::max(bound1, bound2);
}

std::string MathsAndPhysics::FormatNumber(float num) {
    // Large counters are shown in thousands or millions with one or two optional decimals; a finite value
    // is first reduced to 15 significant digits (a float itself to 7), as the shown digits are judged.
    const double value = num;
    // Handled before the thresholds, which positive infinity would pass and so gain an "M".
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (num >= 100000000.0f) return NumberText::Custom(value / 1000000.0, 15, 1, "") + "M";
    if (num >= 1000000.0f) return NumberText::Custom(value / 1000000.0, 15, 2, "") + "M";
    if (num >= 100000.0f) return NumberText::Custom(value / 1000.0, 15, 1, "") + "k";
    // 12345 becomes 12.345 and is written "12.35k".
    if (num >= 10000.0f) return NumberText::Custom(value / 1000.0, 15, 2, "") + "k";
    // Negative numbers and NaN fail every threshold and end here: -12345 is written "-12,345",
    // without a suffix.
    return NumberText::Custom(value, 7, 0, ",");
}

float MathsAndPhysics::ClampAngle(float angle, float min, float max) {
    // Only values beyond a full turn are shifted: with limits -90..90, 400 becomes 40, but 270
    // stays 270 and is clamped to 90.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return ClampTo(angle, min, max);
}

Vector3 MathsAndPhysics::GetThrowForceFromAtoB(const Vector3& startPos, const Vector3& endPos, float topHeight,
                                               float gravity) {
    // Time to rise to the peak plus time to fall from it to the target's height. topHeight must be
    // neither negative nor below endPos.y - startPos.y, or a root turns NaN. With gravity -10,
    // topHeight 5 and equal heights this is 1 + 1 = 2 seconds.
    const float time =
        std::sqrt(-2.0f * topHeight / gravity) + std::sqrt(2.0f * (endPos.y - startPos.y - topHeight) / gravity);
    // The upward speed is the one gravity uses up exactly at topHeight (10 in that example). X
    // offsets between the points are ignored.
    return {0.0f, std::sqrt(-2.0f * gravity * topHeight), (endPos.z - startPos.z) / time};
}

Vector3 MathsAndPhysics::Get3DThrowForceFromAtoB(const Vector3& startPos, const Vector3& endPos, float topHeight,
                                                 float gravity) {
    // Same flight time, and same limits on topHeight, as in GetThrowForceFromAtoB; X and Z are
    // each covered at constant speed within it.
    const float time =
        std::sqrt(-2.0f * topHeight / gravity) + std::sqrt(2.0f * (endPos.y - startPos.y - topHeight) / gravity);
    return {(endPos.x - startPos.x) / time, std::sqrt(-2.0f * gravity * topHeight), (endPos.z - startPos.z) / time};
}

Vector3 MathsAndPhysics::GetTargetPosFromThrowForce(const Vector3& startPos, const Vector3& throwForce,
                                                    float relativeHeight, float gravity) {
    // Recovers the peak height from the upward speed, reversing the throw functions: speed 10
    // under gravity -10 peaks at 5. A relativeHeight above that peak makes the time NaN.
    const float apex = throwForce.y * throwForce.y / (-2.0f * gravity);
    const float time = std::sqrt(-2.0f * apex / gravity) + std::sqrt(2.0f * (relativeHeight - apex) / gravity);
    const float distance = throwForce.z * time;
    return startPos + vec3::forward * distance + vec3::up * relativeHeight;
}

float MathsAndPhysics::EaseInCubicBlend(float x, bool scale, float max) {
    const float u = x / max;
    // With max 10, x = 5 gives 0.125 * 10 = 1.25.
    const float v = u * u * u * max;
    return scale ? ClampTo(v, 0.0f, max) : v;
}

float MathsAndPhysics::EaseOutCubicBlend(float x, bool scale, float max) {
    const float u = 1.0f - x / max;
    // Mirror image of the ease-in: with max 10, x = 5 gives (1 - 0.125) * 10 = 8.75.
    const float v = (1.0f - u * u * u) * max;
    return scale ? ClampTo(v, 0.0f, max) : v;
}

float MathsAndPhysics::EaseInQuintBlend(float x, bool scale, float max) {
    const float u = x / max;
    // The fifth power starts flatter than the cubic: with max 10, x = 5 gives 0.3125.
    const float v = u * u * u * u * u * max;
    return scale ? ClampTo(v, 0.0f, max) : v;
}

float MathsAndPhysics::EaseOutQuintBlend(float x, bool scale, float max) {
    const float u = 1.0f - x / max;
    const float v = (1.0f - u * u * u * u * u) * max;
    return scale ? ClampTo(v, 0.0f, max) : v;
}

float MathsAndPhysics::EaseOutBackBlend(float x, bool scale, float max, int outValueScale) {
    const float c = static_cast<float>(std::max(outValueScale, 0)) + 0.70158f;
    // u runs from -1 at the start to 0 at max, where the polynomial below gives 0 and 1. With
    // outValueScale 1 and max 10, x = 5 already gives about 10.88, past the end value.
    const float u = x / max - 1.0f;
    const float v = (1.0f + (c + 1.0f) * u * u * u + c * u * u) * max;
    // The overshoot is the point of a back ease: it is cut only once x / max has reached max itself.
    if (scale && x / max >= max) return ClampTo(v, 0.0f, max);
    return v;
}

// ---- Bezier curves ---------------------------------------------------------------------------------------

const float MathsAndPhysics::BezierCurve::Factorial[17] = {
    1.0f,
    1.0f,
    2.0f,
    6.0f,
    24.0f,
    120.0f,
    720.0f,
    5040.0f,
    40320.0f,
    362880.0f,
    3628800.0f,
    39916800.0f,
    479001600.0f,
    6227020800.0f,
    87178291200.0f,
    1307674368000.0f,
    20922789888000.0f,
};

// No bounds check: i must lie in 0..n and n within the table. Binomial(4, 2) is 24 / (2 * 2) = 6.
float MathsAndPhysics::BezierCurve::Binomial(int n, int i) { return Factorial[n] / (Factorial[i] * Factorial[n - i]); }

float MathsAndPhysics::BezierCurve::Bernstein(int n, int i, float t) {
    const float ti = Power(t, static_cast<float>(i));
    // t may pass 1 slightly when sampling by interval; the negative base is fine because the
    // exponent is a whole number.
    const float tni = Power(1.0f - t, static_cast<float>(n - i));
    return Binomial(n, i) * ti * tni;
}

// Keeps the degree within the factorial table. The list is the caller's own, so a cut remains
// after the call. An empty list gives -1, which both PointList3 overloads turn into an empty
// result.
int MathsAndPhysics::BezierCurve::PrepareDegree(std::vector<Vector3>& controlPoints) {
    const int degree = static_cast<int>(controlPoints.size()) - 1;
    if (degree > 16) {
        Log::Warning("{}", kTooManyPointsMessage);
        controlPoints.resize(16);
        return 15;
    }
    return degree;
}

Vector3 MathsAndPhysics::BezierCurve::Point(const std::vector<Vector3>& controlPoints, int degree, float t) {
    Vector3 p = vec3::zero;
    for (int i = 0; i <= degree; ++i) p += controlPoints[static_cast<std::size_t>(i)] * Bernstein(degree, i, t);
    return p;
}

std::vector<Vector3> MathsAndPhysics::BezierCurve::PointList3(std::vector<Vector3>& controlPoints, float interval) {
    const int degree = PrepareDegree(controlPoints);
    std::vector<Vector3> points;
    if (degree < 0 || !(interval > 0.0f)) return points;  // no curve, or a step that never advances
    // The margin lets rounded sums still reach t = 1 without taking one step more: interval 0.25
    // ends at 1.2499 and yields five points. An interval that does not divide 1 can sample beyond
    // it, as 0.3 does at 1.2.
    const float end = 1.0f + interval - 0.0001f;
    for (float t = 0.0f; t <= end; t += interval) points.push_back(Point(controlPoints, degree, t));
    return points;
}

std::vector<Vector3> MathsAndPhysics::BezierCurve::PointList3(std::vector<Vector3>& controlPoints, int pointsCount) {
    const int degree = PrepareDegree(controlPoints);
    std::vector<Vector3> points;
    if (degree < 0 || pointsCount <= 0) return points;
    // The argument type picks the overload: an int is a number of points, a float a step. Four
    // points fall at 0, 0.25, 0.5 and 0.75.
    const float step = 1.0f / static_cast<float>(pointsCount);
    for (float t = 0.0f; t < 1.0f; t += step) points.push_back(Point(controlPoints, degree, t));
    return points;
}

}  // namespace ik
