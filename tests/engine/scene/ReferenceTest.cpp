/*
 * Checks when a Ref stops pointing at its target. Destroy only marks an object or component, and
 * the removal happens within the next Step, so the tests look at references on both sides of that
 * call. DestroyImmediate skips the wait.
 */
#include "SceneFixture.h"

namespace ik::test {
namespace {

using ReferenceTest = SceneTest;

TEST_F(ReferenceTest, ReferencesReadNoneAfterDestructionNotBefore) {
    GameObject& o = scene.CreateObject("o");
    Recorder& r = AddRecorder(o, "r");
    Ref<GameObject> objectRef(o);
    Ref<Recorder> componentRef(r);
    Ref<Transform> transformRef(o.transform());
    Destroy(&o);
    // Marked: still there until the end of the frame, but no longer called back.
    EXPECT_TRUE(objectRef);
    EXPECT_TRUE(objectRef->IsMarkedForDestruction());
    EXPECT_FALSE(componentRef->isActiveAndEnabled());
    Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
}

TEST_F(ReferenceTest, ASlotReusedByANewObjectDoesNotRevive) {
    GameObject& a = scene.CreateObject("a");
    Ref<GameObject> stale(a);
    ObjectId oldId = a.id();
    // Removal is immediate here, so the object created next may take over the freed slot. The old
    // reference must still read none, which is why the ids have to differ.
    scene.DestroyImmediate(&a);
    GameObject& b = scene.CreateObject("b");
    EXPECT_FALSE(stale);
    EXPECT_NE(b.id(), oldId);
}

TEST_F(ReferenceTest, DestroyingAComponentLeavesTheObject) {
    GameObject& o = scene.CreateObject("o");
    Ref<Recorder> r(AddRecorder(o, "r"));
    Destroy(r.Get());
    Step();
    EXPECT_FALSE(r);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    // The one component left is the transform.
    EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(ReferenceTest, DestroyingAParentTakesTheChildren) {
    GameObject& p = scene.CreateObject("p");
    GameObject& c = scene.CreateObject("c", &p.transform());
    AddRecorder(c, "c");
    Ref<GameObject> child(c);
    std::size_t before = scene.objectCount();
    Destroy(&p);
    Step();
    EXPECT_FALSE(child);
    // Both parent and child are gone, hence two fewer, although only the parent was passed to
    // Destroy.
    EXPECT_EQ(scene.objectCount(), before - 2);
    EXPECT_EQ(Only("c.OnDestroy").size(), 1u);
}

TEST_F(ReferenceTest, DestroyingTwiceOrNothingIsHarmless) {
    GameObject& o = scene.CreateObject("o");
    AddRecorder(o, "o");
    Destroy(&o);
    Destroy(&o);
    Destroy(static_cast<EngineObject*>(nullptr));
    Step();
    // Marking twice must not lead to two callbacks.
    EXPECT_EQ(Only("OnDestroy").size(), 1u);
}

}  // namespace
}  // namespace ik::test
