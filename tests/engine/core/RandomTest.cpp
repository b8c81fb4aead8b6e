/*
 * Checks RandomGenerator for repeatable streams, range limits and even spread, using fixed seeds
 * so that each run draws the same numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace ik {
namespace {

TEST(RandomTest, SameSeedSameStream) {
    RandomGenerator a(42);
    RandomGenerator b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextUInt(), b.NextUInt());
    RandomGenerator c(43);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += a.NextUInt() == c.NextUInt();
    // Different seeds may still agree by chance, so a couple of matches in 100 draws are allowed.
    EXPECT_LT(same, 3);
}

TEST(RandomTest, IntegerRangesExcludeTheMaximum) {
    RandomGenerator r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // All five values from -2 to 2 must turn up. An empty or reversed range gives back its first
    // argument.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    RandomGenerator r(9);
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    float v = r.Range(3.0f, 3.0f);
    EXPECT_EQ(v, 3.0f);
}

TEST(RandomTest, InsideUnitSphereStaysInside) {
    RandomGenerator r(11);
    Vector3 sum(0.0f);
    for (int i = 0; i < 5000; ++i) {
        Vector3 p = r.InsideUnitSphere();
        ASSERT_LE(SqrMagnitude(p), 1.0f);
        sum += p;
    }
    // Points spread evenly average out near the centre, so a large mean would show a bias to one
    // side.
    EXPECT_LT(Magnitude(sum / 5000.0f), 0.05f);
}

}  // namespace
}  // namespace ik
