/*
 * Pins down the maths helpers by comparing them with worked tables or with a second, independent
 * calculation. Remaps, number texts and easing blends use tables of inputs and results. Random
 * draws run under a fixed seed and are judged mainly by properties such as range, exclusions and
 * lack of repeats. Throws are flown step by step by Simulate to see where they peak and land, and
 * Bezier points are compared with DeCasteljau, which reaches them without factorials or Bernstein
 * weights.
 */
#include "foundation/MathsAndPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace ik {
namespace {

using Bezier = MathsAndPhysics::BezierCurve;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SeededTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test's draws do not depend on which tests ran
    // before it and a failure can be repeated.
    void SetUp() override { Random::InitState(20261223); }
};

// ---- remaps and ranges -----------------------------------------------------------------------------------

TEST(MathsRemapTest, MapsLinearlyAndClampsToTheTargetRangeInEitherOrder) {
    struct Case {
        float value, from1, to1, from2, to2;
        bool clamped;
        float expected;
    };
    // The result is from2 + (value - from1) / (to1 - from1) * (to2 - from2). For 30 from 40..20
    // onto 0..100 the share is (30 - 40) / (20 - 40) = 0.5, giving 50. For 15 from 0..10 onto 1..0
    // it is 1.5, giving 1 - 1.5 = -0.5, which clamping raises to 0.
    const Case cases[] = {
        {5, 0, 10, 0, 1, false, 0.5f},      {15, 0, 10, 0, 1, false, 1.5f},  {15, 0, 10, 0, 1, true, 1.0f},
        {-5, 0, 10, 0, 1, true, 0.0f},      {15, 0, 10, 1, 0, false, -0.5f},  // reversed target
        {15, 0, 10, 1, 0, true, 0.0f},      {-5, 0, 10, 1, 0, true, 1.0f},   {2.5f, 0, 10, 1, 0, true, 0.75f},
        {30, 40, 20, 0, 100, false, 50.0f},  // reversed source
        {0, 100, 0, 0, 1, true, 1.0f},       // the health bar: 0 of 100 left is a full countdown
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathsAndPhysics::Remap(c.value, c.from1, c.to1, c.from2, c.to2, c.clamped), c.expected)
            << c.value << " from " << c.from1 << ".." << c.to1 << " onto " << c.from2 << ".." << c.to2
            << (c.clamped ? " clamped" : "");
    }
}

TEST(MathsRemapTest, RemapVector3WalksTheSegmentWithoutClamping) {
    const Vector3 a{0, 10, -2};
    const Vector3 b{4, 0, 2};
    struct Case {
        float value;
        Vector3 expected;
    };
    // Value 4 has a share of (4 - 1) / (3 - 1) = 1.5, so the point is a + 1.5 (b - a) = (6, -5,
    // 4); value 0 has a share of -0.5 and lies before a.
    const Case cases[] = {{1, a}, {3, b}, {2, {2, 5, 0}}, {4, {6, -5, 4}}, {0, {-2, 15, -4}}};
    for (const Case& c : cases) ExpectNear(MathsAndPhysics::RemapVector3(c.value, 1, 3, a, b), c.expected, 1e-5f);
}

TEST(MathsRemapTest, IsNumberBetweenRangeIncludesBothBoundsInEitherOrder) {
    struct Case {
        float number, bound1, bound2;
        bool expected;
    };
    const Case cases[] = {
        {5, 0, 10, true},        {5, 10, 0, true},        {0, 0, 10, true}, {10, 10, 0, true},
        {-0.001f, 0, 10, false}, {10.001f, 10, 0, false}, {3, 3, 3, true},  {-4, -2, -6, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathsAndPhysics::IsNumberBetweenRange(c.number, c.bound1, c.bound2), c.expected)
            << c.number << " in " << c.bound1 << ", " << c.bound2;
    }
}

