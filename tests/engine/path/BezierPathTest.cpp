/*
 * Checks a path made from anchor points in two layers: BezierPath turns the anchors into cubic
 * segments, and SampledPath is built from a BezierPath and answers for position, direction, normal
 * and rotation by time, or for position by distance. The first tests read control points and
 * derivatives straight from BezierPath; the later ones build a SampledPath and compare its answers
 * with geometry worked out from the anchors. Each test makes its own paths, so they share no state
 * and can run in any order.
 */
#include "engine/path/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/path/SampledPath.h"

namespace ik {
namespace {

constexpr float kTolerance = 1e-4f;

// Compares component by component. A tolerance of 0.0f asks for exact equality, which the tests
// use where an anchor must come back unchanged. A NaN component fails at any tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Distance from p to the segment a-b.
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    // The clamp keeps the nearest point on the segment rather than on its endless line. a and b
    // must differ: for equal points the division would be 0 / 0.
    const float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    return Distance(p, a + ab * t);
}

float DistanceToPolyline(const Vector3& p, const std::vector<Vector3>& line) {
    // Starting at infinity lets the first segment win; a line of fewer than two points has no
    // segment and returns infinity. Writing i + 1 < size() also avoids the unsigned wrap of size()
    // - 1 on an empty line.
    float best = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
    return best;
}

TEST(BezierPathTest, PointsHoldEveryAnchorWithTwoControlsBetweenNeighbours) {
    struct Case {
        std::vector<Vector3> anchors;
        int segments;
    };
    const Case cases[] = {
        {{{0, 0, 0}}, 0},
        {{{0, 0, 0}, {1, 0, 0}}, 1},
        {{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, 2},
        {{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {5, 2, 3}, {5, -1, 3}}, 4},
    };
    for (const Case& c : cases) {
        const BezierPath path(c.anchors);
        EXPECT_EQ(path.segmentCount(), c.segments);
        EXPECT_EQ(path.anchorCount(), static_cast<int>(c.anchors.size()));
        // n anchors leave n - 1 gaps with two controls each: n + 2(n - 1) = 3n - 2, so 1 point for
        // a single anchor and 13 for five.
        EXPECT_EQ(path.points().size(), c.anchors.size() * 3 - 2);
        for (std::size_t a = 0; a < c.anchors.size(); ++a)
            ExpectNear(path.Anchor(static_cast<int>(a)), c.anchors[a], 0.0f);
        for (int s = 0; s < c.segments; ++s) {
            ExpectNear(path.SegmentPoint(s, 0.0f), c.anchors[static_cast<std::size_t>(s)]);
            ExpectNear(path.SegmentPoint(s, 1.0f), c.anchors[static_cast<std::size_t>(s) + 1]);
        }
    }
}

TEST(BezierPathTest, ControlsSitAtTheControlLengthAndLineUpThroughInnerAnchors) {
    // The legs are 4, 6 and about 6.7 long, so a control placed by the length of the wrong leg
    // shows up.
    const std::vector<Vector3> anchors{{0, 0, 0}, {4, 0, 0}, {4, 0, 6}, {-2, 3, 6}};
    for (float length : {0.04f, 0.3f, 0.5f}) {
        const BezierPath path(anchors, {length, 0.0f});
        const auto& p = path.points();
        for (int a = 1; a + 1 < path.anchorCount(); ++a) {
            // Anchor a sits at index 3a, its own controls at i - 1 and i + 1, and the neighbouring
            // anchors at i - 3 and i + 3. For a = 1 and length 0.3, the controls lie 4 * 0.3 = 1.2
            // before and 6 * 0.3 = 1.8 after the anchor.
            const std::size_t i = static_cast<std::size_t>(a) * 3;
            EXPECT_NEAR(Distance(p[i - 1], p[i]), Distance(p[i - 3], p[i]) * length, kTolerance);
            EXPECT_NEAR(Distance(p[i + 1], p[i]), Distance(p[i + 3], p[i]) * length, kTolerance);
            // No kink: the curve leaves the anchor in the direction it arrived.
            const Vector3 in = Normalized(path.SegmentDerivative(a - 1, 1.0f));
            const Vector3 out = Normalized(path.SegmentDerivative(a, 0.0f));
            ExpectNear(in, out);
        }
        // The end anchors have one control each, so the loop over inner anchors leaves them out.
        EXPECT_NEAR(Distance(p[1], p[0]), Distance(p[3], p[0]) * length, kTolerance);
        const std::size_t last = p.size() - 1;
        EXPECT_NEAR(Distance(p[last - 1], p[last]), Distance(p[last - 3], p[last]) * length, kTolerance);
    }
}

TEST(BezierPathTest, TwoPointsMakeAStraightLineWalkedEvenly) {
    const Vector3 a{1, 2, 3};
    const Vector3 b{7, -1, 9};
    // With controls 4% in from either end, a cubic's own parameter of 0.25 is only about 17% of
    // the way along. The checks below therefore pass only if time is measured by length.
    const SampledPath path(BezierPath({a, b}, {0.04f, 90.0f}));
    EXPECT_NEAR(path.length(), Distance(a, b), 1e-3f);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        ExpectNear(path.PointAtTime(t), a + (b - a) * t, 1e-3f);
        ExpectNear(path.DirectionAtTime(t), Normalized(b - a));
    }
}

TEST(BezierPathTest, ShortControlsStayCloseToThePolyline) {
    const std::vector<Vector3> anchors{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 5, 10}};
    const float polyline = 10.0f + 10.0f + Distance(anchors[2], anchors[3]);
    // The curve passes through every anchor and rounds each corner by swinging out a little; the longer
    // the controls, the wider the swing and the longer the curve.
    float previousFarthest = 0.0f;
    // Starting from the polyline's length, about 31.18, makes the first round prove that the curve
    // is longer than the straight legs; later rounds compare with the round before.
    float previousLength = polyline;
    for (float length : {0.04f, 0.2f, 0.4f}) {
        const SampledPath path(BezierPath(anchors, {length, 0.0f}));
        float farthest = 0.0f;
        for (const Vector3& p : path.points()) farthest = std::max(farthest, DistanceToPolyline(p, anchors));
        EXPECT_GT(farthest, previousFarthest) << length;
        EXPECT_GT(path.length(), previousLength) << length;
        if (length == 0.04f) {
            EXPECT_LT(farthest, 0.25f);
            EXPECT_LT(path.length(), polyline * 1.005f);
        }
        previousFarthest = farthest;
        previousLength = path.length();
    }
}

