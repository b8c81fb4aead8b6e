/*
 * Covers the transform tree: conversion between local and world space, re-parenting, sibling
 * order, and the values a transform keeps between reads. Simple cases use numbers that can be
 * worked out by hand and a small tolerance. The kept poses are compared exactly with Walk, which
 * recomputes them from local values alone. The last test turns to component look-ups on an object.
 */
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
    // Setting a world position has to undo the parent: (10, 4, 0) less the parent's (10, 0, 0) is
    // (0, 4, 0), the turn about Y leaves that alone, and dividing by the scale of 2 gives the
    // local (0, 2, 0).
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
    // With true the world placement is kept and the local values are recomputed, so neither the
    // parent's turn of 45 degrees nor its stretch along X may show in the position or heading.
    c.SetParent(&a, true);
    ExpectNear(c.position(), {1, 2, 3});
    EXPECT_NEAR(EulerAngles(c.rotation()).y, 0.0f, 1e-3f);
    b.SetPosition({0, 10, 0});
    c.SetParent(&b, false);
    // With false the local values stay and the world placement changes. The new parent is only
    // shifted, neither turned nor scaled, so world is local plus (0, 10, 0).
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
    // Without a parent the transform becomes a root and joins the end of the list of roots.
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
    // Clearing the journal removed the callbacks from creation, so this shows that the move caused
    // a single OnDisable and nothing else.
    EXPECT_EQ(journal, Journal{"o.OnDisable"});
}

