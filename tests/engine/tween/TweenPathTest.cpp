// Path geometry and path tweens, and shakes.
#include <algorithm>
#include <limits>

#include "engine/core/Random.h"
#include "engine/tween/TweenPath.h"
#include "tests/engine/tween/TweenFixture.h"

namespace ik::test {
namespace {

// One path and how evenly it must be travelled. The points must hold no immediate repeats, since
// the path drops those and the size check in PassesEveryPointAtItsMeasuredDistance would then
// fail.
struct PathCase {
    const char* name;
    PathType type;
    int resolution;
    std::vector<Vector3> points;
    float maxStepRatio;  // longest over shortest of equal steps of fraction: 1 is perfectly constant speed
};

// Derives from plain TestWithParam, with no scene: a TweenPath is a value that can be built and
// sampled without any object or tween.
class PathGeometry : public ::testing::TestWithParam<PathCase> {};

/// Longest over shortest chord of `steps` equal steps of fraction, leaving out steps across a point.
float StepRatio(const TweenPath& path, int steps) {
    float shortest = 1e9f;
    float longest = 0.0f;
    for (int i = 0; i < steps; ++i) {
        const float from = static_cast<float>(i) / steps;
        const float to = static_cast<float>(i + 1) / steps;
        bool acrossPoint = false;
        // Both comparisons are strict, so a point exactly on the edge of a step does not drop that
        // step; the start and end of the path therefore cost no steps. On the linear corner path
        // (length 7, corner at 4) with 200 steps, the corner falls at 4 / 7 * 200 = 114.3, so step
        // 114 is the one left out.
        for (float d : path.pointDistances()) acrossPoint |= d > from * path.length() && d < to * path.length();
        if (acrossPoint) continue;
        const float chord = Distance(path.PointAtFraction(from), path.PointAtFraction(to));
        shortest = std::min(shortest, chord);
        longest = std::max(longest, chord);
    }
    return longest / shortest;
}

TEST_P(PathGeometry, PassesEveryPointAtItsMeasuredDistance) {
    const PathCase& c = GetParam();
    TweenPath path(c.points, c.type, c.resolution);
    // Must stop the test on failure, because the loop below indexes the distances by the number of
    // input points.
    ASSERT_EQ(path.pointDistances().size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_LT(Distance(path.PointAtDistance(path.pointDistances()[i]), c.points[i]), 1e-4f) << "point " << i;
    }
    // The ends are compared exactly, unlike the measured distances above, and fractions outside 0
    // to 1 must give those same end points.
    EXPECT_EQ(path.PointAtFraction(0.0f), c.points.front());
    EXPECT_EQ(path.PointAtFraction(1.0f), c.points.back());
    EXPECT_EQ(path.PointAtFraction(-1.0f), c.points.front());
    EXPECT_EQ(path.PointAtFraction(2.0f), c.points.back());
    // Equal steps of fraction are (nearly) equal steps along the curve: constant speed, as far as the
    // resolution measures it. Steps across a point are left out: there a corner shortens the chord.
    EXPECT_LT(StepRatio(path, 200), c.maxStepRatio);
}

// The limits follow the kind of path: straight stretches have to be almost perfectly even (1.01),
// ten samples a stretch may vary by a quarter or so, and two samples a stretch by a factor of 2.
// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Curves, PathGeometry,
    ::testing::Values(
        PathCase{"catmull_arc", PathType::CatmullRom, 10, {{0, 0, 0}, {1, 2, 1}, {2, 0, 2}}, 1.25f},
        PathCase{
            "catmull_zigzag", PathType::CatmullRom, 10, {{0, 0, 0}, {1, 0, 3}, {-2, 1, 4}, {0, 0, 8}, {5, 5, 5}}, 1.3f},
        PathCase{"catmull_coarse", PathType::CatmullRom, 2, {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}}, 2.0f},
        PathCase{"linear_corner", PathType::Linear, 1, {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, 1.01f}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Uses one set of points at resolutions 3, 10 and 60, so any change in the ratio comes from the
// resolution alone. The comparisons are strict: a path that ignored its resolution would give
// equal ratios and fail.
TEST(PathGeometryDetails, AFinerResolutionGivesAnEvenerSpeed) {
    const std::vector<Vector3> points{{0, 0, 0}, {1, 0, 3}, {-2, 1, 4}, {0, 0, 8}};
    const float coarse = StepRatio(TweenPath(points, PathType::CatmullRom, 3), 400);
    const float fine = StepRatio(TweenPath(points, PathType::CatmullRom, 10), 400);
    const float finest = StepRatio(TweenPath(points, PathType::CatmullRom, 60), 400);
    EXPECT_LT(fine, coarse);
    EXPECT_LT(finest, fine);
    EXPECT_LT(finest, 1.05f);
}

TEST(PathGeometryDetails, ALinearPathMeasuresItsLengthExactly) {
    TweenPath path({{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, PathType::Linear, 1);
    EXPECT_FLOAT_EQ(path.length(), 7.0f);
    // 5.5 along the path uses up the first stretch of 4 on Z and leaves 1.5 of the second on X,
    // hence (1.5, 0, 4).
    EXPECT_TRUE(Near(path.PointAtFraction(5.5f / 7.0f), Vector3(1.5f, 0, 4)));
}

TEST(PathGeometryDetails, DistancesOutsideThePathClampToItsEnds) {
    TweenPath path({{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, PathType::CatmullRom, 10);
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through.
    // It is expected to land on the start, like a negative distance.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float distance;
        Vector3 expected;
    };
    const Case cases[] = {
        {"before the start", -1.0f, {0, 0, 0}},
        {"not a number", nan, {0, 0, 0}},
        {"past the end", 100.0f, {3, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(path.PointAtDistance(c.distance), c.expected));
    }
}

// Five input points contain two immediate repeats, leaving three. The distances are indexed by the
// points that were kept, so entry 1 is (1, 2, 1) and not the repeated origin.
TEST(PathGeometryDetails, RepeatedPointsCountOnceAndTheCurveIsSmooth) {
    TweenPath path({{0, 0, 0}, {0, 0, 0}, {1, 2, 1}, {1, 2, 1}, {2, 0, 2}}, PathType::CatmullRom, 10);
    EXPECT_EQ(path.points().size(), 3u);
    // The middle point lies on the curve between its neighbours, and the curve bulges through it.
    EXPECT_LT(Distance(path.PointAtDistance(path.pointDistances()[1]), Vector3(1, 2, 1)), 1e-4f);
    // A curve through the points cannot be shorter than the straight lines between them, here
    // sqrt(6) + sqrt(6), about 4.9. The small allowance is for measuring the curve by samples.
    EXPECT_GT(path.length(), Distance({0, 0, 0}, {1, 2, 1}) + Distance({1, 2, 1}, {2, 0, 2}) - 1e-3f);
}

using PathTweens = TweenTest;

// The object is created at (5, 5, 5) and moved to the first point before any update. Had the path
// been built from the position at creation, the first sample would lie near (5, 5, 5), a jump of
// about 8.7, and the limit on the longest step would fail.
TEST_F(PathTweens, APathTweenStartsWhereTheObjectIsAndPassesThroughItsPoints) {
    GameObject& item = scene.CreateObject("item");
    item.transform().SetPosition(Vector3(5, 5, 5));
    const std::vector<Vector3> points{{0, 0, 0}, {1, 2, 1}, {2, 0, 2}};
    Tween t = Tween::Path(item.transform(), points, 0.5f, {.type = PathType::CatmullRom, .resolution = 10})
                  .SetEase(Ease::Linear)
                  .OnComplete(Note("complete"));
    item.transform().SetPosition(points[0]);  // where it is at the first update is where the path begins
    std::vector<float> nearest(points.size(), 1e9f);
    Vector3 previous = points[0];
    float longestStep = 0.0f;
    // The tween takes about 500 of these frames; the cap of 600 ends the loop even if the tween
    // does not finish.
    for (int frame = 0; frame < 600 && t.IsActive(); ++frame) {
        scene.Step(0.001f);
        const Vector3 p = item.transform().position();
        for (std::size_t i = 0; i < points.size(); ++i) nearest[i] = std::min(nearest[i], Distance(p, points[i]));
        longestStep = std::max(longestStep, Distance(p, previous));
        previous = p;
    }
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(item.transform().position(), points.back());
    // The curve goes through each point between two samples, so some sample lies within a step of it.
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_LE(nearest[i], 1.05f * longestStep) << "point " << i;
    // Gives the check above its meaning: nearness is judged against the longest step, so a tween
    // that moved in large jumps could otherwise pass.
    EXPECT_LT(longestStep, 0.05f);
}

// The parent's offset of 100 keeps local and world positions apart. The path starts at the item's
// local origin and is 4 long, so half the time brings it to z = 2, where the first point lies.
TEST_F(PathTweens, ALocalPathMovesTheLocalPosition) {
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().SetPosition(Vector3(100, 0, 0));
    GameObject& item = scene.CreateObject("item", &parent.transform());
    Tween::PathLocal(item.transform(), {{0, 0, 2}, {0, 0, 4}}, 1.0f, {.type = PathType::Linear}).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_TRUE(Near(item.transform().localPosition(), Vector3(0, 0, 2)));
    Step(1, 0.5f);
    EXPECT_EQ(item.transform().localPosition(), Vector3(0, 0, 4));
    EXPECT_TRUE(Near(item.transform().position(), Vector3(100, 0, 4)));
}

struct LookCase {
    const char* name;
    std::vector<Vector3> points;
    PathMode mode;
    Vector3 forward;  // expected facing in the middle of the path
};

// Joins the tween fixture, which supplies the scene, with WithParamInterface, which adds GetParam
// to a fixture that is already a test class.
class PathOrientation : public TweenTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PathOrientation, LooksAheadAlongThePath) {
    const LookCase& c = GetParam();
    GameObject& item = scene.CreateObject("item");
    // The cases give a single point each, because the object's own position supplies the start of
    // the path.
    Tween::Path(item.transform(), c.points, 1.0f,
                {.type = PathType::Linear, .mode = c.mode, .orientToPath = true, .lookAhead = 0.05f})
        .SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_TRUE(Near(item.transform().forward(), c.forward));
    Step(1, 0.5f);  // at the very end it still faces along the last stretch
    EXPECT_TRUE(Near(item.transform().forward(), c.forward));
}

// The two climbing cases share one path and differ only in mode: Full3D pitches up along the
// slope, while TopDown drops the height and faces level along +Z.
INSTANTIATE_TEST_SUITE_P(
    Directions, PathOrientation,
    ::testing::Values(LookCase{"along_z", {{0, 0, 10}}, PathMode::Full3D, {0, 0, 1}},
                      LookCase{"along_x", {{10, 0, 0}}, PathMode::Full3D, {1, 0, 0}},
                      LookCase{"climbing_full", {{0, 10, 10}}, PathMode::Full3D, Normalized(Vector3(0, 1, 1))},
                      LookCase{"climbing_top_down", {{0, 10, 10}}, PathMode::TopDown, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST_F(PathTweens, LookingAheadTurnsBeforeTheCorner) {
    GameObject& item = scene.CreateObject("item");
    // Along +Z for 5, then along +X for 5; a quarter look-ahead sees round the corner early.
    Tween::Path(item.transform(), {{0, 0, 5}, {5, 0, 5}}, 1.0f,
                {.type = PathType::Linear, .orientToPath = true, .lookAhead = 0.25f})
        .SetEase(Ease::Linear);
    Step(1, 0.4f);  // 4 along, looking at the point 1 past the corner
    const Vector3 f = item.transform().forward();
    // Both parts must show: without the look-ahead the object would still face straight along +Z
    // with x at 0, and turned fully onto the second stretch it would have z at 0.
    EXPECT_GT(f.x, 0.1f);
    EXPECT_GT(f.z, 0.1f);
}

// The scale flag picks which property is shaken and read back. Strength is a limit for each axis
// on its own, so an axis with 0 must stay still.
struct ShakeCase {
    const char* name;
    bool scale;
    Vector3 strength;
    bool fadeOut;
};

class Shakes : public TweenTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shakes, StayWithinTheStrengthFadeAndEndWhereTheyBegan) {
    const ShakeCase& c = GetParam();
    GameObject& model = scene.CreateObject("model");
    // Three different non-zero values, so a shake that swung around zero or mixed up its axes
    // would not return to them.
    const Vector3 rest(1.0f, 2.0f, 3.0f);
    auto read = [&] { return c.scale ? model.transform().localScale() : model.transform().localPosition(); };
    if (c.scale) {
        model.transform().SetLocalScale(rest);
        Tween::ShakeScale(model.transform(), 1.0f, c.strength, 20, 90.0f, c.fadeOut).SetEase(Ease::Linear);
    } else {
        model.transform().SetLocalPosition(rest);
        Tween::ShakePosition(model.transform(), 1.0f, c.strength, 20, 90.0f, c.fadeOut).SetEase(Ease::Linear);
    }
    Vector3 largest{0.0f};
    Vector3 largestLate{0.0f};
    // A hundred frames of 0.01 s cover the whole second of the shake, so the last reading is taken
    // at its end.
    for (int frame = 1; frame <= 100; ++frame) {
        scene.Step(0.01f);
        const Vector3 d = glm::abs(read() - rest);
        largest = glm::max(largest, d);
        // The first late sample is at 0.76 s. With a linear ease the fade leaves at most 0.24 of
        // the strength there, inside the quarter allowed below.
        if (frame > 75) largestLate = glm::max(largestLate, d);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(largest[axis], c.strength[axis] + 1e-5f);
        if (c.fadeOut) {
            EXPECT_LE(largestLate[axis], 0.25f * c.strength[axis] + 1e-5f);
        }
    }
    // Guards against a shake that does nothing, which would meet all the upper limits. For
    // strength (1, 0, 2) the largest offsets must add up to more than 0.3.
    EXPECT_GT(largest.x + largest.y + largest.z, 0.1f * (c.strength.x + c.strength.y + c.strength.z));
    EXPECT_EQ(read(), rest);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Shakes,
                         ::testing::Values(ShakeCase{"scale_fading", true, Vector3(0.3f), true},
                                           ShakeCase{"position_fading", false, Vector3(1, 0, 2), true},
                                           ShakeCase{"position_steady", false, Vector3(0.5f), false}),
                         [](const ::testing::TestParamInfo<ShakeCase>& info) { return std::string(info.param.name); });

TEST_F(PathTweens, ShakesRepeatWithTheEngineSeed) {
    auto run = [&](std::uint64_t seed) {
        // Seeding comes before the tween is made, so whatever it draws, at creation or while it
        // runs, follows from the seed. Each run seeds afresh, so the order in which a comparison
        // evaluates its two runs does not matter.
        Random::InitState(seed);
        GameObject& model = scene.CreateObject("model");
        Tween::ShakePosition(model.transform(), 0.25f, 0.3f, 10, 90.0f, true);
        std::vector<Vector3> trace;
        for (int i = 0; i < 15; ++i) {
            scene.Step(kFrame);
            trace.push_back(model.transform().localPosition());
        }
        return trace;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace ik::test
