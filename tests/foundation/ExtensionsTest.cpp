/*
 * Checks the general helpers: transforms and vectors, colours, numbers and text, lists, timing and
 * matrices, and finally scene queries. Most tests walk a table of cases and compare each result
 * with a value worked out by hand. The list tests draw from the global random generator, which
 * their fixture seeds. The timing tests make a scene active first and then drive it by hand,
 * because the delayed calls and routines move on with its steps. The component tests depend on
 * which types have been registered.
 */
#include "foundation/Extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {

namespace ext = Extensions;

// Compares component by component, so a failure shows which coordinate is off. A tolerance of 0
// demands equal values.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- transforms and vectors ------------------------------------------------------------------------------

TEST(ExtensionsTransformTest, CoordinateHelpersTouchOneWorldOrLocalCoordinate) {
    using Op = void (*)(Transform&, float);
    struct Case {
        const char* name;
        Op op;
        int axis;
        bool world;
        bool add;
    };
    // After the name and the helper, each row gives the axis index, whether the coordinate is a
    // world one, and whether the value is added or replaces the old one.
    const Case cases[] = {
        {"AddX", ext::AddX, 0, true, true},
        {"AddY", ext::AddY, 1, true, true},
        {"AddZ", ext::AddZ, 2, true, true},
        {"SetX", ext::SetX, 0, true, false},
        {"SetY", ext::SetY, 1, true, false},
        {"SetZ", ext::SetZ, 2, true, false},
        {"AddLocalX", ext::AddLocalX, 0, false, true},
        {"AddLocalY", ext::AddLocalY, 1, false, true},
        {"AddLocalZ", ext::AddLocalZ, 2, false, true},
        {"SetLocalX", ext::SetLocalX, 0, false, false},
        {"SetLocalY", ext::SetLocalY, 1, false, false},
        {"SetLocalZ", ext::SetLocalZ, 2, false, false},
    };
    for (const Case& c : cases) {
        Scene scene;
        // A turned, scaled parent makes world and local coordinates differ on every axis.
        GameObject& parent = scene.CreateObject("parent");
        parent.transform().SetPosition({10, 20, 30});
        parent.transform().SetRotation(Euler(0, 90, 0));
        parent.transform().SetLocalScale({2, 2, 2});
        GameObject& child = scene.CreateObject("child", &parent.transform());
        child.transform().SetLocalPosition({1, 2, 3});
        Transform& t = child.transform();
        // Read in the space the helper works in. The child's local (1, 2, 3) is (16, 24, 28) in
        // the world, so AddX must take world x from 16 to 21, while AddLocalX takes local x from 1
        // to 6.
        const Vector3 before = c.world ? t.position() : t.localPosition();
        c.op(t, 5.0f);
        const Vector3 after = c.world ? t.position() : t.localPosition();
        // Starting from the old position means the two other coordinates are checked as well: they
        // must not move.
        Vector3 expected = before;
        expected[c.axis] = c.add ? before[c.axis] + 5.0f : 5.0f;
        ExpectNear(after, expected, 1e-4f);
        SCOPED_TRACE(c.name);
    }
}

