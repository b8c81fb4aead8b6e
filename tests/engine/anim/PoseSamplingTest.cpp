// Pose curves: sampling between and beyond keys, a state's motion stretched over its clip, cross-fades, layers
// blended by weight, and events still raised once at their times while a motion plays.
#include <cmath>
#include <map>

#include "engine/anim/PoseClip.h"
#include "engine/scene/Transform.h"
#include "tests/engine/anim/AnimFixture.h"

namespace ik::test {
namespace {

PoseClip::Channel Keys(std::string target, PoseClip::Property property, std::vector<float> times,
                       std::vector<Vector4> values) {
    return {std::move(target), property, std::move(times), std::move(values)};
}

Vector4 Turn(float degreesAboutX) {
    const Quaternion q = Euler(degreesAboutX, 0, 0);
    return {q.x, q.y, q.z, q.w};
}

float PitchOfRotation(const Quaternion& q) {
    const Vector3 forward = q * Vector3(0, 0, 1);
    return glm::degrees(std::atan2(-forward.y, forward.z));
}

float PitchOf(const Transform& t) { return PitchOfRotation(t.localRotation()); }

class PoseSamplingTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        // "Hold0"/"Hold90": the arm held at 0 or 90 degrees; "Swing": 0 to 90 over one second; "Leg30": the leg
        // at 30 degrees and the arm left alone.
        auto clip = [&](std::string name, std::vector<PoseClip::Channel> channels) {
            auto c = std::make_shared<PoseClip>();
            c->name = name;
            c->channels = std::move(channels);
            for (const auto& ch : c->channels) c->duration = std::max(c->duration, ch.times.back());
            _motions["test#" + name] = c;
        };
        clip("Hold0", {Keys("Arm", PoseClip::Property::Rotation, {0, 1}, {Turn(0), Turn(0)})});
        clip("Hold90", {Keys("Arm", PoseClip::Property::Rotation, {0, 1}, {Turn(90), Turn(90)})});
        clip("Swing", {Keys("Arm", PoseClip::Property::Rotation, {0, 1}, {Turn(0), Turn(90)}),
                       Keys("Arm", PoseClip::Property::Position, {0, 1}, {Vector4(0), Vector4(0, 1, 0, 0)})});
        clip("Leg30", {Keys("Leg", PoseClip::Property::Rotation, {0, 1}, {Turn(30), Turn(30)})});
        AnimationClip::SetMotionSource([this](std::string_view ref, std::string& error) {
            auto it = _motions.find(std::string(ref));
            if (it == _motions.end()) error = "no test motion " + std::string(ref);
            return it == _motions.end() ? nullptr : it->second;
        });
    }
    void TearDown() override { RegisterModelComponents(); }

    struct Body {
        Rig rig;
        Transform* arm = nullptr;
        Transform* leg = nullptr;
    };
    Body MakeBody(AnimatorController& controller) {
        Body b;
        b.rig = MakeRig(controller);
        GameObject& model = scene.CreateObject("Model");
        model.transform().SetParent(&b.rig.object->transform(), false);
        GameObject& arm = scene.CreateObject("Arm");
        arm.transform().SetParent(&model.transform(), false);
        arm.transform().SetLocalPosition({0.3f, 1.5f, 0.0f});
        GameObject& leg = scene.CreateObject("Leg");
        leg.transform().SetParent(&model.transform(), false);
        b.arm = &arm.transform();
        b.leg = &leg.transform();
        return b;
    }

    std::map<std::string, std::shared_ptr<const PoseClip>> _motions;
};

TEST_F(PoseSamplingTest, ChannelsHoldTheirEndsAndInterpolateBetweenKeys) {
    const PoseClip::Channel c =
        Keys("X", PoseClip::Property::Position, {0, 1, 2}, {Vector4(0), Vector4(2, 0, 0, 0), Vector4(2, 4, 0, 0)});
    struct Case {
        float time;
        Vector4 expected;
    };
    for (const Case& k :
         {Case{-1, Vector4(0)}, Case{0, Vector4(0)}, Case{0.5f, Vector4(1, 0, 0, 0)}, Case{1, Vector4(2, 0, 0, 0)},
          Case{1.5f, Vector4(2, 2, 0, 0)}, Case{2, Vector4(2, 4, 0, 0)}, Case{9, Vector4(2, 4, 0, 0)}}) {
        EXPECT_EQ(PoseClip::Sample(c, k.time), k.expected) << "at " << k.time;
    }
    // Rotations go the short way even when the second key is written as its negative.
    const Vector4 q = Turn(80);
    const PoseClip::Channel r = Keys("X", PoseClip::Property::Rotation, {0, 1}, {Turn(0), -q});
    const Quaternion mid = PoseClip::SampleRotation(r, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(mid)), 40.0f, 0.5f);
}

