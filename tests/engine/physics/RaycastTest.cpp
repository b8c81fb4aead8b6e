// Ray casts and sphere overlaps: the nearest hit, layer masks, distances and shapes.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace ik::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using RaycastTest = PhysicsTest;

// Allowed error for distances that go through square roots and rotations.
constexpr float kTolerance = 1e-4f;

TEST_F(RaycastTest, HitsTheNearerOfTwoCollidersWhateverTheirOrder) {
    // The far one is made first, so that creation order cannot explain the answer.
    GameObject& far = Object("far", {0, 0, 10});
    Box(far, {2, 2, 2});
    GameObject& near = Object("near", {0, 0, 5});
    Sphere(near, 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, near.GetComponent<Collider>());
    // The sphere's near side is at z = 5 - 1 = 4.
    EXPECT_NEAR(hit.distance, 4.0f, kTolerance);
    EXPECT_TRUE(Approximately(hit.point, {0, 0, 4}));
    EXPECT_TRUE(Approximately(hit.normal, {0, 0, -1}));
    EXPECT_EQ(hit.transform(), &near.transform());

    // From the other side the box is the nearer one.
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, far.GetComponent<Collider>());
    // The box's far face is at z = 10 + 1 = 11, and 20 - 11 = 9. The same hit variable is used
    // again, so each cast must overwrite what the last one left.
    EXPECT_NEAR(hit.distance, 9.0f, kTolerance);
    EXPECT_TRUE(Approximately(hit.normal, {0, 0, 1}));
}

TEST_F(RaycastTest, TheLayerMaskChoosesWhichCollidersCount) {
    GameObject& near = Object("near", {0, 0, 5});
    Box(near, {1, 1, 1});
    near.SetLayer(31);
    GameObject& far = Object("far", {0, 0, 10});
    Box(far, {1, 1, 1});
    far.SetLayer(3);
    struct Case {
        const char* name;
        std::uint32_t mask;
        const char* expected;  // null: no hit
    };
    // The near box hides the far one unless the mask leaves it out, so getting "far" proves that
    // masked colliders do not block the ray. Layer 31 is the highest bit of the 32-bit mask.
    // Neither box is on layer 0 or 5.
    const Case cases[] = {
        {"every layer", kAllLayers, "near"},
        {"layer 31 only", Physics::LayerBit(31), "near"},
        {"every layer but 31", ~Physics::LayerBit(31), "far"},
        {"layer 3 only", Physics::LayerBit(3), "far"},
        {"layers 0 and 5", Physics::LayerBit(0) | Physics::LayerBit(5), nullptr},
        {"no layer", 0u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, hit);
        ASSERT_EQ(got, c.expected != nullptr);
        if (got) {
            EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        }
    }
}

TEST_F(RaycastTest, MaximumDistanceIncludesAHitExactlyThere) {
    GameObject& wall = Object("wall", {0, 0, 5.5f});
    Box(wall, {4, 4, 1});  // front face at z = 5
    // The limit itself counts as a hit: 5.5 - 0.5 = 5 is reached with 5.0 but not with 4.999.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.999f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
    // A direction of zero length is a miss, not an error, and so is a negative distance in the
    // next line.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
    // Direction length does not matter.
    RaycastHit hit;
    // The distance is measured in world units, not in lengths of the direction: a direction of
    // length 7 still gives 5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}, 100.0f, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 5.0f, kTolerance);
}