TEST(ExtensionsTransformTest, VectorHelpersReplaceOneComponent) {
    // Constant, so these overloads can only hand back a changed vector; the transform overloads of
    // the same names change their argument instead.
    const Vector3 v{1, 2, 3};
    struct Case {
        const char* name;
        Vector3 actual;
        Vector3 expected;
    };
    const Case cases[] = {
        {"SetX", ext::SetX(v, 9), {9, 2, 3}},
        {"SetY", ext::SetY(v, 9), {1, 9, 3}},
        {"SetZ", ext::SetZ(v, 9), {1, 2, 9}},
        {"ResetX", ext::ResetX(v), {0, 2, 3}},
        {"ResetY", ext::ResetY(v), {1, 0, 3}},
        {"ResetZ", ext::ResetZ(v), {1, 2, 0}},
        {"IncreaseOnAxis X", ext::IncreaseOnAxis(v, ext::Axes::X, 0.5f), {1.5f, 2, 3}},
        {"IncreaseOnAxis Y", ext::IncreaseOnAxis(v, ext::Axes::Y, -4), {1, -2, 3}},
        {"IncreaseOnAxis Z", ext::IncreaseOnAxis(v, ext::Axes::Z, 1), {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.actual, c.expected, 0.0f);
    }
    // The enumerators keep the numbers of the vector components, X as 0 and Z as 2, so their
    // values matter and not just their names.
    EXPECT_EQ(static_cast<int>(ext::Axes::X), 0);
    EXPECT_EQ(static_cast<int>(ext::Axes::Z), 2);
}

TEST(ExtensionsTransformTest, LastChildAndLookHelpers) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    // An object without children gives null, so callers have to check the result.
    EXPECT_EQ(ext::GetLastChild(root.transform()), nullptr);
    scene.CreateObject("a", &root.transform());
    GameObject& b = scene.CreateObject("b", &root.transform());
    EXPECT_EQ(ext::GetLastChild(root.transform()), &b.transform());

    root.transform().SetPosition({1, 0, 1});
    // The level offset from (1, 0, 1) is (3, 4) in x and z, which has length 5 and gives (0.6, 0,
    // 0.8).
    ext::LookAtY(root.transform(), {4, 10, 5});  // the height of the point is ignored
    ExpectNear(root.transform().forward(), {0.6f, 0.0f, 0.8f});
    ExpectNear(root.transform().up(), vec3::up);
    // The root was facing (0.6, 0, 0.8) until now, so the expected forward shows that the rotation
    // is reset and not merely left alone.
    ext::LookAtY(root.transform(), {1, 50, 1});  // straight above: nothing to turn to
    ExpectNear(root.transform().forward(), vec3::forward);

    // The height does count here: the offset (0, 4, 3) divided by its length 5 gives (0, 0.8,
    // 0.6).
    const Quaternion look = ext::GetLookAtRotation(root.transform(), {1, 4, 4});
    ExpectNear(look * vec3::forward, {0.0f, 0.8f, 0.6f});
    EXPECT_NEAR((look * vec3::right).y, 0.0f, 1e-5f);  // rolled about the world up
}