// An animator keeps the key each channel found last; whatever it holds, and in whatever order the clip is
// sampled (forwards, backwards, wrapping round a loop, across keys that share a time), the answer is the keys'.
TEST_F(PoseSamplingTest, ARememberedKeyNeverChangesTheSample) {
    const std::vector<float> times{0, 0.5f, 1, 1, 2, 4};
    const std::vector<float> xs{0, 5, 10, 20, 30, 50};
    std::vector<Vector4> values;
    for (float x : xs) values.emplace_back(x, 0, 0, 0);
    const PoseClip::Channel c = Keys("X", PoseClip::Property::Position, times, values);
    auto expected = [&](float time) {
        if (!(time > times.front())) return xs.front();
        if (time >= times.back()) return xs.back();
        std::size_t i = 1;
        while (!(times[i - 1] <= time && time < times[i])) ++i;
        return xs[i - 1] + (xs[i] - xs[i - 1]) * (time - times[i - 1]) / (times[i] - times[i - 1]);
    };
    const std::vector<std::vector<float>> orders{
        {0.1f, 0.2f, 0.6f, 0.99f, 1.0f, 1.5f, 2.5f, 3.9f},  // forwards, one key at a time
        {3.9f, 2.5f, 1.5f, 1.0f, 0.6f, 0.1f},               // backwards
        {3.5f, 0.25f, 3.5f, 0.75f, 1.0f, 0.25f},            // wrapping round a loop
        {-1.0f, 0.3f, 9.0f, 1.2f, 0.0f, 3.0f, 4.0f, 0.7f},  // beyond the ends in between
    };
    for (std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{99}}) {
        for (const auto& order : orders) {
            std::size_t cursor = start;
            for (float time : order) {
                EXPECT_FLOAT_EQ(PoseClip::Sample(c, time, cursor).x, expected(time))
                    << "at " << time << " starting from key " << start;
            }
        }
    }
    // Rotation channels share the search.
    const PoseClip::Channel r = Keys("X", PoseClip::Property::Rotation, {0, 1, 2}, {Turn(0), Turn(40), Turn(80)});
    std::size_t cursor = 2;
    for (float time : {1.5f, 0.5f, 1.75f, 0.25f}) {
        EXPECT_NEAR(PitchOfRotation(PoseClip::SampleRotation(r, time, cursor)), 40.0f * time, 1e-3f) << "at " << time;
    }
}

// Rotations close together blend linearly and are normalised; the result stays on the even-rate turn.
TEST_F(PoseSamplingTest, InterpolationTurnsAtAnEvenRateTheShortWayRound) {
    for (float degrees : {0.0f, 0.01f, 0.5f, 2.0f, 3.5f, 4.0f, 30.0f, 170.0f}) {
        const Quaternion a = Euler(10.0f, 20.0f, 0.0f);
        const Quaternion b = a * glm::angleAxis(glm::radians(degrees), glm::normalize(Vector3(1, 2, 3)));
        for (float k : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            for (const Quaternion& to : {b, -b}) {
                const Quaternion q = Interpolate(a, to, k);
                EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
                const float turned = glm::degrees(glm::angle(glm::inverse(a) * q));
                const float wanted = k * degrees;
                EXPECT_NEAR(std::min(turned, 360.0f - turned), wanted, 1e-3f + wanted * 1e-4f)
                    << degrees << " degrees apart at " << k;
                const float rest = glm::degrees(glm::angle(glm::inverse(q) * b));
                EXPECT_NEAR(std::min(rest, 360.0f - rest), degrees - wanted, 1e-3f + wanted * 1e-4f)
                    << "on the way to the target, " << degrees << " degrees apart at " << k;
            }
        }
    }
}

TEST_F(PoseSamplingTest, AStateStretchesItsMotionOverItsClipAndMovesFromTheRestPosition) {
    Body b = MakeBody(Controller(R"({"layers": [{"name": "Base", "states": [
        {"name": "S", "clip": {"length": 2, "loop": false, "motion": "test#Swing"}}]}]})"));
    Step(1);
    EXPECT_EQ(b.arm->localScale(), Vector3(1.0f)) << "what no curve moves keeps its rest value from the first frame";
    EXPECT_EQ(b.leg->localScale(), Vector3(1.0f));
    Step(29);
    // The one-second swing spread over the two-second clip: at clip time t it has swung t / 2 of the way.
    const float share = b.rig.animator->GetCurrentStateTime(0) / 2.0f;
    ASSERT_GT(share, 0.2f);
    EXPECT_NEAR(PitchOf(*b.arm), 90.0f * share, 0.3f);
    EXPECT_NEAR(b.arm->localPosition().y, 1.5f + share, 1e-3f);
    Step(120);  // past the end: the clip holds its last pose
    EXPECT_NEAR(PitchOf(*b.arm), 90.0f, 0.5f);
    EXPECT_NEAR(b.arm->localPosition().y, 2.5f, 1e-4f);
    EXPECT_NEAR(b.arm->localPosition().x, 0.3f, 1e-5f);
}

