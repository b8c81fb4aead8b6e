// Input geometry and carve shapes: which faces count as walkable, and the footprints obstacles cut.
#include <gtest/gtest.h>

#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavCarveShape.h"
#include "engine/nav/NavInputGeometry.h"

namespace ik::test {
namespace {

// These tests feed boxes, capsules and point sets with known answers into the geometry code and
// check the result by independent arithmetic. Boxes become triangles marked walkable or not by
// slope, and this helper counts the marked ones. Obstacles become a convex footprint on the ground
// plane with a bottom and a top, which can then be grown by a distance. Footprints and hulls use
// Vector2, whose y holds world z, and their corners run counter-clockwise, which the containment
// test near the end depends on.
int WalkableTriangles(const NavInputGeometry& g) {
    return static_cast<int>(std::count(g.areas().begin(), g.areas().end(), RC_WALKABLE_AREA));
}

// The upward normal of every walkable triangle, to check it really faces up.
float LowestWalkableNormalY(const NavInputGeometry& g) {
    // No unit normal exceeds 1, so the first walkable triangle replaces this value. It comes back
    // unchanged when there is none, which is why the caller asks only if some are expected.
    float lowest = 2.0f;
    for (int i = 0; i < g.triangleCount(); ++i) {
        if (g.areas()[static_cast<std::size_t>(i)] != RC_WALKABLE_AREA) continue;
        // Indices come three to a triangle and vertices three floats to a point, so both offsets
        // are multiplied by 3.
        const int* t = &g.triangles()[static_cast<std::size_t>(i) * 3];
        auto v = [&](int k) {
            const float* p = &g.vertices()[static_cast<std::size_t>(t[k]) * 3];
            return Vector3(p[0], p[1], p[2]);
        };
        Vector3 n = Normalized(Cross(v(1) - v(0), v(2) - v(0)));
        // The absolute value makes this a measure of tilt alone; it does not depend on the
        // triangle's winding.
        lowest = std::min(lowest, std::abs(n.y));
    }
    return lowest;
}

// The angles and the slope limit are in degrees, and the count is in triangles, two for each box
// face.
struct BoxCase {
    const char* name;
    Vector3 euler;
    Vector3 scale;
    bool walkable;
    float maxSlope;
    int walkableTriangles;
};

class BoxFaces : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxFaces, OnlyFacesWithinTheSlopeLimitAreWalkable) {
    const BoxCase& c = GetParam();
    NavInputGeometry g;
    g.AddBox(TRS({1.0f, 2.0f, 3.0f}, Euler(c.euler), c.scale), Vector3(0.0f), {2.0f, 1.0f, 2.0f}, c.walkable,
             c.maxSlope);
    // Six faces of two triangles each are kept whatever the slope or the walkable flag; only their
    // area marks differ.
    ASSERT_EQ(g.triangleCount(), 12);
    EXPECT_EQ(WalkableTriangles(g), c.walkableTriangles);
    if (c.walkableTriangles > 0) {
        // A slope within the limit has a normal whose y is at least the limit's cosine. At 30
        // degrees it is 0.866, which passes a limit of 45 (0.707) but not one of 20 (0.940).
        EXPECT_GE(LowestWalkableNormalY(g), std::cos(glm::radians(c.maxSlope)) - 1e-4f);
    }
}

// Upside down, the former bottom face has to count as the top. Mirroring by a negative scale
// reverses the winding, and still two triangles must be walkable. The flat plate has no height, so
// its sides have no area while its top and bottom coincide and both count, making 4.
INSTANTIATE_TEST_SUITE_P(
    Geometry, BoxFaces,
    ::testing::Values(BoxCase{"Level", {0, 0, 0}, {1, 1, 1}, true, 45, 2},
                      BoxCase{"NotWalkable", {0, 0, 0}, {1, 1, 1}, false, 45, 0},
                      BoxCase{"TurnedAboutY", {0, 37, 0}, {1, 1, 1}, true, 45, 2},
                      BoxCase{"Tilted30", {30, 0, 0}, {1, 1, 1}, true, 45, 2},
                      BoxCase{"Tilted30PastTheLimit", {30, 0, 0}, {1, 1, 1}, true, 20, 0},
                      // Tilted 60 degrees, the top is too steep but a side now faces up at 30 degrees.
                      BoxCase{"Tilted60", {0, 0, 60}, {1, 1, 1}, true, 45, 2},
                      BoxCase{"UpsideDown", {180, 0, 0}, {1, 1, 1}, true, 45, 2},
                      BoxCase{"MirroredByScale", {0, 0, 0}, {-1, 1, 1}, true, 45, 2},
                      BoxCase{"FlatPlate", {0, 0, 0}, {1, 0, 1}, true, 45, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, BoundsHoldEveryCorner) {
    NavInputGeometry g;
    g.AddBox(TRS({10.0f, 0.0f, -5.0f}, Euler(0, 45, 0), Vector3(1.0f)), Vector3(0.0f), {2.0f, 2.0f, 2.0f}, true, 45.0f);
    // A square of side 2 turned 45 degrees reaches half its diagonal along each axis, so x runs
    // from about 8.586 to 11.414. The turn is about Y, so the height stays at -1 to 1.
    const float half = std::sqrt(2.0f);
    EXPECT_NEAR(g.bounds().min.x, 10.0f - half, 1e-4f);
    EXPECT_NEAR(g.bounds().max.x, 10.0f + half, 1e-4f);
    EXPECT_NEAR(g.bounds().min.y, -1.0f, 1e-4f);
    EXPECT_NEAR(g.bounds().max.z, -5.0f + half, 1e-4f);
    for (int i = 0; i < g.triangleCount(); ++i) EXPECT_TRUE(g.triangleBounds(i).OverlapsXZ(g.bounds()));
}

struct HullCase {
    const char* name;
    std::vector<Vector2> points;
    std::vector<Vector2> corners;  // the hull's corners, in any order
};

class Hull : public ::testing::TestWithParam<HullCase> {};

TEST_P(Hull, KeepsOnlyTheOuterCornersCounterClockwise) {
    const HullCase& c = GetParam();
    const std::vector<Vector2> hull = NavCarveShape::ConvexHull(c.points);
    // With the sizes equal, finding each distinct expected corner also proves that the hull holds
    // no extra ones.
    ASSERT_EQ(hull.size(), c.corners.size());
    for (const Vector2& corner : c.corners) {
        // Exact comparison works because the hull is expected to pick from the input points
        // without altering them.
        EXPECT_NE(std::find(hull.begin(), hull.end(), corner), hull.end()) << corner.x << ", " << corner.y;
    }
    // The shoelace sum is twice the signed area and is positive for counter-clockwise order. The
    // square of side 2 gives 0 + 4 + 4 + 0 = 8.
    float area2 = 0.0f;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vector2& a = hull[i];
        const Vector2& b = hull[(i + 1) % hull.size()];
        area2 += a.x * b.y - b.x * a.y;
    }
    EXPECT_GT(area2, 0.0f);
}

// Besides inner points, the cases cover points lying along an edge, which must be dropped, and
// repeated points, which must collapse into one corner.
INSTANTIATE_TEST_SUITE_P(
    Geometry, Hull,
    ::testing::Values(HullCase{"SquareWithInsidePoints",
                               {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {0.5f, 1.5f}},
                               {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
                      HullCase{"PointsOnTheEdges",
                               {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}},
                               {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
                      HullCase{"Repeated", {{0, 0}, {0, 0}, {3, 0}, {3, 0}, {0, 3}}, {{0, 0}, {3, 0}, {0, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarveShape, BoxTurnedAboutYHasItsTurnedCornersAsFootprint) {
    const NavCarveShape s =
        NavCarveShape::FromBox(TRS({5, 1, 0}, Euler(0, 45, 0), Vector3(1.0f)), Vector3(0.0f), {2.0f, 2.0f, 2.0f});
    ASSERT_EQ(s.footprint.size(), 4u);
    const float r = std::sqrt(2.0f);
    // Checking the distance from the centre avoids depending on which corner the footprint starts
    // with.
    for (const Vector2& p : s.footprint) EXPECT_NEAR(Distance(p, Vector2(5, 0)), r, 1e-4f);
    EXPECT_NEAR(s.bottom, 0.0f, 1e-5f);
    EXPECT_NEAR(s.top, 2.0f, 1e-5f);
    const NavBounds b = s.Bounds();
    EXPECT_NEAR(b.min.x, 5.0f - r, 1e-4f);
    EXPECT_NEAR(b.max.z, r, 1e-4f);
}

TEST(CarveShape, UprightCapsuleIsACircleOfItsRadius) {
    const NavCarveShape s =
        NavCarveShape::FromCapsule(TRS({0, 0, 0}, QuaternionIdentity(), {2, 1, 2}), Vector3(0, 1, 0), 0.5f, 2.0f);
    // The circle is approximated by a polygon, so the test asks for a minimum number of corners
    // and not an exact count.
    ASSERT_GE(s.footprint.size(), 8u);
    for (const Vector2& p : s.footprint) {
        // The scale of 2 across X and Z doubles the radius of 0.5 to 1, while the height of 2
        // keeps its Y scale of 1. With the centre at y = 1 the shape spans 0 to 2.
        EXPECT_LE(Magnitude(p), 1.0f + 1e-4f);
        // The lower bound is about 0.98, so corners may sit slightly inside the true circle.
        EXPECT_GE(Magnitude(p), 1.0f * std::cos(3.14159f / 16.0f) - 1e-3f);
    }
    EXPECT_NEAR(s.bottom, 0.0f, 1e-4f);
    EXPECT_NEAR(s.top, 2.0f, 1e-4f);
}

TEST(CarveShape, LyingCapsuleIsLongOnTheGround) {
    // Turned 90 degrees about Z, a capsule 4 long lies along X.
    const NavCarveShape s =
        NavCarveShape::FromCapsule(TRS({0, 0.5f, 0}, Euler(0, 0, 90), Vector3(1.0f)), Vector3(0.0f), 0.5f, 4.0f);
    const NavBounds b = s.Bounds();
    // The 4 is the full length, round ends included; the other two extents are twice the radius.
    EXPECT_NEAR(b.max.x - b.min.x, 4.0f, 1e-3f);
    EXPECT_NEAR(b.max.z - b.min.z, 1.0f, 1e-3f);
    EXPECT_NEAR(s.top - s.bottom, 1.0f, 1e-3f);
}

struct GrowCase {
    const char* name;
    std::vector<Vector2> footprint;
    float distance;
};

class Growing : public ::testing::TestWithParam<GrowCase> {};

// The grown footprint holds every point within `distance` of the footprint, and nothing much farther.
TEST_P(Growing, GrownFootprintCoversTheShapeGrownByTheDistance) {
    const GrowCase& c = GetParam();
    NavCarveShape shape;
    // Passing the points through the hull first gives the convex, counter-clockwise order that the
    // lambda below needs.
    shape.footprint = NavCarveShape::ConvexHull(c.footprint);
    shape.bottom = 1.0f;
    shape.top = 2.0f;
    const NavCarveShape grown = shape.Grown(c.distance);
    // Growth is horizontal only, so the vertical range must come through exactly.
    EXPECT_EQ(grown.bottom, 1.0f);
    EXPECT_EQ(grown.top, 2.0f);
    auto inside = [](const std::vector<Vector2>& poly, const Vector2& p) {
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vector2& a = poly[i];
            const Vector2& b = poly[(i + 1) % poly.size()];
            // A negative cross product puts the point to the right of an edge, which is outside
            // for counter-clockwise order. The small tolerance keeps points on the edge inside.
            if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-5f) return false;
        }
        return true;
    };
    // Distance from a point to the original footprint's boundary (0 inside).
    auto distanceTo = [&](const Vector2& p) {
        if (inside(shape.footprint, p)) return 0.0f;
        float best = 1e9f;
        for (std::size_t i = 0; i < shape.footprint.size(); ++i) {
            const Vector2& a = shape.footprint[i];
            const Vector2& b = shape.footprint[(i + 1) % shape.footprint.size()];
            // The clamp keeps the nearest point on the segment. For the edge (0,0) to (1,0) and
            // the point (1.5,0.5), t goes from 1.5 to 1 and the distance is 0.707. The division
            // needs neighbouring corners to differ, which the hull ensures by dropping repeats.
            const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            best = std::min(best, Distance(p, a + (b - a) * t));
        }
        return best;
    };
    for (int i = 0; i < 360; ++i) {
        // Five rings of 360 points around (0.5, 0.25) sample the inside, the rim and the area well
        // beyond each shape.
        for (float r : {0.2f, 0.6f, 1.0f, 1.5f, 3.0f}) {
            const float a = glm::radians(static_cast<float>(i));
            const Vector2 p = Vector2(std::cos(a), std::sin(a)) * r + Vector2(0.5f, 0.25f);
            const float d = distanceTo(p);
            // Points near the rim are left unjudged, because straight edges only approximate the
            // rounded corners. For a distance of 0.5, points up to 0.499 must be inside and those
            // from 0.526 outside.
            if (d <= c.distance - 1e-3f) {
                EXPECT_TRUE(inside(grown.footprint, p)) << p.x << ", " << p.y;
            } else if (d >= c.distance * 1.05f + 1e-3f) {
                EXPECT_FALSE(inside(grown.footprint, p)) << p.x << ", " << p.y;
            }
        }
    }
}

// The thin case grows by 0.7 a shape only 0.05 deep, so nearly all of the result comes from the
// growth and little from the original outline.
INSTANTIATE_TEST_SUITE_P(Geometry, Growing,
                         ::testing::Values(GrowCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.5f},
                                           GrowCase{"Triangle", {{0, 0}, {1, 0}, {0.5f, 0.8f}}, 0.3f},
                                           GrowCase{"Thin", {{0, 0}, {1, 0}, {1, 0.05f}, {0, 0.05f}}, 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ik::test