TEST(ExtensionsTransformTest, ClampRotationLimitsEachAxisSeparately) {
    struct Case {
        Quaternion q;
        Vector3 bounds;
        Vector3 expectedAngles;  // about x, y, z of the clamped result
    };
    // Bounds are in degrees and work in both directions: 60 and -60 within 30 become 30 and -30,
    // while 20 within 45 stays. A bound of 0 takes the turn away altogether.
    const Case cases[] = {
        {AngleAxis(60, vec3::right), {30, 30, 30}, {30, 0, 0}},
        {AngleAxis(-60, vec3::right), {30, 30, 30}, {-30, 0, 0}},
        {AngleAxis(20, vec3::right), {45, 45, 45}, {20, 0, 0}},
        {AngleAxis(-80, vec3::up), {10, 50, 10}, {0, -50, 0}},
        {AngleAxis(170, vec3::forward), {90, 90, 120}, {0, 0, 120}},
        {AngleAxis(40, vec3::up), {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion r = ext::ClampRotation(c.q, c.bounds);
        // The result is scaled so that w is 1, which makes each of x, y and z the tangent of half
        // an angle. It has to be normalised before it can serve as a unit rotation.
        EXPECT_EQ(r.w, 1.0f);
        // Undoes the half-angle tangent: a turn of 60 degrees limited to 30 leaves x = tan(15
        // degrees), about 0.268, and twice its arctangent is 30 again.
        const Vector3 angles{2.0f * std::atan(r.x) * kRad2Deg, 2.0f * std::atan(r.y) * kRad2Deg,
                             2.0f * std::atan(r.z) * kRad2Deg};
        ExpectNear(angles, c.expectedAngles, 1e-3f);
        EXPECT_NEAR(r.x, std::tan(0.5f * c.expectedAngles.x * kDeg2Rad), 1e-5f);  // left unnormalised
    }
}

// ---- colours, numbers and text ---------------------------------------------------------------------------

TEST(ExtensionsNumberTest, AlphaHelpersReplaceOnlyTheAlpha) {
    // Both helpers leave red, green and blue as they are and return a new colour, since the source
    // is constant.
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ext::SetAlpha(c, 0.9f), Color(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(ext::WithAlpha(c, 0.0f), Color(0.1f, 0.2f, 0.3f, 0.0f));
}

TEST(ExtensionsNumberTest, FormatCutsTowardZero) {
    struct Case {
        float value;
        int digits;
        float expected;
    };
    // Cutting toward zero turns -2.5 into -2, where rounding down would give -3. A negative digit
    // count cuts to the left of the decimal point: -1 drops the units, so 123 becomes 120.
    const Case
        cases[] =
            {
                {3.14159f, 2, 3.14f},   {-3.14159f, 2, -3.14f}, {2.5f, 0, 2.0f},      {-2.5f, 0, -2.0f},
                {1.23456f, 4, 1.2345f}, {0.999f, 1, 0.9f},      {123.0f, -1, 120.0f}, {7.0f, 0, 7.0f},
                {0.5f, 1, 0.4f},  // a value on the grid loses a step: the float unit 0.1 is a little above a tenth
            };
    for (const Case& c : cases) {
        EXPECT_NEAR(ext::Format(c.value, c.digits), c.expected, 1e-5f) << c.value << " to " << c.digits;
    }
}

TEST(ExtensionsNumberTest, SmallIntegerAndRangeHelpers) {
    struct Even {
        int value;
        bool even;
    };
    // The remainder of a negative odd number is -1 in C++, so -3 would expose a check that
    // compares it with 1. INT_MIN covers the lowest end of the range.
    for (const Even& c : {Even{0, true}, Even{7, false}, Even{-4, true}, Even{-3, false}, Even{INT_MIN, true}}) {
        EXPECT_EQ(ext::IsEven(c.value), c.even) << c.value;
    }
    struct Range {
        int num, lower, upper;
        bool inclusive, expected;
    };
    // The flag decides about both ends together: 5 and 10 are within 5..10 only when it is set,
    // while 7 is within either way.
    const Range ranges[] = {
        {5, 5, 10, true, true},  {5, 5, 10, false, false}, {10, 5, 10, true, true},  {10, 5, 10, false, false},
        {7, 5, 10, false, true}, {4, 5, 10, true, false},  {11, 5, 10, true, false},
    };
    for (const Range& r : ranges) {
        EXPECT_EQ(ext::Between(r.num, r.lower, r.upper, r.inclusive), r.expected)
            << r.num << " in " << r.lower << ".." << r.upper << (r.inclusive ? " inclusive" : "");
    }
    // Uses the float form and leaves the flag to its default.
    EXPECT_TRUE(ext::Between(0.5f, 0.0f, 1.0f));
    struct Remap {
        float value, inMin, inMax, outMin, outMax, expected;
    };
    // The value is not clamped: 15 on 0..10 continues to 150 on 0..100. The output range may run
    // backwards, so 2 on 0..10 becomes 80 on 100..0, and -1 on -2..2 lies a quarter of the way, at
    // 12.5.
    for (const Remap& r : {Remap{5, 0, 10, 0, 100, 50}, Remap{15, 0, 10, 0, 100, 150}, Remap{2, 0, 10, 100, 0, 80},
                           Remap{-1, -2, 2, 10, 20, 12.5f}}) {
        EXPECT_FLOAT_EQ(ext::RemapFloat(r.value, r.inMin, r.inMax, r.outMin, r.outMax), r.expected);
    }
}

TEST(ExtensionsNumberTest, RoundUpGoesToTheNextTenInIntegerArithmetic) {
    struct Case {
        int32_t value, expected;
    };
    // The expected values follow (value + 9) / 10 * 10 with truncating division: 11 becomes 20 /
    // 10 * 10 = 20, while -15 becomes -6 / 10 * 10 = 0. Hence negative multiples of ten move up
    // too, -20 to -10.
    const Case cases[] = {
        {0, 0},
        {1, 10},
        {9, 10},
        {10, 10},
        {11, 20},
        {19, 20},
        {20, 20},
        {12345, 12350},
        {-5, 0},
        {-15, 0},
        {-19, -10},
        {-20, -10},              // truncation toward zero
        {INT_MAX, -2147483640},  // the sum wraps as 32-bit arithmetic does
    };
    for (const Case& c : cases) EXPECT_EQ(ext::RoundUp(c.value), c.expected) << c.value;
}

TEST(ExtensionsNumberTest, DottedAndCommaTextsGroupInThrees) {
    struct Dotted {
        const char* text;
        const char* expected;
    };
    // Fractions are rounded to a whole number with a half going up, so 1234.5 ends in 5. Commas
    // already in the text are read as grouping, blanks around it and surplus zeros go, and text
    // that is not a number comes back unchanged. The 23-digit case is too long for a 64-bit
    // integer and must still keep every digit.
    const Dotted dotted[] = {
        {"0", "0"},
        {"1234567", "1.234.567"},
        {"1000", "1.000"},
        {"999", "999"},
        {"-1234", "-1.234"},
        {"1234.5", "1.235"},
        {"1234.4", "1.234"},
        {"1,234", "1.234"},
        {" 42 ", "42"},
        {"00", "0"},
        {"12345678901234567890123", "12.345.678.901.234.567.890.123"},
        {"", ""},
        {"abc", "abc"},
    };
    for (const Dotted& d : dotted) EXPECT_EQ(ext::FormatAsDotted(d.text), d.expected) << '"' << d.text << '"';

    struct Comma {
        int32_t value;
        const char* expected;
    };
    // No separator may follow the sign directly, and INT_MIN has no positive counterpart in 32
    // bits, so simply negating the value would not do for it.
    const Comma commas[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {INT_MIN, "-2,147,483,648"},
        {INT_MAX, "2,147,483,647"},
    };
    for (const Comma& c : commas) EXPECT_EQ(ext::FormatAsComma(c.value), c.expected) << c.value;
}

TEST(ExtensionsNumberTest, SpacesGoBeforeEveryCapitalAndEmptyTextIsDetected) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A capital at the very start gets its space too, so the result can begin with a blank. The
    // last literal is split in two because "b" and "e" are hexadecimal digits and would otherwise
    // be read as part of the escape before them.
    const Case cases[] = {
        {"PlayerStates", " Player States"},
        {"bulletMachineTray", "bullet Machine Tray"},
        {"ABC", " A B C"},
        {"no capitals", "no capitals"},
        {"", ""},
        {"\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber"},  // only A to Z count
    };
    for (const Case& c : cases) EXPECT_EQ(ext::AddSpacesToSentence(c.input), c.expected) << c.input;

    // The variable gives the null its pointer type, so the C string form is called.
    const char* none = nullptr;
    EXPECT_TRUE(ext::IsNullOrEmpty(none));
    EXPECT_TRUE(ext::IsNullOrEmpty(""));
    EXPECT_TRUE(ext::IsNullOrEmpty(std::string()));
    // A blank counts as text: nothing is trimmed before the check.
    EXPECT_FALSE(ext::IsNullOrEmpty(" "));
    EXPECT_FALSE(ext::IsNullOrEmpty(std::string("a")));
}

// ---- lists -----------------------------------------------------------------------------------------------

class ExtensionsListTest : public ::testing::Test {
protected:
    // The fixed seed makes the draws the same on every run, so the count thresholds below cannot
    // fail by chance now and then.
    void SetUp() override { Random::InitState(77); }
};

TEST_F(ExtensionsListTest, EmptyListsRefuseWithTheirMessages) {
    std::vector<int> empty;
    // FAIL leaves the test when the call returns normally. An exception of another type is not
    // caught here, and GoogleTest reports it as a failure.
    try {
        ext::RandomItem(empty);
        FAIL() << "RandomItem of an empty list returned";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
    }
    try {
        ext::RemoveRandom(empty);
        FAIL() << "RemoveRandom of an empty list returned";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot remove a random item from an empty list");
    }
}

TEST_F(ExtensionsListTest, RandomItemReachesEveryElement) {
    const std::vector<char> list{'a', 'b', 'c', 'd', 'e'};
    std::map<char, int> seen;
    // 1000 draws over five items give about 200 each with a spread of roughly 13, so the threshold
    // of 120 tolerates ordinary variation but not a neglected item.
    for (int i = 0; i < 1000; ++i) ++seen[ext::RandomItem(list)];
    ASSERT_EQ(seen.size(), list.size());
    for (const auto& [item, count] : seen) EXPECT_GT(count, 120) << item;  // 200 expected each
}

TEST_F(ExtensionsListTest, RemoveRandomTakesOneAndKeepsTheRestInOrder) {
    std::vector<int> list{10, 20, 30, 40, 50, 60};
    std::vector<int> removed;
    while (!list.empty()) {
        const std::vector<int> before = list;
        const int item = ext::RemoveRandom(list);
        removed.push_back(item);
        std::vector<int> expected = before;
        // All values are distinct, so finding the returned one in the old list identifies the
        // element that has to be missing. Comparing whole lists then also proves the order of the
        // rest.
        expected.erase(std::find(expected.begin(), expected.end(), item));
        EXPECT_EQ(list, expected);
    }
    std::sort(removed.begin(), removed.end());
    // Emptying the list must have handed out every value exactly once.
    EXPECT_EQ(removed, (std::vector<int>{10, 20, 30, 40, 50, 60}));
}

TEST_F(ExtensionsListTest, ShuffleIsAPermutationAndReachesEveryOrder) {
    // Sizes 0 and 1 are the edge cases with nothing to swap.
    for (std::size_t size : {0u, 1u, 2u, 7u, 100u}) {
        std::vector<int> list(size);
        // Filled in ascending order, so sorting the shuffled copy must bring back this very list
        // if no element was lost or doubled.
        for (std::size_t i = 0; i < size; ++i) list[i] = static_cast<int>(i * 3);
        std::vector<int> shuffled = list;
        ext::Shuffle(shuffled);
        std::vector<int> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, list) << "size " << size;
        // Only the long list must come out changed. A short one may well keep its order by chance,
        // but for 100 elements that chance is 1 in 100 factorial.
        if (size == 100) {
            EXPECT_NE(shuffled, list);
        }
    }
    // Three elements: all six orders come up, each about a sixth of the time.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 1200; ++i) {
        std::vector<int> v{1, 2, 3};
        ext::Shuffle(v);
        ++orders[v];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_GT(count, 120);  // 200 expected each
}

TEST_F(ExtensionsListTest, ShuffleWithAGivenGeneratorRepeats) {
    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> b = a;
    // Two generators with the same seed, as a shared one would have moved on after the first
    // shuffle and given the second list other numbers.
    RandomGenerator g1(5);
    RandomGenerator g2(5);
    ext::Shuffle(a, g1);
    ext::Shuffle(b, g2);
    EXPECT_EQ(a, b);
}

// ---- timing and matrices ---------------------------------------------------------------------------------

TEST(ExtensionsTimingTest, DelayCallsBackAfterRealTimeEvenWhenGameTimeStands) {
    struct Case {
        float delay;
        float timeScale;
        int framesBefore;  // 0.1 s frames that pass without the call
    };
    // With 0.1 s frames, 0.5 s is not reached after four and is after five; 0.25 s falls between
    // the second and the third. Counted in game time, a scale of 0 would never call back, and a
    // scale of 3 would already have passed 0.6 s after two frames.
    const Case cases[] = {{0.5f, 1.0f, 4}, {0.5f, 0.0f, 4}, {0.25f, 3.0f, 2}};
    for (const Case& c : cases) {
        Scene scene;
        scene.MakeActive();
        scene.time().timeScale = c.timeScale;
        int calls = 0;
        ext::Delay([&] { ++calls; }, c.delay);
        for (int f = 0; f < c.framesBefore; ++f) scene.Step(0.1f);
        EXPECT_EQ(calls, 0) << c.delay << " s at time scale " << c.timeScale;
        scene.Step(0.1f);
        EXPECT_EQ(calls, 1) << c.delay << " s at time scale " << c.timeScale;
        // One more frame shows that the callback runs once and does not repeat.
        scene.Step(0.1f);
        EXPECT_EQ(calls, 1);
    }
    Scene scene;
    scene.MakeActive();
    int calls = 0;
    // A delay of zero calls back within Delay itself, before any step of the scene.
    ext::Delay([&] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 1);
}

// A coroutine that writes one entry per frame and a last one when it ends. The name is taken by
// value because the coroutine keeps its own copy across the waits; a reference to the caller's
// temporary would be left dangling. The journal is only pointed to, so it has to outlive the
// routine.
Routine Steps(std::vector<std::string>* journal, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        journal->push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
    journal->push_back(name + " done");
}

TEST(ExtensionsTimingTest, ThenRunsTheSecondRoutineAfterTheFirstEnds) {
    Scene scene;
    scene.MakeActive();
    std::vector<std::string> journal;
    // Both routines are created before Then is called, yet only "a0" may be in the journal
    // afterwards: the first runs up to its first wait at once, and the second must not have begun.
    StartAsync(ext::Then(Steps(&journal, "a", 2), Steps(&journal, "b", 1)));
    EXPECT_EQ(journal, (std::vector<std::string>{"a0"}));
    // More steps than the three waits need, so both routines have ended before the order is
    // compared.
    for (int i = 0; i < 5; ++i) scene.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a0", "a1", "a done", "b0", "b done"}));
    // Finished routines must not stay behind in the scene's list.
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST(ExtensionsTimingTest, MatrixLerpBlendsEveryElementWithTheTimeClamped) {
    Matrix4x4 a(0.0f);
    Matrix4x4 b(0.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // With n = c * 4 + r, element n is n in one matrix and 100 - 3n in the other, so
            // within each matrix no two elements are alike.
            a[c][r] = static_cast<float>(c * 4 + r);
            b[c][r] = static_cast<float>(100 - 3 * (c * 4 + r));
        }
    }
    struct Case {
        float time, share;
    };
    // Times outside 0..1 behave like the nearer end: -1 gives the first matrix and 3 the second.
    // At 0.25, element 5 is 5 + (85 - 5) * 0.25 = 25.
    for (const Case& k : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{3, 1}}) {
        const Matrix4x4 m = ext::MatrixLerp(a, b, k.time);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                EXPECT_FLOAT_EQ(m[c][r], a[c][r] + (b[c][r] - a[c][r]) * k.share) << "time " << k.time;
            }
        }
    }
}