// A bone turned outside the animation goes back, each frame, to the clip's pose where a curve moves it and to
// its own pose where none does; bones and curves bound later are covered too.
TEST_F(PoseSamplingTest, TurnedBonesGoBackToTheClipOrToTheirPoseNextFrame) {
    AnimatorController& controller = Controller(R"({"layers": [{"name": "Base", "states": [
        {"name": "Hold", "clip": {"length": 1, "motion": "test#Hold90"}},
        {"name": "Leg", "clip": {"length": 1, "motion": "test#Leg30"}}]}]})");
    Body b = MakeBody(controller);
    Animator& animator = *b.rig.animator;
    animator.SetBones({{HumanBone::LeftUpperArm, "Model/Arm"}, {HumanBone::LeftUpperLeg, "Model/Leg"}});
    const Quaternion twist = Euler(0, 45, 0);
    for (int round = 0; round < 2; ++round) {
        Step(1);
        ASSERT_NEAR(PitchOf(*b.arm), 90.0f, 0.1f);
        animator.SetBoneLocalRotation(HumanBone::LeftUpperArm, twist);
        animator.SetBoneLocalRotation(HumanBone::LeftUpperLeg, twist);
        Step(1);
        EXPECT_NEAR(PitchOf(*b.arm), 90.0f, 0.1f) << "round " << round;
        EXPECT_NEAR(glm::angle(b.leg->localRotation()), 0.0f, 1e-3f) << "the leg's own pose, round " << round;
    }
    animator.Play("Leg");  // the leg's curve is bound now
    Step(1);
    animator.SetBoneLocalRotation(HumanBone::LeftUpperLeg, twist);
    Step(1);
    EXPECT_NEAR(PitchOf(*b.leg), 30.0f, 0.1f);
    // Bones found again: the arm's turn still gives way to the arm's rest pose (this clip does not move the arm).
    animator.SetBones({{HumanBone::LeftUpperArm, "Model/Arm"}});
    animator.SetBoneLocalRotation(HumanBone::LeftUpperArm, twist);
    Step(1);
    EXPECT_NEAR(glm::angle(b.arm->localRotation()), 0.0f, 1e-3f);
}

TEST_F(PoseSamplingTest, ATransitionCrossFadesOverItsDuration) {
    Body b = MakeBody(Controller(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
        "layers": [{"name": "Base", "defaultState": "A", "states": [
          {"name": "A", "clip": {"length": 1, "motion": "test#Hold0"}},
          {"name": "B", "clip": {"length": 1, "motion": "test#Hold90"}}],
        "transitions": [{"from": "A", "to": "B", "trigger": "Go", "duration": 0.2}]}]})"));
    Step(2);
    EXPECT_NEAR(PitchOf(*b.arm), 0.0f, 0.01f);
    b.rig.animator->SetTrigger("Go");
    struct Case {
        int frames;
        float pitch;  // after the frames so far, at 1/60 s each: B's weight is the fade's elapsed share
    };
    const Case cases[] = {{3, 22.5f}, {3, 45.0f}, {3, 67.5f}, {3, 90.0f}, {10, 90.0f}};
    for (const Case& c : cases) {
        Step(c.frames);
        EXPECT_NEAR(PitchOf(*b.arm), c.pitch, 0.6f);
    }
    EXPECT_TRUE(b.rig.animator->IsInState(0, "B"));
}

TEST_F(PoseSamplingTest, ALayerBlendsOverTheLayersBelowByItsWeightAndOnlyWhereItHasCurves) {
    Body b = MakeBody(Controller(R"({"layers": [
        {"name": "Base", "states": [{"name": "S", "clip": {"length": 1, "motion": "test#Hold90"}}]},
        {"name": "Legs", "states": [{"name": "S", "clip": {"length": 1, "motion": "test#Leg30"}}]},
        {"name": "Arms", "weight": 0.5, "states": [{"name": "S", "clip": {"length": 1, "motion": "test#Hold0"}}]}]})"));
    Step(1);
    EXPECT_NEAR(PitchOf(*b.arm), 45.0f, 0.5f);
    EXPECT_NEAR(PitchOf(*b.leg), 30.0f, 0.5f);
    b.rig.animator->SetLayerWeight(2, 0.0f);
    b.rig.animator->SetLayerWeight(1, 0.0f);
    Step(1);
    EXPECT_NEAR(PitchOf(*b.arm), 90.0f, 0.5f);
    EXPECT_NEAR(PitchOf(*b.leg), 0.0f, 0.01f) << "with its layer off the leg goes back to its rest pose";
}

TEST_F(PoseSamplingTest, EventsOfAClipWithAMotionAreRaisedOnceAtTheirFrame) {
    Body b = MakeBody(Controller(R"({"layers": [{"name": "Base", "states": [
        {"name": "S", "clip": {"length": 1, "motion": "test#Swing", "events": [{"time": 0.5, "name": "A"}]}}]}]})"));
    Step(1);
    const float startTime = b.rig.animator->GetCurrentStateTime(0);
    const std::uint64_t start = Time::frameCount();
    Step(120);
    const auto frames = b.rig.probe->Frames("A");
    ASSERT_EQ(frames.size(), 2u);
    // Raised at the frame whose clock first reaches 0.5 s, once per pass.
    const auto expected = start + static_cast<std::uint64_t>(std::ceil((0.5f - startTime) * 60.0f - 1e-3f));
    EXPECT_EQ(frames[0], expected);
    EXPECT_EQ(frames[1], expected + 60);
}

}  // namespace
}  // namespace ik::test