// Each case puts one shape at the origin, casts a single ray at it, and removes it again before
// the next.
TEST_F(RaycastTest, EachShapeIsHitWhereItsSurfaceIs) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        Vector3 origin, direction;
        float distance;  // negative: a miss
        // A zero normal means that it is not checked, as on the edge of a box, where two faces
        // meet and either normal would do.
        Vector3 normal;
    };
    // Half the diagonal of the 2 by 2 square: turned by 45 degrees, the box's edge stands at z =
    // -1.414, so the ray travels about 8.586.
    const float s2 = std::sqrt(2.0f);
    // A capsule's height includes its round ends. With radius 0.5 and height 4 along x, the
    // straight part ends at x = 1.5 and the tip is at x = 2. A ray at x = 1.9 passes 0.4 beyond
    // the end's centre and meets it sqrt(0.25 - 0.16) = 0.3 in front, so the distance is 9.7 and
    // the normal is (0.4, 0, -0.3) / 0.5 = (0.8, 0, -0.6).
    const Case cases[] = {
        {"sphere scaled by its largest axis",
         [this](GameObject& o) {
             // The y scale of 2 makes the radius 2 in every direction, so the ray along z stops at
             // 10 - 2 = 8 although the z scale is 1.
             o.transform().SetLocalScale({1, 2, 1});
             Sphere(o, 1.0f);
         },
         {0, 0, -10},
         {0, 0, 1},
         8.0f,
         {0, 0, -1}},
        {"box turned 45 degrees, hit on its edge",
         [this](GameObject& o) {
             o.transform().SetRotation(Euler(0, 45, 0));
             Box(o, {2, 2, 2});
         },
         {0, 0, -10},
         {0, 0, 1},
         10.0f - s2,
         {0, 0, 0}},
        {"box with a scaled size, hit on a face",
         [this](GameObject& o) {
             // Half the width is 1 * 3 = 3, so the face is at x = -3 and the distance is 7.
             o.transform().SetLocalScale({3, 1, 1});
             Box(o, {2, 2, 2});
         },
         {-10, 0.5f, 0},
         {1, 0, 0},
         7.0f,
         {-1, 0, 0}},
        {"box centre offset",
         [this](GameObject& o) {
             // The centre moves the near face to z = 3 - 1 = 2, behind the object's own position,
             // so the ray travels 12.
             Box(o, {2, 2, 2}).center = {0, 0, 3};
         },
         {0, 0, -10},
         {0, 0, 1},
         12.0f,
         {0, 0, -1}},
        {"capsule along X, hit on its side",
         [this](GameObject& o) { Capsule(o, 0.5f, 4.0f, 0); },
         {1.5f, 0, -10},
         {0, 0, 1},
         9.5f,
         {0, 0, -1}},
        {"capsule along X, hit on its round end",
         [this](GameObject& o) { Capsule(o, 0.5f, 4.0f, 0); },
         {1.9f, 0, -10},
         {0, 0, 1},
         10.0f - std::sqrt(0.25f - 0.16f),
         {0.8f, 0, -0.6f}},
        {"capsule along X, hit on its tip",
         [this](GameObject& o) { Capsule(o, 0.5f, 4.0f, 0); },
         {-10, 0, 0},
         {1, 0, 0},
         8.0f,
         {-1, 0, 0}},
        {"capsule along Z, missed beside it",
         [this](GameObject& o) { Capsule(o, 0.5f, 4.0f, 2); },
         {0.6f, 0, -10},
         {0, 0, 1},
         -1.0f,
         {0, 0, 0}},
        {"capsule stretched by scale",
         [this](GameObject& o) {
             // Scaling along the capsule's axis stretches its height to 2 * 3 = 6, which puts the
             // tip at y = 3 and the hit after 7.
             o.transform().SetLocalScale({1, 3, 1});
             Capsule(o, 0.5f, 2.0f, 1);
         },
         {0, 10, 0},
         {0, -1, 0},
         7.0f,
         {0, 1, 0}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        GameObject& o = Object(c.name, {0, 0, 0});
        c.build(o);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, c.direction, 100.0f, kAllLayers, hit);
        ASSERT_EQ(got, c.distance >= 0.0f);
        if (got) {
            EXPECT_NEAR(hit.distance, c.distance, kTolerance);
            // The table's directions are normalized here because its distances are in world units.
            EXPECT_TRUE(Approximately(hit.point, c.origin + Normalized(c.direction) * c.distance));
            if (c.normal != Vector3(0.0f)) {
                EXPECT_TRUE(Approximately(hit.normal, c.normal))
                    << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
            }
        }
        // Removed at once, since the next shape takes the same place. A plain Destroy waits for
        // the end of the frame, and no frame runs in this loop.
        scene.DestroyImmediate(&o);
    }
}

