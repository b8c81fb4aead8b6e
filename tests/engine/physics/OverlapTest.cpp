// Exact overlap of collider shapes placed by their transforms: touching counts, a hair apart does not.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/ShapeQueries.h"

namespace ik::test {
namespace {

using OverlapTest = PhysicsTest;

/// Builds one collider on an object; returns it.
using Build = std::function<Collider&(PhysicsTest&, GameObject&)>;

// One side of a boundary case. Each row of the table leaves position at the origin, so touchOffset
// alone decides how far apart the two shapes are.
struct Placed {
    Vector3 position;
    Build build;
    Quaternion rotation = QuaternionIdentity();
    Vector3 scale{1.0f};
};

// Each case is checked at three places of b: at touchOffset, one awayStep further out, and one
// awayStep further in. For the first row that is a sphere at x = 2, 2.001 and 1.999, with only the
// middle one apart from the box.
struct BoundaryCase {
    const char* name;
    Placed a;
    Placed b;
    Vector3 touchOffset;  // b moved by this touches a exactly (or nearly, for turned shapes)
    Vector3 awayStep;     // b moved further by this no longer touches
};

// Each function returns a closure that adds the collider later, so the table of cases can be
// written before its objects exist. The closures capture by value because the parameters are gone
// by the time they run.
class ShapeBuilders {
public:
    static Build Box(Vector3 size, Vector3 center = Vector3(0.0f)) {
        return [=](PhysicsTest&, GameObject& o) -> Collider& {
            auto& c = o.AddComponent<BoxCollider>();
            c.size = size;
            c.center = center;
            return c;
        };
    }
    static Build Sphere(float radius) {
        return [=](PhysicsTest&, GameObject& o) -> Collider& {
            auto& c = o.AddComponent<SphereCollider>();
            c.radius = radius;
            return c;
        };
    }
    // direction picks the long axis: 0 is x, 1 is y and 2 is z. height counts the round caps, so
    // radius 0.5 and height 3 put the tips 1.5 from the centre.
    static Build Capsule(float radius, float height, int direction) {
        return [=](PhysicsTest&, GameObject& o) -> Collider& {
            auto& c = o.AddComponent<CapsuleCollider>();
            c.radius = radius;
            c.height = height;
            c.direction = direction;
            return c;
        };
    }
};

TEST_F(OverlapTest, ShapesTouchAtTheirExactBoundariesAndPartJustBeyond) {
    using S = ShapeBuilders;
    const float corner = std::sqrt(2.0f);  // half-diagonal of a 2-wide box turned 45 degrees
    // Rows whose offsets need working out: the stretched capsule is 2 * 2 = 4 high, so its tip at
    // 2 meets the sphere at 2.5. The widened one has radius 0.5 * 2 = 1, giving 1.5. The short
    // capsule is lower than its own diameter and counts as a sphere of radius 1. The sphere scaled
    // by 4 along z grows to radius 2 in all directions, so it is touched at x = 2.5. The tilted
    // capsule's lower cap centre hangs 1.5 * sin 30 = 0.75 below its middle and 1.3 to the side,
    // still above the 4-wide box, giving 1 + 0.75 + 0.5.
    const BoundaryCase cases[] = {
        // Box 2 wide scaled 1.5 along x: its face is at x = 1.5; a sphere of radius 0.5 touches it at x = 2.
        {"scaled box face and sphere",
         {{0, 0, 0}, S::Box({2, 2, 2}), QuaternionIdentity(), {1.5f, 1, 1}},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {2, 0, 0},
         {1e-3f, 0, 0}},
        {"box scaled tall and sphere on top",
         {{0, 0, 0}, S::Box({2, 2, 2}), QuaternionIdentity(), {1, 3, 1}},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {0, 3.5f, 0},
         {0, 1e-3f, 0}},
        {"negative scale keeps the size",
         {{0, 0, 0}, S::Box({2, 2, 2}), QuaternionIdentity(), {-2, 1, 1}},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {2.5f, 0, 0},
         {1e-3f, 0, 0}},
        // Offsets (0.25, 0.5, 0.5) from the corner are 0.75 long, exactly.
        {"box corner and sphere",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Sphere(0.75f)},
         {1.25f, 1.5f, 1.5f},
         {1e-3f, 1e-3f, 1e-3f}},
        {"box offset centre and sphere",
         {{0, 0, 0}, S::Box({2, 2, 2}, {0, 0, 4})},
         {{0, 0, 0}, S::Sphere(1.0f)},
         {0, 0, 6},
         {0, 0, 1e-3f}},
        // A capsule (radius 0.5, height 3) standing beside the scaled box: its side touches the face.
        {"capsule side and scaled box face",
         {{0, 0, 0}, S::Box({2, 2, 2}), QuaternionIdentity(), {1.5f, 1, 1}},
         {{0, 0, 0}, S::Capsule(0.5f, 3, 1)},
         {2, 0, 0},
         {1e-3f, 0, 0}},
        // The same capsule standing on the box: its lower tip touches the top face.
        {"capsule tip and box top",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Capsule(0.5f, 3, 1)},
         {0, 2.5f, 0},
         {0, 1e-3f, 0}},
        // Lying along z beside the box's top edge, (0.375, 0.5) = 0.625 away from it.
        {"capsule lying along a box edge",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Capsule(0.625f, 6, 2)},
         {1.375f, 1.5f, 0},
         {1e-3f, 1e-3f, 0}},
        {"capsule past the box's end, tip to face",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Capsule(0.5f, 3, 0)},
         {2.5f, 0.3f, 0.2f},
         {1e-3f, 0, 0}},
        {"parallel capsules side by side",
         {{0, 0, 0}, S::Capsule(0.5f, 2, 1)},
         {{0, 0, 0}, S::Capsule(0.25f, 4, 1)},
         {0.75f, 0, 0},
         {1e-3f, 0, 0}},
        {"crossed capsules",
         {{0, 0, 0}, S::Capsule(0.5f, 4, 0)},
         {{0, 0, 0}, S::Capsule(0.5f, 4, 2)},
         {0, 1, 0},
         {0, 1e-3f, 0}},
        {"capsule tip and sphere",
         {{0, 0, 0}, S::Capsule(0.5f, 4, 0)},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {2.5f, 0, 0},
         {1e-3f, 0, 0}},
        {"capsule stretched by scale",
         {{0, 0, 0}, S::Capsule(0.5f, 2, 1), QuaternionIdentity(), {1, 2, 1}},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {0, 2.5f, 0},
         {0, 1e-3f, 0}},
        {"capsule widened by scale",
         {{0, 0, 0}, S::Capsule(0.5f, 2, 1), QuaternionIdentity(), {2, 1, 1}},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {1.5f, 0, 0},
         {1e-3f, 0, 0}},
        {"short capsule is a sphere",
         {{0, 0, 0}, S::Capsule(1.0f, 0.5f, 1)},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {0, 1.5f, 0},
         {0, 1e-3f, 0}},
        {"spheres", {{0, 0, 0}, S::Sphere(1.0f)}, {{0, 0, 0}, S::Sphere(0.5f)}, {0, 0, 1.5f}, {0, 0, 1e-3f}},
        {"sphere scaled by its largest axis",
         {{0, 0, 0}, S::Sphere(0.5f), QuaternionIdentity(), {1, 1, 4}},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {2.5f, 0, 0},
         {1e-3f, 0, 0}},
        {"box faces",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Box({2, 2, 2}), QuaternionIdentity(), {0.5f, 1, 1}},
         {1.5f, 0.5f, 0.5f},
         {1e-3f, 0, 0}},
        {"box scaled flat on a box",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Box({1, 1, 1}), QuaternionIdentity(), {3, 0.5f, 3}},
         {0, 1.25f, 0},
         {0, 1e-3f, 0}},
        // Turned shapes cannot touch at a point that floats hold exactly: check a little inside and outside.
        {"box corner turned 45 degrees against a face",
         {{0, 0, 0}, S::Box({2, 2, 2})},
         {{0, 0, 0}, S::Box({2, 2, 2}), Euler(0, 45, 0)},
         {1 + corner - 1e-3f, 0, 0},
         {2e-3f, 0, 0}},
        {"sphere and turned box edge",
         {{0, 0, 0}, S::Box({2, 2, 2}), Euler(0, 45, 0)},
         {{0, 0, 0}, S::Sphere(0.5f)},
         {corner + 0.5f - 1e-3f, 0, 0},
         {2e-3f, 0, 0}},
        {"capsule and turned box edge",
         {{0, 0, 0}, S::Box({2, 2, 2}), Euler(0, 45, 0)},
         {{0, 0, 0}, S::Capsule(0.5f, 3, 1)},
         {0, 0, corner + 0.5f - 1e-3f},
         {0, 0, 2e-3f}},
        {"tilted capsule and box top",
         {{0, 0, 0}, S::Box({4, 2, 2})},
         {{0, 0, 0}, S::Capsule(0.5f, 4, 0), Euler(0, 0, 30)},
         {0, 1 + 1.5f * 0.5f + 0.5f - 1e-3f, 0},
         {0, 2e-3f, 0}},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns and scales the object before adding the collider. The reference it returns is used
        // only until the object is destroyed at the end of the round.
        auto place = [this](const Placed& p, const Vector3& offset) -> Collider& {
            GameObject& o = Object("shape", p.position + offset);
            o.transform().SetRotation(p.rotation);
            o.transform().SetLocalScale(p.scale);
            return p.build(*this, o);
        };
        Collider& a = place(c.a, Vector3(0.0f));
        Collider& b = place(c.b, c.touchOffset);
        // Asked from both sides, since the answer must not depend on which shape does the asking.
        EXPECT_TRUE(a.Overlaps(b));
        EXPECT_TRUE(b.Overlaps(a));
        // No physics step runs between this move and the next question, so Overlaps has to take
        // the new position from the transform itself. For the turned shapes, which start 1e-3
        // inside, the step of 2e-3 ends 1e-3 outside.
        b.transform().SetPosition(b.transform().position() + c.awayStep);
        EXPECT_FALSE(a.Overlaps(b));
        EXPECT_FALSE(b.Overlaps(a));
        // And a little further in than touching.
        b.transform().SetPosition(c.a.position + c.touchOffset - c.awayStep);
        // The position is worked out afresh from the case instead of stepping back from the last
        // one. It counts from a's position, which is also b's, as both start at the origin.
        EXPECT_TRUE(a.Overlaps(b));
        // Removes both shapes so that the next case, built at the same origin, starts with an
        // empty place.
        scene.DestroyImmediate(&a.gameObject());
        scene.DestroyImmediate(&b.gameObject());
    }
}