// ---- scene queries ---------------------------------------------------------------------------------------

TEST(ExtensionsSceneTest, LayerMaskTestsTheObjectsLayerBit) {
    struct Case {
        int layer;
        int32_t mask;
        bool expected;
    };
    // Layer n matches bit n, so layer 5 needs 1 << 5 in the mask. The highest layer that can match
    // is 30: layer 31 is refused even by -1, which has all bits set.
    const Case cases[] = {
        {0, 1, true},        {0, 2, false},   {5, 1 << 5, true},      {5, ~(1 << 5), false},
        {30, 1 << 30, true}, {31, -1, false}, {31, INT32_MIN, false},  // the sign bit never counts
        {3, -1, true},       {3, 0, false},
    };
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    for (const Case& c : cases) {
        o.SetLayer(c.layer);
        EXPECT_EQ(ext::IsInLayerMask(o, c.mask), c.expected) << "layer " << c.layer << " mask " << c.mask;
    }
}

// A component with both declared and undeclared state, so that a copy shows which of the two
// travels. It also notes what its count was when Awake ran, which reveals whether the fields were
// filled before or after that.
class Gadget : public Component {
public:
    int count = 0;
    std::string label;
    Ref<GameObject> target;
    float notDeclared = 0.0f;
    // Starts at -1, a value that count does not have at that moment, so a later 0 proves that
    // Awake really ran.
    int awakeCount = -1;  // count as Awake saw it
    void Awake() override { awakeCount = count; }
    float secret() const { return _secret; }
    void SetSecret(float s) { _secret = s; }
    // Only the fields named here are copied. Being a member, this function can also name the
    // private one; notDeclared and awakeCount are left out and keep the copy's own values.
    static void Declare(Declaration<Gadget>& d) {
        d.Field("count", &Gadget::count)
            .Field("label", &Gadget::label)
            .Field("target", &Gadget::target)
            .Field("_secret", &Gadget::_secret);
    }

private:
    float _secret = 0.0f;
};