TEST_F(RaycastTest, TriggersAreHitAndARayStartingInsideAColliderPassesIt) {
    // An enemy standing on the ground casts down from inside its own capsule.
    GameObject& ground = Object("ground", {0, -0.5f, 0});
    Box(ground, {50, 1, 50});
    ground.tag = "Ground";
    GameObject& enemy = Object("enemy", {0, 1, 0});
    Capsule(enemy, 0.4f, 2.0f);
    Body(enemy);
    RaycastHit hit;
    // The ray starts at y = 1.5, inside the capsule that spans y = 0 to 2. It leaves its own
    // collider without a hit and reaches the ground's top at y = 0, a distance of 1.5.
    ASSERT_TRUE(Physics::Raycast(enemy.transform().position() + Vector3(0, 0.5f, 0), -enemy.transform().up(), 5.0f,
                                 kAllLayers, hit));
    EXPECT_TRUE(hit.collider->CompareTag("Ground"));
    EXPECT_NEAR(hit.distance, 1.5f, kTolerance);

    GameObject& zone = Object("zone", {0, 0, 5});
    Sphere(zone, 1.0f, true);
    // This ray starts inside the enemy's capsule too, and is stopped by the zone although that is
    // a trigger.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, 10.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "zone");
}

TEST_F(RaycastTest, CollidersThatAreOffOrGoingAreNotHit) {
    GameObject& a = Object("a", {0, 0, 2});
    Collider& ca = Box(a, {1, 1, 1});
    GameObject& b = Object("b", {0, 0, 4});
    Box(b, {1, 1, 1});
    GameObject& c = Object("c", {0, 0, 6});
    Box(c, {1, 1, 1});
    GameObject& d = Object("d", {0, 0, 8});
    Box(d, {1, 1, 1});
    // Names what the ray meets first. The four boxes stand in a row, so taking the nearest out of
    // play must reveal the one behind it.
    auto first = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers, hit) ? hit.collider->gameObject().name
                                                                               : std::string("none");
    };
    EXPECT_EQ(first(), "a");
    // Three ways out of play are tried in turn: the collider switched off, the object deactivated,
    // and the object marked for destruction. Each must count from the very next cast, with no step
    // in between.
    ca.SetEnabled(false);
    EXPECT_EQ(first(), "b");
    b.SetActive(false);
    EXPECT_EQ(first(), "c");
    Destroy(c);  // marked now, gone at the end of the frame
    EXPECT_EQ(first(), "d");
    // Moved this frame, without a physics step in between.
    d.transform().SetPosition({0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers, hit));
    // The front face of the moved box is at z = 1 - 0.5; an answer from its old place would be
    // 7.5.
    EXPECT_NEAR(hit.distance, 0.5f, kTolerance);
}

TEST_F(RaycastTest, OverlapSphereFindsTouchingCollidersOnTheMaskInEnableOrder) {
    GameObject& a = Object("a", {3, 0, 0});
    Sphere(a, 1.0f);  // touches a probe of radius 2 at the origin exactly
    GameObject& b = Object("b", {0, 0, 0});
    Box(b, {1, 1, 1}, true);
    b.SetLayer(31);
    GameObject& c = Object("c", {3.01f, 0, 0});
    Sphere(c, 1.0f);  // just out of reach
    GameObject& d = Object("d", {0, -2.5f, 0});
    // Lies along x, so its upper side is at y = -2.5 + 0.5 = -2, which also touches the probe
    // exactly.
    Capsule(d, 0.5f, 2.0f, 0);
    // Keeps the order of the result, so the checks below cover the order as well as the choice.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* f : found) out.push_back(f->gameObject().name);
        return out;
    };
    // The trigger b is found like any solid collider. c stays out because its near side is at 3.01
    // - 1 = 2.01, beyond the probe's radius of 2.
    EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), ElementsAre("a", "b", "d"));
    EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, Physics::LayerBit(31))), ElementsAre("b"));
    EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, ~Physics::LayerBit(31))), ElementsAre("a", "d"));
    EXPECT_THAT(names(Physics::OverlapSphere({20, 0, 0}, 2.0f)), IsEmpty());
}

TEST_F(RaycastTest, AColliderCanBeCastAgainstAlone) {
    GameObject& a = Object("a", {0, 0, 5});
    SphereCollider& sphere = Sphere(a, 1.0f);
    // The collider's own Raycast takes no mask, so the layer has no say in the casts below.
    a.SetLayer(7);
    RaycastHit hit;
    ASSERT_TRUE(sphere.Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_NEAR(hit.distance, 4.0f, kTolerance);
    // The surface is 4 away, just beyond this limit of 3.9. The next cast has range enough but
    // points past the sphere.
    EXPECT_FALSE(sphere.Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, hit));
    EXPECT_FALSE(sphere.Raycast({0, 0, 0}, {0, 1, 0}, 10.0f, hit));
}

}  // namespace
}  // namespace ik::test