TEST_F(OverlapTest, ATriggerPairBeginsAtTheTouchingBoundaryOfAChildUnderAScaledParent) {
    // The parent's scale reaches the child's collider: a sphere of radius 0.5 under a parent scaled 2 has
    // radius 1 in the world.
    GameObject& parent = Object("parent", {0, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = Object("child", {1, 0, 0}, &parent.transform());  // at x = 2 in the world
    Sphere(child, 0.5f, true);
    // The hero's box is 1 wide, so its near face is at 3.5 - 0.5 = 3, just where the child's
    // sphere ends: 2 + 1 = 3.
    GameObject& hero = Object("hero", {3.5f, 0, 0});
    Box(hero, {1, 1, 1});
    Rigidbody& body = Body(hero);
    // Only the hero is logged, so the journal holds its side of the pair alone.
    Log(hero);
    Step();
    EXPECT_THAT(journal, ::testing::ElementsAre("hero.Enter(child)"));
    // Moves the face to 3.001, a thousandth beyond the sphere, which is enough to end the pair on
    // the next step.
    body.MovePosition({3.501f, 0, 0});
    EXPECT_THAT(StepAndTake(), ::testing::ElementsAre("hero.Exit(child)"));
}

TEST(ShapeQueries, SegmentToBoxDistanceMatchesDenseSampling) {
    // The fixed seed repeats the same trials on each run, so the trial number in a failure message
    // is enough to find the case again.
    RandomGenerator random(7);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const WorldShape box =
            WorldShape::Box({random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f)},
                            Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)),
                            {random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f)});
        const Vector3 a = random.InsideUnitSphere() * 6.0f;
        const Vector3 b = random.InsideUnitSphere() * 6.0f;
        // The distance helpers return squares. The roots are taken first because the sampling
        // error below is bounded in plain distance, not in squared distance.
        const float exact = std::sqrt(SqrDistanceSegmentBox(a, b, box));
        constexpr int kSamples = 4000;
        float sampled = INFINITY;
        for (int i = 0; i <= kSamples; ++i) {
            const float t = static_cast<float>(i) / kSamples;
            sampled = std::min(sampled, std::sqrt(SqrDistancePointBox(a + (b - a) * t, box)));
        }
        // Sampling can only overestimate, by at most half the spacing of the samples.
        const float spacing = Distance(a, b) / kSamples;
        EXPECT_LE(exact, sampled + 1e-4f);
        EXPECT_GE(exact, sampled - spacing - 1e-4f);
    }
}

