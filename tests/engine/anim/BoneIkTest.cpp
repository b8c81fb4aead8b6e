/*
 * Checks how an animator finds bones among the scene's transforms and when a rotation set from
 * code survives the animation. The fixture builds a short bone chain below an animated model and
 * puts an IkProbe beside the animator; the tests fill the probe's hooks and then call Step. The
 * expected order in a frame is update, the animator's pose, the IK callback, then late update. A
 * rotation written in the update is therefore lost, while one written in the IK callback holds
 * until the animator next writes the pose.
 */
#include "AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace ik::test {
namespace {

// Layers 0 and 2 have an IK pass and layer 1 has none. Layer 2 also has weight 0, which shows that
// the flag and not the weight decides whether the callback runs. No clip names a motion, so the
// bones have only their own pose to return to.
constexpr const char* kTwoLayers = R"({
    "layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Idle", "clip": {"length": 1}}]},
               {"name": "Shooting", "weight": 0, "states": [{"name": "Idle", "clip": {"length": 1}}]},
               {"name": "Carrying", "weight": 0, "ikPass": true, "states": [{"name": "Idle", "clip": {"length": 1}}]}]})";

class BoneIkTest : public AnimTest {
protected:
    // Hero / Model (animator) / Hips / Spine / UpperChest, with the spine turned a little in the bind pose.
    void SetUp() override {
        AnimTest::SetUp();
        hero = &scene.CreateObject("Hero");
        model = &scene.CreateObject("Model", &hero->transform());
        auto& hips = scene.CreateObject("Hips", &model->transform());
        spine = &scene.CreateObject("Spine", &hips.transform());
        chest = &scene.CreateObject("UpperChest", &spine->transform());
        spine->transform().SetLocalRotation(bindPose);
        animator = &model->AddComponent<Animator>();
        animator->SetController(&Controller(kTwoLayers));
        probe = &model->AddComponent<IkProbe>();
    }

    // Differs from identity, so a bone reset to no rotation at all cannot pass for one returned to
    // its own pose.
    const Quaternion bindPose = Euler(0.0f, 10.0f, 0.0f);
    GameObject* hero = nullptr;
    GameObject* model = nullptr;
    GameObject* spine = nullptr;
    GameObject* chest = nullptr;
    Animator* animator = nullptr;
    IkProbe* probe = nullptr;
};

TEST_F(BoneIkTest, BonesAreTheModelsTransformsByNameOrByPath) {
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Spine), &spine->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::UpperChest), &chest->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Hips), &spine->transform().parent()->gameObject().transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), nullptr);
    // Head was asked for just above and gave null; that miss must not be remembered once the
    // object exists.
    auto& head = scene.CreateObject("Head", &chest->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), &head.transform())
        << "a bone made later is found when asked";
    // The lookup found Head unrotated, so this turn of 5 degrees counts as a change from outside
    // and the next step undoes it.
    head.transform().SetLocalRotation(Euler(5.0f, 0.0f, 0.0f));
    Step();
    EXPECT_TRUE(Approximately(head.transform().localRotation(), QuaternionIdentity()))
        << "and keeps its pose from then";

    auto& other = scene.CreateObject("Chest2", &spine->transform());
    // Paths start below the animator's own object, so "Model" is not part of them.
    animator->SetBones({{HumanBone::UpperChest, "Hips/Spine/Chest2"}});
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::UpperChest), &other.transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Spine), &spine->transform()) << "others still go by name";

    // Capturing starts before SetBones, so the message is caught whether it is logged there or at
    // the lookup.
    LogCapture log;
    animator->SetBones({{HumanBone::Neck, "Hips/Nope"}});
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Neck), nullptr);
    EXPECT_TRUE(log.Contains("bone Neck has no transform at 'Hips/Nope'"));
}

TEST_F(BoneIkTest, TheIkCallbackRunsForEachIkLayerAfterTheEvents) {
    Step();
    EXPECT_EQ(probe->layers, (std::vector<int>{0, 2})) << "layers with an IK pass, weight or not, in order";
    // The probe adds to this list on each call, so it must be emptied before a new check.
    probe->layers.clear();
    animator->SetEnabled(false);
    Step();
    EXPECT_TRUE(probe->layers.empty()) << "a disabled animator runs no IK pass";
    // The animator is switched on again so that an empty list can only come from the disabled
    // probe.
    animator->SetEnabled(true);
    probe->SetEnabled(false);
    Step();
    EXPECT_TRUE(probe->layers.empty()) << "disabled components get no IK callback";
}

TEST_F(BoneIkTest, TheIkCallbackSeesTheBoneAndItsRotationHoldsForTheFrame) {
    const Quaternion aim = Euler(0.0f, 45.0f, 0.0f);
    bool aiming = true;
    Quaternion seenInIk{}, seenInLateUpdate{}, seenInNextUpdate{};
    probe->onIk = [&](IkProbe&, int layer) {
        // The callback also runs for layer 2. Without this return, that second call would read the
        // aim set by the first and overwrite seenInIk with it.
        if (layer != 0) return;
        Transform* bone = animator->GetBoneTransform(HumanBone::Spine);
        ASSERT_EQ(bone, &spine->transform());
        seenInIk = bone->localRotation();
        if (aiming) bone->SetLocalRotation(aim);
    };
    probe->onLateUpdate = [&](IkProbe&) { seenInLateUpdate = spine->transform().localRotation(); };
    probe->onUpdate = [&](IkProbe&) { seenInNextUpdate = spine->transform().localRotation(); };

    Step();
    EXPECT_TRUE(Approximately(seenInIk, bindPose)) << "the pass starts from the animation's pose";
    EXPECT_TRUE(Approximately(seenInLateUpdate, aim)) << "LateUpdate sees what the IK pass set";
    // In the second frame the update still reads 45 degrees from the first; the animator then
    // restores 10, and nothing in the IK pass changes it.
    aiming = false;
    Step();
    EXPECT_TRUE(Approximately(seenInNextUpdate, aim)) << "it holds until the animator's next pass";
    EXPECT_TRUE(Approximately(seenInIk, bindPose));
    EXPECT_TRUE(Approximately(seenInLateUpdate, bindPose)) << "without IK the bone keeps the animation's rotation";
}

TEST_F(BoneIkTest, BoneRotationsSetOutsideTheIkPassAreOverwrittenByTheAnimation) {
    probe->onUpdate = [&](IkProbe&) { animator->SetBoneLocalRotation(HumanBone::Spine, Euler(30.0f, 0.0f, 0.0f)); };
    Quaternion late{};
    probe->onLateUpdate = [&](IkProbe&) { late = spine->transform().localRotation(); };
    Step();
    EXPECT_TRUE(Approximately(late, bindPose));
    probe->onUpdate = nullptr;
    // Runs for layers 0 and 2 alike; both write the same rotation, so the result does not depend
    // on which came last.
    probe->onIk = [&](IkProbe&, int) { animator->SetBoneLocalRotation(HumanBone::Spine, Euler(70.0f, 0.0f, 0.0f)); };
    Step();
    EXPECT_TRUE(Approximately(late, Euler(70.0f, 0.0f, 0.0f)));
}

TEST_F(BoneIkTest, ADestroyedBoneIsSkipped) {
    // Spine is the parent of the destroyed object, so finding it afterwards shows that losing one
    // bone leaves the others reachable.
    scene.Destroy(chest);
    Step();
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::UpperChest), nullptr);
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Spine), &spine->transform());
}

}  // namespace
}  // namespace ik::test