// Never handed to the registry, for the test of the failing copy.
class Unregistered : public Component {};

TEST(ExtensionsSceneTest, CopyComponentCopiesTheDeclaredFields) {
    // Copying needs the type in the registry. That is a single shared instance, so the name is one
    // that other component types are unlikely to use.
    ComponentRegistry::Instance().Register<Gadget>("ExtensionsTestGadget");
    Scene scene;
    GameObject& from = scene.CreateObject("from");
    GameObject& other = scene.CreateObject("other");
    GameObject& to = scene.CreateObject("to");
    Gadget& original = from.AddComponent<Gadget>();
    // Every value differs from its default, so a field that was not copied cannot pass for one
    // that was.
    original.count = 7;
    original.label = "seven";
    original.target = &other;
    original.notDeclared = 3.0f;
    original.SetSecret(2.5f);

    Gadget* copy = ext::CopyComponent(to, original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(to.GetComponent<Gadget>(), copy);
    EXPECT_EQ(copy->count, 7);
    EXPECT_EQ(copy->label, "seven");
    EXPECT_EQ(copy->target.Get(), &other);  // references are not redirected
    EXPECT_FLOAT_EQ(copy->secret(), 2.5f);  // private declared fields travel too
    EXPECT_EQ(copy->notDeclared, 0.0f);
    EXPECT_EQ(copy->awakeCount, 0);  // added first, then filled
    // The source object must not have gained a component.
    EXPECT_EQ(from.GetComponents<Gadget>().size(), 1u);

    // Through the base class the static type is lost, so the copy has to be chosen by the object's
    // real type. It is added beside the first copy and does not replace it, which makes two.
    Component* untyped = ext::CopyComponent(to, static_cast<const Component&>(original));
    EXPECT_NE(dynamic_cast<Gadget*>(untyped), nullptr);
    EXPECT_EQ(to.GetComponents<Gadget>().size(), 2u);
}

TEST(ExtensionsSceneTest, CopyComponentOfAnUnregisteredTypeLogsAndGivesNull) {
    Scene scene;
    GameObject& from = scene.CreateObject("from");
    GameObject& to = scene.CreateObject("to");
    Unregistered& original = from.AddComponent<Unregistered>();
    // Created before the call so that the message is logged while the capture is listening.
    LogCapture log;
    EXPECT_EQ(ext::CopyComponent(to, original), nullptr);
    EXPECT_TRUE(log.Contains("never registered"));
    // A refused copy must not leave a blank component on the target.
    EXPECT_EQ(to.GetComponent<Unregistered>(), nullptr);
}

}  // namespace
}  // namespace ik