TEST(MathsRemapTest, ClampAngleUnwindsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // Unwinding comes first: -400 becomes -40 and then fits -90..90, whereas clamping first would
    // give -90. A whole turn is added or taken off just once, and only beyond 360 either way.
    const Case cases[] = {
        {-400, -90, 90, -40},    {400, -90, 90, 40},    {100, -90, 90, 90},
        {-100, -90, 90, -90},    {45, -90, 90, 45},     {-800, -1000, 1000, -440},  // one turn only
        {-360, -400, 400, -360}, {360, -400, 400, 360},                             // exactly one turn is left alone
        {361, 0, 360, 1},        {-361, -360, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathsAndPhysics::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
    }
}

// ---- counter texts ---------------------------------------------------------------------------------------

TEST(MathsFormatNumberTest, ShortensLargeCountersToThousandsAndMillions) {
    struct Case {
        float num;
        const char* expected;
    };
    // The size of the number picks the form before rounding: whole with commas below 10,000, two
    // decimals from 10k, one from 100k, two again from 1M and one from 100M, with trailing zeros
    // dropped. That is why 99999 gives 100k and 999999 gives 1000k rather than 1M. Positive halves
    // round up, as 1234.5 to 1,235.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1234.5f, "1,235"},
        {9999, "9,999"},
        {9999.4f, "9,999"},
        {9999.5f, "10,000"},  // still below ten thousand, so shown whole
        {10000, "10k"},
        {10005, "10.01k"},
        {10045, "10.05k"},  // binary 10.04499999... is judged on its shown digits 10.0450...
        {20005, "20.01k"},
        {1005000, "1.01M"},  // likewise 1.00499999...
        {12345, "12.35k"},
        {12300, "12.3k"},
        {99999, "100k"},
        {100000, "100k"},
        {123456, "123.5k"},
        {999999, "1000k"},
        {1000000, "1M"},
        {1234567, "1.23M"},
        {1235000, "1.24M"},
        {2500000, "2.5M"},
        {99990000, "99.99M"},
        {100000000, "100M"},
        {123456789.0f, "123.5M"},  // the float holds 123456792
        {2000000000.0f, "2000M"},
        {-5, "-5"},
        {-12345, "-12,345"},  // every negative count is below ten thousand
        {0.4f, "0"},
        {0.5f, "1"},
        {-0.4f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(MathsAndPhysics::FormatNumber(c.num), c.expected) << c.num;
}

TEST(MathsFormatNumberTest, NonFiniteValuesGiveTheirNames) {
    EXPECT_EQ(MathsAndPhysics::FormatNumber(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(MathsAndPhysics::FormatNumber(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(MathsAndPhysics::FormatNumber(-std::numeric_limits<float>::infinity()), "-Infinity");
}

// ---- random draws ----------------------------------------------------------------------------------------

TEST_F(SeededTest, GenerateRandomIntegerCoversTheRangeAndSkipsExclusions) {
    struct Case {
        int min, max;
        bool maxIncluded;
        std::vector<int> excluded;
        std::set<int> expected;
    };
    const Case cases[] = {
        {0, 3, true, {}, {0, 1, 2, 3}},
        {0, 3, false, {}, {0, 1, 2}},
        {-2, 2, true, {-1, 1}, {-2, 0, 2}},
        {5, 10, false, {5, 6, 7, 8}, {9}},
        {4, 4, false, {}, {4}},  // an empty range yields its minimum
        {4, 4, true, {}, {4}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        // Comparing the set seen with the expected one checks both ways: nothing outside the range
        // turns up, and with 400 draws over at most four values none is likely to be missed.
        for (int i = 0; i < 400; ++i) {
            seen.insert(MathsAndPhysics::GenerateRandomInteger(c.min, c.max, c.maxIncluded,
                                                               c.excluded.empty() ? nullptr : &c.excluded));
        }
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max << (c.maxIncluded ? " included" : "");
    }
}

TEST_F(SeededTest, GenerateRandomIntegerRefusesARangeWithNothingAllowed) {
    const std::vector<int> all{0, 1, 2};
    // Both calls allow exactly 0, 1 and 2, once with the upper bound left out and once with it
    // counted in, so the exclusions leave nothing to draw. Below, counting in 3 leaves one
    // candidate, which makes a random result predictable.
    EXPECT_THROW(MathsAndPhysics::GenerateRandomInteger(0, 3, false, &all), std::invalid_argument);
    EXPECT_THROW(MathsAndPhysics::GenerateRandomInteger(0, 2, true, &all), std::invalid_argument);
    EXPECT_EQ(MathsAndPhysics::GenerateRandomInteger(0, 3, true, &all), 3);
}

TEST_F(SeededTest, GenerateRandomUniqueIntegersDrawsDistinctValuesInRange) {
    struct Case {
        int min, max, count;
    };
    // The upper bound is left out, so -3..3 holds six values and the fourth row has to use them
    // up, as the last does with its 100; a count of 0 must give an empty list.
    const Case cases[] = {{0, 10, 0}, {0, 10, 1}, {0, 10, 5}, {-3, 3, 6}, {100, 200, 100}};
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            const std::vector<int> drawn = MathsAndPhysics::GenerateRandomUniqueIntegers(c.min, c.max, c.count);
            ASSERT_EQ(static_cast<int>(drawn.size()), c.count);
            EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
            for (int v : drawn) {
                EXPECT_GE(v, c.min);
                EXPECT_LT(v, c.max);
            }
        }
    }
    EXPECT_THROW(MathsAndPhysics::GenerateRandomUniqueIntegers(0, 3, 4), std::invalid_argument);
}

TEST_F(SeededTest, DrawsInDrawOrderAreNotSorted) {
    // 20 distinct values out of 1000 come out in the order drawn, which is almost never ascending.
    int sorted = 0;
    for (int round = 0; round < 10; ++round) {
        const auto drawn = MathsAndPhysics::GenerateRandomUniqueIntegers(0, 1000, 20);
        sorted += std::is_sorted(drawn.begin(), drawn.end()) ? 1 : 0;
    }
    EXPECT_LT(sorted, 10);
}

TEST_F(SeededTest, GetRandomElementFromListHonoursExclusions) {
    const std::vector<std::string> list{"a", "b", "c", "d"};
    const std::vector<std::string> excluded{"b", "d", "zz"};
    std::set<std::string> plain;
    std::set<std::string> filtered;
    for (int i = 0; i < 300; ++i) {
        plain.insert(MathsAndPhysics::GetRandomElementFromList(list));
        filtered.insert(MathsAndPhysics::GetRandomElementFromList(list, &excluded));
    }
    EXPECT_EQ(plain, (std::set<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(filtered, (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(MathsAndPhysics::GetRandomElementFromList(list, nullptr).size(), 1u);
    const std::vector<std::string> everything = list;
    EXPECT_THROW(MathsAndPhysics::GetRandomElementFromList(list, &everything), std::invalid_argument);
    EXPECT_THROW(MathsAndPhysics::GetRandomElementFromList(std::vector<int>{}), std::invalid_argument);
}

TEST_F(SeededTest, GetRandomElementsFromListRepeatsNothingWithinARun) {
    struct Case {
        std::vector<int> list;
        int count;
        std::vector<int> excluded;
    };
    // A count above the list's length starts a new run in which values may come again: 10 from {1,
    // 2, 3, 4} gives runs of 4, 4 and 2. With 2 and 5 excluded, a count of 4 uses up exactly 1, 3,
    // 4 and 6.
    const Case cases[] = {
        {{1, 2, 3, 4}, 4, {}}, {{1, 2, 3, 4}, 10, {}}, {{1, 2, 3, 4, 5, 6}, 4, {2, 5}},
        {{7, 8, 9}, 7, {42}},  // excluded values outside the list take no room
        {{5}, 3, {}},
    };
    for (const Case& c : cases) {
        const auto drawn = MathsAndPhysics::GetRandomElementsFromList(c.list, c.count, &c.excluded);
        ASSERT_EQ(static_cast<int>(drawn.size()), c.count);
        // A run is as long as the whole list, exclusions not subtracted; the min below cuts the
        // last run short when the count is not a multiple of that length.
        for (std::size_t run = 0; run < drawn.size(); run += c.list.size()) {
            const std::size_t end = std::min(drawn.size(), run + c.list.size());
            const std::set<int> unique(drawn.begin() + static_cast<std::ptrdiff_t>(run),
                                       drawn.begin() + static_cast<std::ptrdiff_t>(end));
            EXPECT_EQ(unique.size(), end - run) << "repeat within the run starting at " << run;
        }
        for (int v : drawn) {
            EXPECT_NE(std::find(c.list.begin(), c.list.end(), v), c.list.end());
            EXPECT_EQ(std::find(c.excluded.begin(), c.excluded.end(), v), c.excluded.end());
        }
    }
}

TEST_F(SeededTest, GetRandomElementsFromListRefusesARunItCannotFinish) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6};
    const std::vector<int> excluded{2, 5};
    // Six values less two exclusions leave four, but the run is six long, so a fifth draw would
    // have to repeat and the call throws rather than begin a new run early.
    EXPECT_THROW(MathsAndPhysics::GetRandomElementsFromList(list, 5, &excluded), std::invalid_argument);
    EXPECT_TRUE(MathsAndPhysics::GetRandomElementsFromList(list, 0, &excluded).empty());
}

// ---- throws ----------------------------------------------------------------------------------------------

struct Flight {
    float apex = -INFINITY;  // highest point reached
    // Stays NaN if the body never comes down to the height, and since comparisons with NaN are
    // false, the EXPECT_NEAR checks on it then fail.
    Vector3 landing{NAN};    // where it came back down to the target height
};

// Flies a body from `start` with `velocity` under `gravity` in small steps (exact for constant gravity:
// position advances by v dt + g dt^2 / 2) until it falls through `landingHeight` on the way down.
Flight Simulate(const Vector3& start, const Vector3& velocity, float landingHeight, float gravity) {
    Flight f;
    double x = start.x, y = start.y, z = start.z;
    double vy = velocity.y;
    const double dt = 1e-4;
    // The limit of 10,000,000 steps stands for 1000 seconds of flight and ends the loop for a
    // throw that never comes down.
    for (int step = 0; step < 10000000; ++step) {
        const double nextY = y + vy * dt + 0.5 * gravity * dt * dt;
        const double nextVy = vy + gravity * dt;
        f.apex = std::max(f.apex, static_cast<float>(nextY));
        // The speed test matters when the target is above the start: on the way up the body is
        // also below that height, and without the test the first step would count as a landing.
        if (nextVy < 0.0 && nextY <= landingHeight) {
            // Takes the path within the step as straight: 0.0003 above the height before and
            // 0.0001 below it after gives 0.0003 / 0.0004 = 0.75 of the step.
            const double part = (y - landingHeight) / (y - nextY);  // share of the step before the crossing
            f.landing = Vector3(static_cast<float>(x + velocity.x * dt * part), landingHeight,
                                static_cast<float>(z + velocity.z * dt * part));
            return f;
        }
        x += velocity.x * dt;
        z += velocity.z * dt;
        y = nextY;
        vy = nextVy;
    }
    return f;
}

struct ThrowCase {
    Vector3 start;
    Vector3 end;
    // Measured from the start's height, not from zero: with a start at 2 and a top of 2 the body
    // peaks at 4.
    float topHeight;
    float gravity;
};
// In these rows the top is higher than the rise from start to end, which the body needs in order
// to pass the target's height on its way down. Gravity is negative because y points up.
const ThrowCase kThrows[] = {
    {{0, 0, 0}, {0, 0, 10}, 3.0f, -9.81f},
    {{1, 2, 3}, {4, 0, -5}, 2.0f, -20.0f},      // lands below the start, travelling back
    {{0, 0, 0}, {2, 1.5f, 6}, 4.0f, -9.81f},    // lands above the start
    {{-3, 5, 1}, {-3, 5, 1.5f}, 0.5f, -30.0f},  // a short hop
};

TEST(MathsThrowTest, ThrowForceFromAtoBPeaksAtTheTopHeightAndLandsOnTheTarget) {
    for (const ThrowCase& c : kThrows) {
        // For the first row the upward speed must be sqrt(2 * 9.81 * 3), about 7.67; the body is
        // in the air for about 1.56 s, so covering 10 along z takes a speed of about 6.39.
        const Vector3 v = MathsAndPhysics::GetThrowForceFromAtoB(c.start, c.end, c.topHeight, c.gravity);
        EXPECT_EQ(v.x, 0.0f);
        const Flight f = Simulate(c.start, v, c.end.y, c.gravity);
        EXPECT_NEAR(f.apex, c.start.y + c.topHeight, 1e-3f);
        ExpectNear(f.landing, {c.start.x, c.end.y, c.end.z}, 2e-3f);
    }
}

TEST(MathsThrowTest, ThreeDimensionalThrowAlsoCoversTheSidewaysDistance) {
    for (const ThrowCase& c : kThrows) {
        const Vector3 v = MathsAndPhysics::Get3DThrowForceFromAtoB(c.start, c.end, c.topHeight, c.gravity);
        const Vector3 planar = MathsAndPhysics::GetThrowForceFromAtoB(c.start, c.end, c.topHeight, c.gravity);
        EXPECT_EQ(v.y, planar.y);
        EXPECT_EQ(v.z, planar.z);
        const Flight f = Simulate(c.start, v, c.end.y, c.gravity);
        EXPECT_NEAR(f.apex, c.start.y + c.topHeight, 1e-3f);
        ExpectNear(f.landing, c.end, 2e-3f);
    }
}

TEST(MathsThrowTest, TargetFromThrowForceFindsWhereTheThrowLands) {
    for (const ThrowCase& c : kThrows) {
        const Vector3 end{c.start.x, c.end.y, c.end.z};
        const Vector3 v = MathsAndPhysics::GetThrowForceFromAtoB(c.start, end, c.topHeight, c.gravity);
        // The third argument is the height of the landing relative to the start, -2 in the second
        // row, not a world height.
        const Vector3 landing = MathsAndPhysics::GetTargetPosFromThrowForce(c.start, v, c.end.y - c.start.y, c.gravity);
        ExpectNear(landing, end, 1e-3f);
        ExpectNear(Simulate(c.start, v, c.end.y, c.gravity).landing, landing, 2e-3f);
    }
}

// ---- easing blends ---------------------------------------------------------------------------------------

TEST(MathsEaseTest, BlendsFollowTheirCurvesScaledToTheRange) {
    using Blend = float (*)(float, bool, float);
    struct Case {
        const char* name;
        Blend blend;
        float x, max;
        // When set, results are held within 0..max: x = 4 with max = 2 gives 2 rather than 16 for
        // in cubic, and x = -2 gives 0.
        bool scale;
        float expected;
    };
    // With u = x / max the curves are max * u^n going in and max * (1 - (1 - u)^n) going out, n
    // being 3 or 5. For x = 1 and max = 2, in cubic is 2 * 0.125 = 0.25 and out cubic 2 * (1 -
    // 0.125) = 1.75. Past the end, at u = 1.5, out cubic keeps growing to 2 * 1.125 = 2.25.
    const Case cases[] = {
        {"in cubic", MathsAndPhysics::EaseInCubicBlend, 1, 2, false, 0.25f},
        {"in cubic", MathsAndPhysics::EaseInCubicBlend, 2, 2, false, 2.0f},
        {"in cubic", MathsAndPhysics::EaseInCubicBlend, 4, 2, false, 16.0f},
        {"in cubic", MathsAndPhysics::EaseInCubicBlend, 4, 2, true, 2.0f},
        {"in cubic", MathsAndPhysics::EaseInCubicBlend, -2, 2, true, 0.0f},
        {"out cubic", MathsAndPhysics::EaseOutCubicBlend, 1, 2, false, 1.75f},
        {"out cubic", MathsAndPhysics::EaseOutCubicBlend, 0, 2, false, 0.0f},
        {"out cubic", MathsAndPhysics::EaseOutCubicBlend, 3, 2, false, 2.25f},
        {"out cubic", MathsAndPhysics::EaseOutCubicBlend, 3, 2, true, 2.0f},
        {"in quint", MathsAndPhysics::EaseInQuintBlend, 1, 2, false, 0.0625f},
        {"in quint", MathsAndPhysics::EaseInQuintBlend, 4, 2, true, 2.0f},
        {"out quint", MathsAndPhysics::EaseOutQuintBlend, 1, 2, false, 1.9375f},
        {"out quint", MathsAndPhysics::EaseOutQuintBlend, 2, 2, true, 2.0f},
        {"out quint", MathsAndPhysics::EaseOutQuintBlend, -2, 2, true, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.blend(c.x, c.scale, c.max), c.expected, 1e-5f) << c.name << " x=" << c.x << " max=" << c.max;
    }
}

TEST(MathsEaseTest, BackBlendOvershootsAndClampsOnlyPastTheRange) {
    struct Case {
        float x, max;
        bool scale;
        int outValueScale;
        float expected;
    };
    // 1 + (c + 1)(u - 1)^3 + c (u - 1)^2 with c = max(outValueScale, 0) + 0.70158, times max.
    const Case cases[] = {
        {0, 2, false, 1, 0.0f},
        {2, 2, false, 1, 2.0f},
        {1, 2, false, 1, 2.175395f},  // u = 0.5: 1.0876975 x 2
        {1, 2, true, 1, 2.175395f},   // x / max = 0.5 is below max = 2: the overshoot stays
        {0.4f, 0.5f, false, 1, 0.52322528f},
        {0.4f, 0.5f, true, 1, 0.5f},   // x / max = 0.8 reaches max = 0.5: clamped
        {1, 2, false, -3, 1.925395f},  // c = 0.70158: 1 - 0.2126975 + 0.175395 = 0.9626975, x 2
        {1, 2, false, 2, 2.425395f},   // c = 2.70158: 1 - 0.4626975 + 0.675395 = 1.2126975 x 2
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathsAndPhysics::EaseOutBackBlend(c.x, c.scale, c.max, c.outValueScale), c.expected, 1e-5f)
            << "x=" << c.x << " max=" << c.max << " scale=" << c.scale << " out=" << c.outValueScale;
    }
}

// ---- Bezier curves ---------------------------------------------------------------------------------------

TEST(MathsBezierTest, FactorialTableAndBinomialsMatchPascal) {
    double factorial = 1.0;
    for (int n = 0; n <= 16; ++n) {
        if (n > 0) factorial *= n;
        // Up to 16! a double holds the factorial exactly, so the cast rounds once and the table
        // entry must be that same nearest float.
        EXPECT_EQ(Bezier::Factorial[n], static_cast<float>(factorial)) << n;
    }
    // Pascal's rule from the first row, in exact integers.
    std::vector<std::vector<double>> pascal(17);
    for (int n = 0; n <= 16; ++n) {
        pascal[static_cast<std::size_t>(n)].assign(static_cast<std::size_t>(n) + 1, 1.0);
        for (int i = 1; i < n; ++i) {
            pascal[static_cast<std::size_t>(n)][static_cast<std::size_t>(i)] =
                pascal[static_cast<std::size_t>(n) - 1][static_cast<std::size_t>(i) - 1] +
                pascal[static_cast<std::size_t>(n) - 1][static_cast<std::size_t>(i)];
        }
        for (int i = 0; i <= n; ++i) {
            const double exact = pascal[static_cast<std::size_t>(n)][static_cast<std::size_t>(i)];
            EXPECT_NEAR(Bezier::Binomial(n, i), exact, exact * 1e-6) << n << " over " << i;
        }
    }
}

TEST(MathsBezierTest, BernsteinPolynomialsSumToOne) {
    for (int n : {0, 1, 3, 7, 16}) {
        // At t = 0 the term for i = 0 must carry the whole sum, and at t = 1 the term for i = n,
        // which holds only if zero to the power of zero counts as 1.
        for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            float sum = 0.0f;
            for (int i = 0; i <= n; ++i) sum += Bezier::Bernstein(n, i, t);
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << "degree " << n << " at " << t;
        }
    }
    EXPECT_FLOAT_EQ(Bezier::Bernstein(3, 1, 0.5f), 0.375f);
}

// The curve point by repeated blending of neighbours (de Casteljau), in double precision.
Vector3 DeCasteljau(std::vector<Vector3> p, float t) {
    std::vector<glm::dvec3> q(p.begin(), p.end());
    // Each level has one point fewer than the last and is written over q from the left, which
    // works because q[i + 1] is read before it is replaced. What remains in q[0] is the curve
    // point; a t above 1 extends the curve in the same way.
    for (std::size_t level = q.size(); level > 1; --level) {
        for (std::size_t i = 0; i + 1 < level; ++i) q[i] = q[i] + (q[i + 1] - q[i]) * static_cast<double>(t);
    }
    return Vector3(q[0]);
}

TEST(MathsBezierTest, PointListWithAStepCountsPointsAndEndsPastOneWhenTheStepDoesNotDivideIt) {
    const std::vector<Vector3> control{{0, 0, 0}, {1, 3, 0}, {4, 3, 1}, {5, 0, 2}};
    struct Case {
        float interval;
        std::size_t count;
        float lastT;
    };
    // Points are taken at 0, interval, 2 * interval and so on until 1 is reached or passed, so the
    // count is 1 / interval rounded up, plus one: 0.3 gives 4 + 1 = 5.
    const Case cases[] = {
        {0.25f, 5, 1.0f},  {0.5f, 3, 1.0f}, {1.0f, 2, 1.0f},
        {0.125f, 9, 1.0f}, {0.3f, 5, 1.2f},  // 0, 0.3, 0.6, 0.9, 1.2: the last point is extrapolated
        {0.4f, 4, 1.2f},                     // 1.2 is still within 0.4 + 1 - 1e-4
        {2.0f, 2, 2.0f},
    };
    for (const Case& c : cases) {
        std::vector<Vector3> points = control;
        const auto curve = Bezier::PointList3(points, c.interval);
        ASSERT_EQ(curve.size(), c.count) << "interval " << c.interval;
        ExpectNear(curve.front(), control.front(), 0.0f);
        ExpectNear(curve.back(), DeCasteljau(control, c.lastT), 1e-4f);
        for (std::size_t k = 0; k < curve.size(); ++k) {
            ExpectNear(curve[k], DeCasteljau(control, c.interval * static_cast<float>(k)), 1e-4f);
        }
        EXPECT_EQ(points, control);  // a short list is left alone
    }
}

TEST(MathsBezierTest, PointListWithACountLeavesOutTheEnd) {
    const std::vector<Vector3> control{{0, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    for (int count : {1, 2, 4, 8, 16}) {  // steps exact in binary: exactly `count` points
        std::vector<Vector3> points = control;
        // An int argument means a number of points and a float a step: 1 gives one point here,
        // while 1.0f above gives two. The step is 1 / count, so 4 gives t = 0, 0.25, 0.5 and 0.75.
        const auto curve = Bezier::PointList3(points, count);
        ASSERT_EQ(static_cast<int>(curve.size()), count);
        ExpectNear(curve.front(), control.front(), 0.0f);
        ExpectNear(curve.back(), DeCasteljau(control, 1.0f - 1.0f / static_cast<float>(count)), 1e-4f);
    }
    for (int count : {3, 5, 7, 10, 33}) {  // accumulated steps may fall just short of 1
        std::vector<Vector3> points = control;
        const auto curve = Bezier::PointList3(points, count);
        EXPECT_TRUE(static_cast<int>(curve.size()) == count || static_cast<int>(curve.size()) == count + 1)
            << count << " gave " << curve.size();
    }
}

TEST(MathsBezierTest, MoreThanSeventeenControlPointsAreCutToSixteenWithOneMessage) {
    struct Case {
        std::size_t given;
        std::size_t kept;
        bool logged;
    };
    // Seventeen points, a curve of degree 16, still pass whole; from 18 on the list is cut to 16,
    // not 17, so 18 loses two points.
    const Case cases[] = {{16, 16, false}, {17, 17, false}, {18, 16, true}, {20, 16, true}};
    for (const Case& c : cases) {
        std::vector<Vector3> points;
        for (std::size_t i = 0; i < c.given; ++i) {
            points.push_back({static_cast<float>(i), std::sin(static_cast<float>(i)), static_cast<float>(i % 3)});
        }
        const std::vector<Vector3> original = points;
        LogCapture log;
        const auto curve = Bezier::PointList3(points, 0.5f);
        ASSERT_EQ(points.size(), c.kept) << c.given << " points";
        EXPECT_TRUE(std::equal(points.begin(), points.end(), original.begin()));
        const auto messages = std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogLine& l) {
            return l.text == "You have used more than 16 control points. The maximum control points allowed is 16.";
        });
        EXPECT_EQ(messages, c.logged ? 1 : 0) << c.given << " points";
        // The curve's degree is the number of points kept minus one: it ends on the last kept point.
        ASSERT_EQ(curve.size(), 3u);
        ExpectNear(curve.back(), original[c.kept - 1], 1e-3f);
        // The list has already been cut here, so the reference curve has the same degree as the
        // one checked.
        ExpectNear(curve[1], DeCasteljau(points, 0.5f), 1e-3f);
    }
}

}  // namespace
}  // namespace ik
