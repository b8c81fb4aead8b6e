// Tweens of every value kind, and the shortcuts for transforms, colours, fill amounts and anchored positions.
#include "tests/engine/tween/TweenFixture.h"

namespace ik::test {
namespace {

using TweenValues = TweenTest;

// The getter supplies the start value and the setter receives the blended one. Both capture locals
// by reference, so those locals have to stay alive while the tweens run.
TEST_F(TweenValues, EveryValueKindBlendsThroughGetterAndSetter) {
    int whole = 0;
    Vector2 v2{0.0f};
    Vector3 v3{1.0f, 2.0f, 3.0f};
    Color colour = Color::Black();
    Quaternion q = QuaternionIdentity();
    Tween::To([&] { return whole; }, [&](int v) { whole = v; }, 10, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v2; }, [&](const Vector2& v) { v2 = v; }, Vector2(4, -8), 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v3; }, [&](const Vector3& v) { v3 = v; }, Vector3(3, 2, 1), 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return colour; }, [&](const Color& c) { colour = c; }, Color(1, 0.5f, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    Tween::To([&] { return q; }, [&](const Quaternion& v) { q = v; }, Euler(0, 90, 0), 1.0f).SetEase(Ease::Linear);
    Step(1, 0.25f);
    // Together with the 7.5 below this tells the rounding apart: rounding halves up would give 3
    // here, and cutting off the fraction would give 7 there. Halves to even gives 2 and 8.
    EXPECT_EQ(whole, 2);  // 2.5 rounds to the even neighbour
    EXPECT_TRUE(Approximately(v2, Vector2(1, -2)));
    EXPECT_TRUE(Approximately(v3, Vector3(1.5f, 2.0f, 2.5f)));
    EXPECT_NEAR(colour.r, 0.25f, 1e-6f);
    EXPECT_NEAR(colour.g, 0.125f, 1e-6f);
    // Alpha blends like the other channels: black starts opaque, so a quarter of the way from 1 to
    // 0 is 0.75.
    EXPECT_NEAR(colour.a, 0.75f, 1e-6f);
    EXPECT_NEAR(EulerAngles(q).y, 22.5f, 1e-3f);
    Step(1, 0.5f);
    EXPECT_EQ(whole, 8);  // 7.5 rounds to 8
    Step(1, 0.25f);
    // At the end the vectors and the colour are compared exactly, because the tween must land on
    // the given value and not on a blend close to it.
    EXPECT_EQ(whole, 10);
    EXPECT_EQ(v2, Vector2(4, -8));
    EXPECT_EQ(v3, Vector3(3, 2, 1));
    EXPECT_EQ(colour, Color(1, 0.5f, 0, 0));
    EXPECT_TRUE(Approximately(q, Euler(0, 90, 0)));
}

// Runs downwards through zero, from 3 to -3, where rounding that treats negative numbers
// differently could show up as a step back. The callback records what the setter has already
// written.
TEST_F(TweenValues, IntegerTweensOnlyEverWriteWholeStepsTowardsTheEnd) {
    int value = 3;
    std::vector<int> seen;
    Tween::To([&] { return value; }, [&](int v) { value = v; }, -3, 1.0f).OnUpdate([&] { seen.push_back(value); });
    // Seventy default frames last longer than the one-second tween, so the last value seen is its
    // final write.
    Step(70);
    // Stops the test here if no update was seen, since reading the last element of an empty vector
    // is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), -3);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
}

// Checks that the blend is not clamped to the range between start and end: a clamped one would
// peak at exactly 1. The peak is taken from the update callback, so it sees the scale each update
// leaves behind.
TEST_F(TweenValues, OutBackOvershootsTheEndAndSettlesOnIt) {
    GameObject& tool = scene.CreateObject("tool");
    tool.transform().SetLocalScale(Vector3(0.0f));
    float peak = 0.0f;
    Tween::Scale(tool.transform(), 1.0f, 0.25f).SetEase(Ease::OutBack).OnUpdate([&] {
        peak = std::max(peak, tool.transform().localScale().x);
    });
    Step(20);
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(tool.transform().localScale(), Vector3(1.0f));
}

// Holds plain function pointers, which the lambdas in the table convert to because they capture
// nothing. Returning the tween from make lets the test set the ease itself.
struct TransformCase {
    const char* name;
    Tween (*make)(Transform&);
    Vector3 (*read)(const Transform&);
    Vector3 halfway;
    Vector3 end;
};

class TransformShortcuts : public TweenTest, public ::testing::WithParamInterface<TransformCase> {};

// The parent stands at x = 10, so the child's world position is (11, 1, 1) while its local one is
// (1, 1, 1). A shortcut that mixed up the two spaces would miss its halfway value.
TEST_P(TransformShortcuts, DriveTheirPropertyFromItsValueAtStart) {
    const TransformCase& c = GetParam();
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().SetPosition(Vector3(10, 0, 0));
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition(Vector3(1, 1, 1));
    c.make(child.transform()).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_TRUE(Approximately(c.read(child.transform()), c.halfway)) << c.read(child.transform()).x;
    Step(1, 0.5f);
    EXPECT_EQ(c.read(child.transform()), c.end);
}

// The halfway values are midpoints from the child's start: the world move from (11, 1, 1) to (13,
// 3, 3) passes (12, 2, 2), and the scale from 1 to (3, 1, 0) passes (2, 1, 0.5).
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, TransformShortcuts,
    ::testing::Values(
        TransformCase{"move_world", [](Transform& t) { return Tween::Move(t, Vector3(13, 3, 3), 1.0f); },
                      [](const Transform& t) { return t.position(); }, Vector3(12, 2, 2), Vector3(13, 3, 3)},
        TransformCase{"move_local", [](Transform& t) { return Tween::MoveLocal(t, Vector3(3, 3, 3), 1.0f); },
                      [](const Transform& t) { return t.localPosition(); }, Vector3(2, 2, 2), Vector3(3, 3, 3)},
        TransformCase{"scale", [](Transform& t) { return Tween::Scale(t, Vector3(3, 1, 0), 1.0f); },
                      [](const Transform& t) { return t.localScale(); }, Vector3(2, 1, 0.5f), Vector3(3, 1, 0)},
        TransformCase{"scale_uniform", [](Transform& t) { return Tween::Scale(t, 0.0f, 1.0f); },
                      [](const Transform& t) { return t.localScale(); }, Vector3(0.5f), Vector3(0.0f)}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// Yaws are in degrees. The end orientation alone cannot show which way round the object went, so
// the halfway yaw is what tells the modes apart.
struct RotationCase {
    const char* name;
    float startYaw;
    float endYaw;
    RotateMode mode;
    float halfwayYaw;
};

class Rotations : public TweenTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotations, TurnTheWayTheirModeSays) {
    const RotationCase& c = GetParam();
    // Objects are made anew for each round, so the second starts from its own rotation. The parent
    // is unrotated, which lets both rounds share the same expected values.
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        GameObject& parent = scene.CreateObject("parent");
        GameObject& o = scene.CreateObject("o", &parent.transform());
        o.transform().SetLocalRotation(Euler(0, c.startYaw, 0));
        Tween t = local ? Tween::RotateLocal(o.transform(), Vector3(0, c.endYaw, 0), 1.0f, c.mode)
                        : Tween::Rotate(o.transform(), Vector3(0, c.endYaw, 0), 1.0f, c.mode);
        t.SetEase(Ease::Linear);
        Step(1, 0.5f);
        // DeltaAngle wraps the difference, so a yaw read as 359.9999 still counts as close to 0.
        EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().y, c.halfwayYaw), 0.0f, 1e-3f);
        Step(1, 0.5f);
        EXPECT_TRUE(Approximately(o.transform().rotation(), Euler(0, c.endYaw, 0)));
    }
}