TEST(ShapeQueries, SegmentToSegmentDistanceMatchesDenseSampling) {
    RandomGenerator random(11);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const Vector3 p0 = random.InsideUnitSphere() * 4.0f;
        // Every fourth pair is parallel.
        const Vector3 p1 = random.InsideUnitSphere() * 4.0f;
        const Vector3 q0 = random.InsideUnitSphere() * 4.0f;
        // Parallel segments get their own share of the trials (0, 4, 8 and so on, 50 of 200)
        // because random ones hardly ever are. They can have many equally near pairs of points,
        // and the usual equations for the closest pair have no single solution there.
        const Vector3 q1 = trial % 4 == 0 ? q0 + (p1 - p0) * 0.7f : random.InsideUnitSphere() * 4.0f;
        const float exact = std::sqrt(SqrDistanceSegmentSegment(p0, p1, q0, q1));
        constexpr int kSamples = 3000;
        float sampled = INFINITY;
        for (int i = 0; i <= kSamples; ++i) {
            const float t = static_cast<float>(i) / kSamples;
            // Only the first segment is sampled; the distance from each sample to the second is
            // exact. The error therefore depends on the spacing along p0-p1 alone.
            sampled = std::min(sampled, std::sqrt(SqrDistancePointSegment(p0 + (p1 - p0) * t, q0, q1)));
        }
        EXPECT_LE(exact, sampled + 1e-4f);
        EXPECT_GE(exact, sampled - Distance(p0, p1) / kSamples - 1e-4f);
    }
}