TEST(BezierPathTest, TimeIsTheFractionOfLengthAndStopsAtTheEnds) {
    const std::vector<Vector3> anchors{{0, 0, 0}, {3, 0, 0}, {3, 0, 4}, {3, 6, 4}};
    const SampledPath path(BezierPath(anchors, {0.04f, 90.0f}));
    const auto& times = path.times();
    // Stops the test here if there are too few samples, since front() and back() need a non-empty
    // vector.
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times.front(), 0.0f);
    EXPECT_EQ(times.back(), 1.0f);
    // Strictly rising, because two equal times would leave an interval of zero width between
    // samples.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
    // Times outside 0 to 1 are held at the nearer end, and the ends are the anchors exactly,
    // without rounding.
    ExpectNear(path.PointAtTime(-0.5f), anchors.front(), 0.0f);
    ExpectNear(path.PointAtTime(0.0f), anchors.front(), 0.0f);
    ExpectNear(path.PointAtTime(1.0f), anchors.back(), 0.0f);
    ExpectNear(path.PointAtTime(7.0f), anchors.back(), 0.0f);
    // Walking the polyline by distance agrees with time.
    for (float t : {0.2f, 0.5f, 0.9f}) ExpectNear(path.PointAtDistance(t * path.length()), path.PointAtTime(t));
    // The anchors fall where their share of the length says (the corners are cut only a little).
    const float total = path.length();
    // The legs are 3, 4 and 6 long, 13 in all, so the inner anchors come after 3/13 and 7/13 of
    // the length.
    ExpectNear(path.PointAtDistance(3.0f / 13.0f * total), anchors[1], 0.1f);
    ExpectNear(path.PointAtDistance(7.0f / 13.0f * total), anchors[2], 0.1f);
}

