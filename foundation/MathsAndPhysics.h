#pragma once
// Stateless numeric helpers shared by the game: linear remaps, random draws with exclusions, short counter
// texts, angle clamps, ballistic throws, easing blends and Bezier curves of up to 17 control points.
// The operations trust their callers to respect the stated ranges, except that draws which could never
// finish (every value excluded) throw std::invalid_argument instead of spinning for ever.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Random.h"

namespace ik {

/// Numeric helpers; every operation is static.
class MathsAndPhysics {
public:
    /// Nothing to make: every operation is static.
    MathsAndPhysics() = delete;

    /// Maps `value` from from1..to1 onto from2..to2; when `clamped`, the result stays between from2 and to2
    /// (in either order).
    static float Remap(float value, float from1, float to1, float from2, float to2, bool clamped = false);
    /// Maps `value` from from1..to1 onto the segment from2..to2, without clamping.
    static Vector3 RemapVector3(float value, float from1, float to1, const Vector3& from2, const Vector3& to2);

    /// A uniform integer from min up to max (excluded, or included with `maxIncluded`), drawn again while it
    /// is one of `excludedIntegers`.
    static int GenerateRandomInteger(int min, int max, bool maxIncluded = false,
                                     const std::vector<int>* excludedIntegers = nullptr);
    /// `count` distinct integers from min (included) to max (excluded), in the order drawn.
    static std::vector<int> GenerateRandomUniqueIntegers(int min, int max, int count);
    /// True when `number` lies between the two bounds (both included, either order).
    static bool IsNumberBetweenRange(float number, float bound1, float bound2);

    /// Short counter text: "9,999", "12.35k", "123.5k", "2.5M", "150M" (invariant culture).
    static std::string FormatNumber(float num);

    /// Brings the angle into -360..360 by at most one turn, then clamps it to min..max.
    static float ClampAngle(float angle, float min, float max);

    /// Launch velocity in the vertical Y-Z plane that peaks `topHeight` above `startPos` and comes down on
    /// the height of `endPos` at its Z; `gravity` is negative.
    static Vector3 GetThrowForceFromAtoB(const Vector3& startPos, const Vector3& endPos, float topHeight,
                                         float gravity);
    /// As GetThrowForceFromAtoB, also covering the X distance.
    static Vector3 Get3DThrowForceFromAtoB(const Vector3& startPos, const Vector3& endPos, float topHeight,
                                           float gravity);
    /// Where a throw with velocity `throwForce` from `startPos` comes down at `relativeHeight` above its
    /// start (travelling along +Z).
    static Vector3 GetTargetPosFromThrowForce(const Vector3& startPos, const Vector3& throwForce, float relativeHeight,
                                              float gravity);

    /// A uniformly chosen element of a non-empty list.
    template <class T>
    static const T& GetRandomElementFromList(const std::vector<T>& list);
    /// A uniformly chosen element, drawn again while it is one of `excludedItems`.
    template <class T>
    static const T& GetRandomElementFromList(const std::vector<T>& list,
                                             const std::vector<std::type_identity_t<T>>* excludedItems);
    /// `count` draws: each run of list-size draws holds no repeats and nothing of `excludedItems`.
    template <class T>
    static std::vector<T> GetRandomElementsFromList(
        const std::vector<T>& list, int count, const std::vector<std::type_identity_t<T>>* excludedItems = nullptr);

    /// Cubic ease-in of x over 0..max, scaled back to 0..max (clamped to it when `scale`).
    static float EaseInCubicBlend(float x, bool scale, float max);
    /// Cubic ease-out of x over 0..max.
    static float EaseOutCubicBlend(float x, bool scale, float max);
    /// Quintic ease-in of x over 0..max.
    static float EaseInQuintBlend(float x, bool scale, float max);
    /// Quintic ease-out of x over 0..max.
    static float EaseOutQuintBlend(float x, bool scale, float max);
    /// Back ease-out of x over 0..max with overshoot constant max(outValueScale, 0) + 0.70158; clamped to
    /// 0..max only when `scale` and x / max reaches max.
    static float EaseOutBackBlend(float x, bool scale, float max, int outValueScale);

    /// Bezier curves of up to 17 control points (degree 16).
    class BezierCurve {
    public:
        /// Nothing to make: every operation is static.
        BezierCurve() = delete;

        /// 0! to 16! as single-precision floats.
        static const float Factorial[17];
        /// The curve's text when a call brings too many control points.
        static constexpr const char* kTooManyPointsMessage =
            "You have used more than 16 control points. The maximum control points allowed is 16.";

        /// n over i, from the factorial table (n and i in 0..16).
        static float Binomial(int n, int i);
        /// The Bernstein polynomial i of degree n at t.
        static float Bernstein(int n, int i, float t);
        /// Curve points for t = 0, interval, 2 interval ... while t stays within interval + 1 - 1e-4. A list
        /// of more than 17 points is logged and cut to its first 16.
        static std::vector<Vector3> PointList3(std::vector<Vector3>& controlPoints, float interval);
        /// `pointsCount` curve points for t = 0, 1 / pointsCount ... below 1 (the end point excluded).
        static std::vector<Vector3> PointList3(std::vector<Vector3>& controlPoints, int pointsCount);

    private:
        static int PrepareDegree(std::vector<Vector3>& controlPoints);
        static Vector3 Point(const std::vector<Vector3>& controlPoints, int degree, float t);
    };

private:
    template <class T>
    static bool Contains(const std::vector<T>* items, const T& value) {
        return items && std::find(items->begin(), items->end(), value) != items->end();
    }
    template <class T>
    static bool AnyOutside(const std::vector<T>& list, const std::vector<T>& excluded) {
        return std::any_of(list.begin(), list.end(), [&](const T& v) { return !Contains(&excluded, v); });
    }
};

template <class T>
const T& MathsAndPhysics::GetRandomElementFromList(const std::vector<T>& list) {
    if (list.empty()) throw std::invalid_argument("GetRandomElementFromList: the list is empty");
    return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

template <class T>
const T& MathsAndPhysics::GetRandomElementFromList(const std::vector<T>& list,
                                                   const std::vector<std::type_identity_t<T>>* excludedItems) {
    if (excludedItems && !AnyOutside(list, *excludedItems)) {
        throw std::invalid_argument("GetRandomElementFromList: every element is excluded");
    }
    for (;;) {
        const T& item = GetRandomElementFromList(list);
        if (!Contains(excludedItems, item)) return item;
    }
}

template <class T>
std::vector<T> MathsAndPhysics::GetRandomElementsFromList(const std::vector<T>& list, int count,
                                                          const std::vector<std::type_identity_t<T>>* excludedItems) {
    std::vector<T> result;
    if (count <= 0) return result;
    const std::vector<T> excludedCopy = excludedItems ? *excludedItems : std::vector<T>{};
    std::vector<T> working = excludedCopy;
    for (int i = 0; i < count; ++i) {
        if (list.empty()) throw std::invalid_argument("GetRandomElementsFromList: the list is empty");
        if (i % static_cast<int>(list.size()) == 0) working = excludedCopy;
        if (!AnyOutside(list, working)) {
            throw std::invalid_argument("GetRandomElementsFromList: no element is left to draw");
        }
        const T& item = GetRandomElementFromList(list, &working);
        result.push_back(item);
        working.push_back(item);
    }
    return result;
}

}  // namespace ik
