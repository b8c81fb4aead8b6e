// The fence: the reveal written to the material as the roll travels, the roll's spin and shrink, and the
// throw-off of climbing enemies that touch the laid fence.
#include <gtest/gtest.h>

#include "characters/LevelInPlay.h"
#include "combat/Fence.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Time.h"
#include "tests/combat/CombatTestFixture.h"

namespace ik::test {
namespace {

// Builds a fence into the combat level and drives it by hand: a test moves the roll, then calls
// SetFence, which reads the roll's place and updates the reveal, the spin and the trigger box
// together. Moving the roll alone changes none of these. The enemy tests then step frames so that
// the trigger can report contacts.
class FenceTest : public CombatTest {
protected:
    /// The combat level with a fence on T0 from x = 4 (start) to x = -4 (end) at z = 10: a box trigger
    /// reaching 1.5 units out on each side, the roll holder at the start.
    Fence& LoadFence(float rotationSpeed = 90.0f, Vector3 holderScale = Vector3(1.0f)) {
        CombatOptions c;
        LevelOptions o;
        json level = CombatLevelJson(o, c);
        json fence = json::parse(R"({"name": "Fence", "position": [0, 0, 10], "components": [
            {"type": "Fence", "start": "#fenceStart", "end": "#fenceEnd", "main": "#fenceMain",
             "mainParent": "#fenceHolder", "meshRenderer": "#fenceMesh"},
            {"type": "BoxCollider", "isTrigger": true, "size": [8, 2, 3], "center": [0, 1, 0]}],
          "children": [
            {"name": "Mesh", "id": "fenceMesh", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
            {"name": "Start", "id": "fenceStart", "position": [4, 0, 0]},
            {"name": "End", "id": "fenceEnd", "position": [-4, 0, 0]},
            {"name": "Holder", "id": "fenceHolder", "position": [4, 0.3, 0],
             "children": [{"name": "Main", "id": "fenceMain"}]}]})");
        // The indexes follow the order in the JSON above: component 0 is the Fence and child 3 is
        // the Holder. Reordering that text would send these values to the wrong object.
        fence["components"][0]["rotationSpeed"] = rotationSpeed;
        fence["children"][3]["scale"] = {holderScale.x, holderScale.y, holderScale.z};
        // Object 1 has to be the level root, because the fence is looked up as "Level/Fence"
        // below.
        level["objects"][1]["children"].push_back(fence);
        // Clears saved values before the load, so nothing stored by an earlier test reaches this
        // level.
        SecuredPrefs::DeleteAll();
        Load(level);
        Step();
        return Get<Fence>("Level/Fence");
    }