TEST(BezierPathTest, NormalsAngleTurnsTheFirstNormalAboutTheDirection) {
    struct Case {
        float angle;
        Vector3 normal;  // for a path heading along +Z
    };
    const Case cases[] = {
        {0.0f, vec3::right}, {90.0f, vec3::up}, {180.0f, vec3::left}, {-90.0f, vec3::down}, {270.0f, vec3::down},
    };
    for (const Case& c : cases) {
        const SampledPath path(BezierPath({{0, 0, 0}, {0, 0, 10}}, {0.04f, c.angle}));
        for (float t : {0.0f, 0.5f, 1.0f}) {
            ExpectNear(path.NormalAtTime(t), c.normal);
            const Quaternion r = path.RotationAtTime(t);
            // The path already runs along forward, so the rotation may only roll about it: forward
            // stays put and up lands on the normal.
            ExpectNear(r * vec3::forward, vec3::forward);
            ExpectNear(r * vec3::up, c.normal);
        }
    }
}

TEST(BezierPathTest, LevelPathKeepsItsNormalsUpThroughTurns) {
    // The corners turn by 90, about 111 and about 69 degrees, all the same way round, so an error
    // in carrying the normal along would add up instead of cancelling.
    const SampledPath path(BezierPath({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {-3, 0, 2}, {-3, 0, -6}}, {0.04f, 90.0f}));
    for (std::size_t i = 0; i < path.normals().size(); ++i) ExpectNear(path.normals()[i], vec3::up);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        const Quaternion r = path.RotationAtTime(t);
        ExpectNear(r * vec3::up, vec3::up);
        EXPECT_NEAR((r * vec3::forward).y, 0.0f, kTolerance);
    }
}

TEST(BezierPathTest, FramesStaySquareAndTurnSmoothlyOnACurveInSpace) {
    std::vector<Vector3> helix;
    for (int i = 0; i <= 12; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        helix.push_back({4.0f * std::cos(a), 0.8f * static_cast<float>(i), 4.0f * std::sin(a)});
    }
    helix.push_back({0, 20, 0});  // straight up at the end
    for (float length : {0.04f, 0.3f}) {
        const SampledPath path(BezierPath(helix, {length, 90.0f}));
        const auto& n = path.normals();
        const auto& t = path.tangents();
        for (std::size_t i = 0; i < n.size(); ++i) {
            EXPECT_NEAR(Magnitude(n[i]), 1.0f, kTolerance);
            EXPECT_NEAR(Magnitude(t[i]), 1.0f, kTolerance);
            EXPECT_NEAR(Dot(n[i], t[i]), 0.0f, kTolerance);
            if (i > 0) {
                // A frame turns no more than its direction does (plus a little numerical slack).
                EXPECT_LE(Angle(n[i - 1], n[i]), Angle(t[i - 1], t[i]) + 0.5f) << "sample " << i;
            }
        }
    }
}

TEST(BezierPathTest, DegeneratePathsAnswerWithoutNaNs) {
    // Covers what usually divides by zero: no anchors, no length, repeated anchors at both ends,
    // and a direction parallel to up.
    const std::vector<std::vector<Vector3>> cases{
        {},
        {{2, 3, 4}},
        {{2, 3, 4}, {2, 3, 4}},
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 5, 0}},  // straight up from the start
    };
    for (const auto& anchors : cases) {
        const SampledPath path(BezierPath(anchors, {0.04f, 90.0f}));
        // A path without anchors answers with the origin.
        const Vector3 start = anchors.empty() ? vec3::zero : anchors.front();
        ExpectNear(path.PointAtTime(0.0f), start, 0.0f);
        for (float t : {0.0f, 0.3f, 1.0f}) {
            const Vector3 p = path.PointAtTime(t);
            const Quaternion r = path.RotationAtTime(t);
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
            EXPECT_FALSE(std::isnan(r.w) || std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
            // Even a path without length must give a unit direction, so that callers can build a
            // rotation from it.
            EXPECT_NEAR(Magnitude(path.DirectionAtTime(t)), 1.0f, kTolerance);
        }
        if (!anchors.empty()) ExpectNear(path.PointAtTime(1.0f), anchors.back(), 0.0f);
    }
}

}  // namespace
}  // namespace ik