// From 350 to 10 the short way is 20 degrees up through 0, so halfway is 0; FastBeyond360 takes
// the numbers as given and turns 340 degrees down, so halfway is 180. From 0 to 270 the short way
// is 90 degrees down, and halfway is 315. An end of 400 is the same facing as 40, so from 20 the
// middle is 30.
INSTANTIATE_TEST_SUITE_P(
    Modes, Rotations,
    ::testing::Values(RotationCase{"fast_across_zero_up", 350.0f, 10.0f, RotateMode::Fast, 0.0f},
                      RotationCase{"fast_across_zero_down", 10.0f, 350.0f, RotateMode::Fast, 0.0f},
                      RotationCase{"fast_short_way_back", 0.0f, 270.0f, RotateMode::Fast, 315.0f},
                      RotationCase{"fast_end_beyond_360", 20.0f, 400.0f, RotateMode::Fast, 30.0f},
                      RotationCase{"beyond360_takes_the_long_way", 350.0f, 10.0f, RotateMode::FastBeyond360, 180.0f},
                      RotationCase{"beyond360_two_turns", 0.0f, 720.0f, RotateMode::FastBeyond360, 0.0f},
                      RotationCase{"shortest_across_zero", 350.0f, 10.0f, RotateMode::Shortest, 0.0f},
                      RotationCase{"shortest_quarter", 0.0f, 270.0f, RotateMode::Shortest, 315.0f}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return std::string(info.param.name); });

// Two full turns look like no turn at all at the start, the middle and the end, so the case in the
// table would also pass for an object that stood still. An eighth and a quarter of 720 degrees are
// 90 and 180, which only a real turn reaches.
TEST_F(TweenValues, TwoTurnsReallyPassHalfAround) {
    GameObject& o = scene.CreateObject("o");
    Tween::Rotate(o.transform(), Vector3(0, 720, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Step(1, 0.125f);
    EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().y, 90.0f), 0.0f, 1e-3f);
    Step(1, 0.125f);
    EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().y, 180.0f), 0.0f, 1e-3f);
}