// The world pose as walking the parent chain gives it, without any kept value.
struct Walked {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
Walked Walk(const Transform& t) {
    // A root's local values are its world values, returned as they are and without normalizing.
    // The kept values have to do the same to match bit for bit.
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Walked p = Walk(*t.parent());
    Vector3 point = t.localPosition();
    // Carries the local point up through the ancestors, at each one scaling, then turning, then
    // shifting. With a parent at (10, 0, 0), turned 90 degrees about Y and scaled by 2, the point
    // (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
    for (const Transform* a = t.parent(); a; a = a->parent())
        point = a->localRotation() * (point * a->localScale()) + a->localPosition();
    // Rotation is normalized at each level below the root. Rounding depends on the order of
    // operations, so normalizing once at the end could differ in the last bits.
    return {point, glm::normalize(p.rotation * t.localRotation()), p.scale * t.localScale()};
}

// Kept world poses must be exactly what the walk gives after any mix of moves and re-parenting, read or not in
// between, or runs would stop repeating.
TEST_F(TransformTest, KeptWorldPosesMatchTheParentWalkBitForBitThroughMovesAndReparenting) {
    std::vector<Transform*> all;
    for (int i = 0; i < 12; ++i) {
        Transform* parent = i == 0 ? nullptr : all[static_cast<std::size_t>((i * 7) % i)];
        all.push_back(&scene.CreateObject("t" + std::to_string(i), parent).transform());
    }
    for (int step = 0; step < 300; ++step) {
        // 5 shares no factor with 12, so twelve steps in a row reach all twelve transforms.
        Transform& t = *all[static_cast<std::size_t>((step * 5) % all.size())];
        const float f = static_cast<float>(step);
        switch (step % 6) {
            case 0:
                t.SetLocalPosition({f * 0.1f, -f, 3.0f});
                break;
            case 1:
                t.SetLocalRotation(Euler(f, f * 2.0f, 7.0f));
                break;
            case 2:
                t.SetLocalScale({1.0f + f * 0.01f, 2.0f, 0.5f});
                break;
            case 3:
                t.SetPosition({1.0f, f, -2.0f});
                break;
            case 4:
                t.Rotate({0.0f, 13.0f, 0.0f});
                break;
            case 5: {
                Transform& other = *all[static_cast<std::size_t>((step * 3 + 1) % all.size())];
                // The check prevents a cycle, which would arise if t went under one of its own
                // descendants. The two indices cannot be equal: that would need 2 * step to leave
                // remainder 1 when divided by 12, and it is even. The last argument alternates
                // between keeping the world placement (step 5) and keeping the local values (step
                // 11).
                if (!other.IsChildOf(t)) t.SetParent(&other, step % 4 == 1);
                break;
            }
        }
        // Read only some of them, so that dirty and clean ones mix.
        const Transform& probe = *all[static_cast<std::size_t>((step * 11) % all.size())];
        const Walked expected = Walk(probe);
        // Exact equality, and an assertion that stops at the first mismatch, since later steps
        // build on the state of this one.
        ASSERT_EQ(probe.position(), expected.position) << "step " << step;
        ASSERT_EQ(probe.rotation(), expected.rotation) << "step " << step;
        ASSERT_EQ(probe.lossyScale(), expected.scale) << "step " << step;
    }
    for (Transform* t : all) {
        const Walked expected = Walk(*t);
        EXPECT_EQ(t->position(), expected.position);
        EXPECT_EQ(t->rotation(), expected.rotation);
        Matrix4x4 matrix(1.0f);
        std::vector<const Transform*> chain;
        for (const Transform* a = t; a; a = a->parent()) chain.push_back(a);
        // The chain was gathered from the transform up to its root, so it is walked backwards: the
        // root's matrix has to stand leftmost in the product.
        for (auto a = chain.rbegin(); a != chain.rend(); ++a)
            matrix = matrix * TRS((*a)->localPosition(), (*a)->localRotation(), (*a)->localScale());
        EXPECT_EQ(t->localToWorldMatrix(), matrix);
    }
}

TEST_F(TransformTest, TheChangeStampMovesWithTheObjectOrAnAncestorAndOnlyThen) {
    Transform& root = scene.CreateObject("root").transform();
    Transform& child = scene.CreateObject("child", &root).transform();
    Transform& other = scene.CreateObject("other").transform();
    // Kept as a reader keeps it: together with a read of the pose.
    auto look = [&] {
        (void)child.position();
        return child.changeStamp();
    };
    std::uint64_t seen = look();
    other.SetPosition({1, 2, 3});
    child.SetLocalPosition(child.localPosition());  // the same value is no move
    EXPECT_EQ(look(), seen);
    // The order matters: "other" becomes the parent in the third move, and only after that does
    // scaling it count as a move of the child. Before, moving it left the stamp alone.
    const std::function<void()> moves[] = {
        [&] { root.SetPosition({1, 0, 0}); },       [&] { root.SetLocalRotation(Euler(0, 30, 0)); },
        [&] { child.SetParent(&other); },           [&] { other.SetLocalScale({2, 2, 2}); },
        [&] { child.SetLocalPosition({0, 1, 0}); },
    };
    for (const auto& move : moves) {
        move();
        const std::uint64_t now = look();
        EXPECT_NE(now, seen);
        // Each move is compared with the stamp just before it, so a move that changes nothing
        // cannot pass on the strength of an earlier one.
        seen = now;
    }
}

// Look-ups answer as dynamic_cast does, also for an interface that sits at an offset inside the component.
class Touchable {
public:
    virtual ~Touchable() = default;
    int touches = 0;
};
class Base : public Component {};
class Derived : public Base {};
// Component comes first among the bases, so the Touchable part lies further inside the object, and
// a pointer to it needs adjusting.
class Pressable : public Component, public Touchable {};

TEST_F(TransformTest, ComponentLookUpsMatchTheirClassesAndInterfaces) {
    GameObject& o = scene.CreateObject("o");
    Derived& derived = o.AddComponent<Derived>();
    Pressable& button = o.AddComponent<Pressable>();
    for (int round = 0; round < 2; ++round) {  // the second round answers from the kept table
        EXPECT_EQ(o.GetComponent<Base>(), &derived);
        EXPECT_EQ(o.GetComponent<Derived>(), &derived);
        EXPECT_EQ(o.GetComponent<Touchable>(), static_cast<Touchable*>(&button));
        EXPECT_EQ(o.GetComponent<Pressable>(), &button);
        // The three are the transform, the Derived and the Pressable.
        EXPECT_EQ(o.GetComponents<Component>().size(), 3u);
        EXPECT_EQ(o.GetComponent<Transform>(), &o.transform());
        EXPECT_EQ(scene.FindObjectsOfType<Base>(), std::vector<Base*>{&derived});
    }
    // The casts to void* compare raw addresses. Without them the compiler would convert one
    // pointer to the other's type and find them equal. The write below then shows that the
    // adjusted pointer reaches the button's own field.
    EXPECT_NE(static_cast<void*>(o.GetComponent<Touchable>()), static_cast<void*>(&button));
    o.GetComponent<Touchable>()->touches = 3;
    EXPECT_EQ(button.touches, 3);
}

}  // namespace
}  // namespace ik::test
