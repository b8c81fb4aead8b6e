/*
 * Checks that Instantiate copies an object with its children and components, points references at
 * the copies where they lead inside the copied hierarchy, and runs the creation callbacks before
 * it returns. The Recorder components write their callbacks to the fixture's journal under their
 * label, which is copied too, so an original and its copy write the same lines.
 */
#include "SceneFixture.h"

#include "engine/scene/Instantiate.h"

namespace ik::test {
namespace {

using CloneTest = SceneTest;

TEST_F(CloneTest, ReferencesInsideTheHierarchyPointAtTheCopies) {
    GameObject& outside = scene.CreateObject("outside");
    GameObject& root = scene.CreateObject("root");
    GameObject& arm = scene.CreateObject("arm", &root.transform());
    Recorder& rootRecorder = AddRecorder(root, "root");
    Recorder& armRecorder = AddRecorder(arm, "arm");
    rootRecorder.buddy = &arm;                  // inside: remapped
    rootRecorder.buddyRecorder = &armRecorder;  // inside: remapped
    armRecorder.buddy = &outside;               // outside: kept
    root.transform().SetPosition({1, 2, 3});
    arm.transform().SetLocalPosition({0, 1, 0});
    root.tag = "Tower";
    root.SetLayer(31);

    // The given position replaces the root's (1, 2, 3), while the arm keeps its local offset (0,
    // 1, 0), so the arm's copy ends up at (10, 1, 0).
    GameObject& copy = Instantiate(root, Vector3(10, 0, 0), QuaternionIdentity());
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyArm = copy.transform().GetChild(0)->gameObject();
    auto* copyRoot = copy.GetComponent<Recorder>();
    auto* copyArmRecorder = copyArm.GetComponent<Recorder>();
    ASSERT_NE(copyRoot, nullptr);
    ASSERT_NE(copyArmRecorder, nullptr);
    EXPECT_NE(copyRoot, &rootRecorder);
    EXPECT_EQ(copyRoot->buddy.Get(), &copyArm);
    EXPECT_EQ(copyRoot->buddyRecorder.Get(), copyArmRecorder);
    EXPECT_EQ(copyArmRecorder->buddy.Get(), &outside);
    EXPECT_EQ(copyRoot->label, "root");
    EXPECT_EQ(copy.tag, "Tower");
    EXPECT_EQ(copy.layer(), 31);
    EXPECT_NEAR(copyArm.transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(copyArm.transform().position().y, 1.0f, 1e-5f);
}

TEST_F(CloneTest, CreationCallbacksRunBeforeInstantiateReturns) {
    GameObject& root = scene.CreateObject("root");
    AddRecorder(root, "t");
    GameObject& child = scene.CreateObject("child", &root.transform());
    AddRecorder(child, "t");
    journal.clear();
    Instantiate(root);
    // Each component gets Awake and OnEnable as a pair, the parent's before the child's; the
    // Awakes are not all run first.
    EXPECT_EQ(journal, (Journal{"t.Awake", "t.OnEnable", "t.Awake", "t.OnEnable"}));
}

TEST_F(CloneTest, AnInactiveCopyIsNotAwoken) {
    GameObject& root = scene.CreateObject("root");
    AddRecorder(root, "t");
    // The copy takes over the inactive state, so its Awake waits until it is first activated.
    root.SetActive(false);
    journal.clear();
    GameObject& copy = Instantiate(root);
    EXPECT_TRUE(journal.empty());
    copy.SetActive(true);
    EXPECT_EQ(journal, (Journal{"t.Awake", "t.OnEnable"}));
}

TEST_F(CloneTest, ComponentCopyReturnsTheMatchingComponent) {
    GameObject& root = scene.CreateObject("root");
    Recorder& r = AddRecorder(root, "orig");
    // Given a component, Instantiate copies the whole object that holds it and returns the
    // component's counterpart there.
    Recorder& copy = Instantiate(r, Vector3(0.0f), QuaternionIdentity());
    EXPECT_NE(&copy, &r);
    EXPECT_EQ(copy.label, "orig");
    EXPECT_NE(&copy.gameObject(), &root);
}

}  // namespace
}  // namespace ik::test