// The parent is turned by 90 degrees, so local and world rotation differ, and each shortcut is
// checked in the space it works in.
TEST_F(TweenValues, QuaternionShortcutsTakeTheShortestArc) {
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().SetRotation(Euler(0, 90, 0));
    GameObject& o = scene.CreateObject("o", &parent.transform());
    Tween::RotateLocalQuaternion(o.transform(), Euler(90, 0, 0), 1.0f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_NEAR(Angle(o.transform().localRotation(), QuaternionIdentity()), 45.0f, 1e-3f);
    Step(1, 0.5f);
    EXPECT_TRUE(Approximately(o.transform().localRotation(), Euler(90, 0, 0)));
    // The local tween has reached its end by now, so the two do not write the same rotation.
    // Reaching identity in the world means the local rotation has to cancel the parent's turn.
    Tween::RotateQuaternion(o.transform(), QuaternionIdentity(), 1.0f);
    Step(2, 0.5f);
    EXPECT_TRUE(Approximately(o.transform().rotation(), QuaternionIdentity()));
}

// The same shortcut drives a component and an object that is not attached to anything. The
// material is a local, so it has to outlive its tween, which ends with the second step.
TEST_F(TweenValues, ColourShortcutsWorkOnAnythingWithAColour) {
    GameObject& ui = scene.CreateObject("ui");
    FakeImage& image = ui.AddComponent<FakeImage>();
    FakeMaterial material;
    Tween::Color(image, Color(0, 0, 0, 1), 1.0f).SetEase(Ease::Linear);
    Tween::Color(material, Color(1, 1, 1, 0), 1.0f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_EQ(image._color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(material._color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    Step(1, 0.5f);
    EXPECT_EQ(image._color, Color(0, 0, 0, 1));
    EXPECT_EQ(material._color, Color(1, 1, 1, 0));
}

TEST_F(TweenValues, FadeChangesOnlyTheAlphaAndKeepsColourChangesMadeMeanwhile) {
    GameObject& ui = scene.CreateObject("ui");
    FakeImage& image = ui.AddComponent<FakeImage>();
    image._color = Color(1, 0, 0, 1);
    Tween::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_EQ(image._color, Color(1, 0, 0, 0.5f));
    // Replaces red by green in mid-fade. A tween that blended the whole colour from its start
    // value would write the red back at the next update.
    image._color = Color(0, 1, 0, 0.5f);
    Step(1, 0.5f);
    EXPECT_EQ(image._color, Color(0, 1, 0, 0));
}

TEST_F(TweenValues, FillAmountAndAnchoredPositionShortcuts) {
    GameObject& ui = scene.CreateObject("ui");
    FakeImage& ring = ui.AddComponent<FakeImage>();
    FakeRect& rect = ui.AddComponent<FakeRect>();
    ring._fill = 1.0f;
    rect._anchored = Vector2(100, 0);
    Tween::FillAmount(ring, 0.0f, 3.0f).SetEase(Ease::Linear);
    Tween::AnchorPos(rect, Vector2(0, 50), 1.0f).SetEase(Ease::Linear);
    // One step, two durations: 0.75 s is a quarter of the 3 s fill, leaving 0.75, and three
    // quarters of the 1 s move, giving (25, 37.5).
    Step(1, 0.75f);
    EXPECT_FLOAT_EQ(ring._fill, 0.75f);
    EXPECT_TRUE(Approximately(rect._anchored, Vector2(25, 37.5f)));
    // Brings the total to 3 s, the end of the fill. The move ended long before and must still rest
    // on its end value.
    Step(3, 0.75f);
    EXPECT_EQ(ring._fill, 0.0f);
    EXPECT_EQ(rect._anchored, Vector2(0, 50));
}

TEST_F(TweenValues, InterfaceShortcutsDieSilentlyWithTheirElement) {
    GameObject& ui = scene.CreateObject("ui");
    FakeImage& image = ui.AddComponent<FakeImage>();
    Tween fill = Tween::FillAmount(image, 1.0f, 1.0f).OnUpdate(Note("update")).OnKill(Note("kill"));
    Step(2);
    // The game object lives on, so the tween has to be tied to the component itself and not to the
    // object that carries it.
    Destroy(image);  // the component alone
    Step();
    EXPECT_FALSE(fill.IsActive());
    // Both updates come from the steps before the component was destroyed; the step after it must
    // not call back into something that is gone. Unlike an explicit Kill, the death of the target
    // does not run the kill callback.
    EXPECT_EQ(Count("update"), 2);
    EXPECT_EQ(Count("kill"), 0);
}

}  // namespace
}  // namespace ik::test
