#include "SceneFixture.h"

namespace ik::test {
namespace {

using TransformTest = SceneTest;

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, ChildFollowsParentPositionRotationAndScale) {
    Transform& parent = scene.CreateObject("p").transform();
    Transform& child = scene.CreateObject("c", &parent).transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(child.position(), {12, 0, 0});  // local +Z turned to +X, scaled by 2
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
    child.SetPosition({10, 4, 0});
    ExpectNear(child.localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementWhenAsked) {
    Transform& a = scene.CreateObject("a").transform();
    Transform& b = scene.CreateObject("b").transform();
    Transform& c = scene.CreateObject("c").transform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Euler(0, 45, 0));
    a.SetLocalScale({2, 1, 1});
    c.SetPosition({1, 2, 3});
    c.SetParent(&a, true);
    ExpectNear(c.position(), {1, 2, 3});
    EXPECT_NEAR(EulerAngles(c.rotation()).y, 0.0f, 1e-3f);
    b.SetPosition({0, 10, 0});
    c.SetParent(&b, false);
    ExpectNear(c.position(), c.localPosition() + Vector3(0, 10, 0));
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    Transform& p = scene.CreateObject("p").transform();
    Transform& x = scene.CreateObject("x", &p).transform();
    Transform& y = scene.CreateObject("y", &p).transform();
    Transform& z = scene.CreateObject("z", &p).transform();
    EXPECT_EQ(p.GetChild(0), &x);
    EXPECT_EQ(z.GetSiblingIndex(), 2);
    z.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &z);
    EXPECT_EQ(p.GetChild(1), &x);
    EXPECT_EQ(p.GetChild(2), &y);
    y.SetParent(nullptr);
    EXPECT_EQ(p.childCount(), 2);
    EXPECT_EQ(scene.roots().back(), &y);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject& off = scene.CreateObject("off");
    off.SetActive(false);
    GameObject& o = scene.CreateObject("o");
    AddRecorder(o, "o");
    journal.clear();
    o.transform().SetParent(&off.transform());
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_EQ(journal, Journal{"o.OnDisable"});
}

}  // namespace
}  // namespace ik::test