TEST(ShapeQueries, BoxesOverlapExactlyWhenSomePointOfOneLiesInTheOther) {
    // Two boxes overlap if and only if the distance between them is zero; for a box against a thin box (a
    // "segment" with tiny thickness) the segment distance gives an independent answer.
    RandomGenerator random(5);
    // Counts the trials that really overlap, so that the test cannot pass on separated boxes only.
    int overlapping = 0;
    for (int trial = 0; trial < 500; ++trial) {
        const WorldShape box = WorldShape::Box(
            {0, 0, 0}, Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)),
            {random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f)});
        const Vector3 a = random.InsideUnitSphere() * 4.0f;
        const Vector3 b = random.InsideUnitSphere() * 4.0f;
        const float length = Distance(a, b);
        // Very short segments are left out because the rod's direction comes from dividing by this
        // length.
        if (length < 0.05f) continue;
        // The last argument is half sizes: the rod is long along its own z, which the rotation
        // turns from forward onto b - a. It has the segment as its centre line and is only 1e-5
        // thick to either side.
        const WorldShape rod = WorldShape::Box((a + b) * 0.5f, FromToRotation(vec3::forward, (b - a) / length),
                                               {1e-5f, 1e-5f, length * 0.5f});
        const float gap = std::sqrt(SqrDistanceSegmentBox(a, b, box));
        // Beyond 1e-3 the rod's thickness cannot bridge the gap, so the boxes must be apart. At
        // exactly zero the segment reaches the box, and so does the rod around it. Gaps in between
        // are not judged, since thickness and rounding could tip them either way.
        if (gap > 1e-3f) {
            EXPECT_FALSE(BoxesOverlap(box, rod)) << trial;
            EXPECT_FALSE(BoxesOverlap(rod, box)) << trial;
        } else if (gap == 0.0f) {
            ++overlapping;
            EXPECT_TRUE(BoxesOverlap(box, rod)) << trial;
            EXPECT_TRUE(BoxesOverlap(rod, box)) << trial;
        }
    }
    // At least 51 of the 500 trials must have taken the overlapping branch; changing the seed or
    // the ranges above can alter that number.
    EXPECT_GT(overlapping, 50);
}

}  // namespace
}  // namespace ik::test