    // Only x is read, since the reveal moves along the fence's length.
    float ClipX(Fence& fence) { return fence.meshRenderer()->material().GetVector(Fence::kClippingCentre).x; }
    /// Puts the roll at world x (it keeps its height and depth).
    void RollTo(Fence& fence, float x) {
        Vector3 p = fence.main()->position();
        p.x = x;
        fence.main()->SetPosition(p);
    }
};

TEST_F(FenceTest, TheRevealFollowsTheRollFromStartToEnd) {
    Fence& fence = LoadFence();
    struct Case {
        float rollX;
        float centre;
    };
    // The start end shows nothing (2.2), half way is 0.5 x 4.62 - 2.42, the end shows everything.
    for (const Case& c : {Case{4.0f, 2.2f}, Case{0.0f, -0.11f}, Case{-4.0f, -2.42f}, Case{2.0f, 1.045f}}) {
        // The centre falls in a straight line with the distance rolled. At x = 2 a quarter of the
        // 8 units is laid and three quarters remain: 0.75 x 4.62 - 2.42 = 1.045.
        SCOPED_TRACE(c.rollX);
        RollTo(fence, c.rollX);
        fence.SetFence();
        EXPECT_NEAR(ClipX(fence), c.centre, 1e-5f);
    }
}

TEST_F(FenceTest, EachSetFenceTurnsTheRollByTwiceItsSpeedTimesTheFrameTime) {
    Fence& fence = LoadFence(90.0f);
    // One frame of 0.02 s: the spin is read from that frame's time.
    Step(1, 0.02f);
    ASSERT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    const Quaternion before = fence.main()->localRotation();
    fence.SetFence();
    // Undoing the old rotation first leaves just this call's turn, in the roll's own axes,
    // whatever its rotation was before.
    const Quaternion turn = Inverse(before) * fence.main()->localRotation();
    // 2 x 90 degrees a second x 0.02 s = 3.6 degrees. Angle has no sign, so the direction of the
    // spin is not checked.
    EXPECT_NEAR(Angle(turn * vec3::right, vec3::right), 3.6f, 1e-3f);
    EXPECT_NEAR(Magnitude(turn * vec3::forward - vec3::forward), 0.0f, 1e-5f) << "about the roll's own z axis";
}

TEST_F(FenceTest, ScaleDownMainShrinksTheHolderInXAndYThenGivesItBack) {
    // Height and width differ on purpose: taking a fixed amount off both gives another result than
    // scaling both by one factor.
    Fence& fence = LoadFence(90.0f, Vector3(1.0f, 1.5f, 1.0f));
    Transform& hero = Hero().transform();
    // The holder is put on the hero first, so that its return to the fence can be seen as a change
    // of parent.
    fence.mainParent()->SetParent(&hero);
    // The last argument is the amount taken off, here the holder's x scale of 1. So x goes from 1
    // to 0, y from 1.5 to 0.5, and z is left alone.
    fence.ScaleDownMain(0.5f, &fence.transform(), fence.mainParent()->localScale().x);
    Step(15);
    EXPECT_EQ(fence.mainParent()->parent(), &hero) << "still carried while it shrinks";
    Step(30);
    const Vector3 s = fence.mainParent()->localScale();
    EXPECT_NEAR(s.x, 0.0f, 1e-5f);
    EXPECT_NEAR(s.y, 0.5f, 1e-5f);
    EXPECT_NEAR(s.z, 1.0f, 1e-5f);
    EXPECT_EQ(fence.mainParent()->parent(), &fence.transform());
}

TEST_F(FenceTest, TheTriggerCoversOnlyTheLaidStretch) {
    Fence& fence = LoadFence();
    BoxCollider& box = *fence.GetComponent<BoxCollider>();
    EXPECT_FALSE(box.enabled()) << "nothing laid yet";
    RollTo(fence, 1.0f);
    fence.SetFence();
    EXPECT_TRUE(box.enabled());
    // The laid stretch runs from the start at x = 4 to the roll at x = 1: 3 units long with its
    // middle at 2.5. This replaces the 8 unit box from the JSON.
    EXPECT_NEAR(box.size.x, 3.0f, 1e-4f);
    EXPECT_NEAR(box.center.x, 2.5f, 1e-4f);
}

TEST_F(FenceTest, AClimbingEnemyTouchingTheLaidFenceFallsOneOnTheTopDoesNot) {
    struct Case {
        const char* name;
        bool onTop;
        bool falls;
    };
    for (const Case& c : {Case{"climbing", false, true}, Case{"on the top", true, false}}) {
        SCOPED_TRACE(c.name);
        Fence& fence = LoadFence();
        // The roll at the far end means the whole fence is laid, so the box covers the enemy's x
        // of 0.
        RollTo(fence, -4.0f);
        fence.SetFence();
        Tower& current = T0();
        // The enemy is put on this tower, so the case depends on T0 being the one in play.
        ASSERT_EQ(LevelInPlay::Current()->CurrentTower(), &current);
        // Half a unit in front of the fence line at z = 10, inside the trigger's reach of 1.5. The
        // third argument says whether the enemy is on the top, the one thing that differs between
        // the cases.
        Enemy& enemy = EnemyAt(Vector3(0.0f, 0.0f, 10.5f), current, c.onTop, true);
        Ref<Enemy> ref(&enemy);
        Step(3);
        ASSERT_TRUE(ref);
        EXPECT_EQ(enemy.timer > 0.0f, c.falls) << "the fall's timer runs";
        Step(60);
        if (c.falls) {
            // The body may already have been removed by now, so an empty reference counts as
            // thrown off too.
            EXPECT_TRUE(!ref || ref->IsDeath()) << "thrown off";
        } else {
            ASSERT_TRUE(ref);
            EXPECT_FALSE(ref->IsDeath());
        }
    }
}

TEST_F(FenceTest, AnEnemyBesideAnUnlaidStretchIsNotThrownOff) {
    Fence& fence = LoadFence();
    RollTo(fence, 2.0f);
    fence.SetFence();
    // Only x from 4 to 2 is laid, so the enemy at x = -3 is 5 units from the box, though it would
    // stand inside the box of a fully laid fence.
    Enemy& enemy = EnemyAt(Vector3(-3.0f, 0.0f, 10.5f), T0(), false, true);
    Ref<Enemy> ref(&enemy);
    Step(30);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->IsDeath());
    // The timer starts with a fall, so zero shows that none ever began.
    EXPECT_FLOAT_EQ(ref->timer, 0.0f);
}

}  // namespace
}  // namespace ik::test
