// Physics components in scene files and in copies: their designer fields load, copy and take part.
#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"

namespace ik::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using PhysicsLoadTest = PhysicsTest;

// The area box is 2 high and centred 1 above its object, so it spans y = 0 to 2 with the hero
// inside at y = 1. Reach has no Rigidbody of its own and sits under the hero, who has one.
const char* kLevel = R"({"objects": [
  {"name": "Area", "position": [0, 0, 0], "layer": 31, "components": [
    {"type": "BoxCollider", "size": [4, 2, 6], "center": [0, 1, 0], "isTrigger": true}]},
  {"name": "Hero", "position": [0, 1, 0], "tag": "Player", "components": [
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2},
    {"type": "Rigidbody", "mass": 3, "useGravity": false, "isKinematic": true, "constraints": 6}],
   "children": [
    {"name": "Reach", "components": [{"type": "SphereCollider", "radius": 2.5, "isTrigger": true}]}]}
]})";

TEST_F(PhysicsLoadTest, ComponentsAreRegisteredUnderTheirSceneFileNames) {
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody"}) {
        SCOPED_TRACE(name);
        // Looked up by the name that scene files use in "type"; the lookup by C++ type is checked
        // at the end.
        const ComponentType* type = ComponentRegistry::Instance().Find(name);
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->create);
        EXPECT_EQ(type->name, name);
    }
    RegisterPhysicsComponents();  // a second time changes nothing
    EXPECT_EQ(ComponentRegistry::Instance().Find(std::type_index(typeid(BoxCollider)))->name, "BoxCollider");
}

TEST_F(PhysicsLoadTest, DesignerFieldsLoadFromASceneFile) {
    LoadResult r = SceneLoader::LoadScene(Json::parse(kLevel), "level.scene.json", scene);
    // The message is only built when the assertion fails, so front() is not called on an empty
    // error list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* box = scene.Find("Area")->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vector3(4, 2, 6));
    EXPECT_EQ(box->center, Vector3(0, 1, 0));
    EXPECT_TRUE(box->isTrigger);
    auto* capsule = scene.Find("Hero")->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
    EXPECT_FLOAT_EQ(capsule->height, 1.5f);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_FALSE(capsule->isTrigger);
    auto* body = scene.Find("Hero")->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 3.0f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    // The file gives 6 = 2 + 4, two separate bits, which must read back as the y and z position
    // freezes with x left free.
    EXPECT_TRUE(HasConstraint(body->constraints, RigidbodyConstraints::FreezePositionY));
    EXPECT_TRUE(HasConstraint(body->constraints, RigidbodyConstraints::FreezePositionZ));
    EXPECT_FALSE(HasConstraint(body->constraints, RigidbodyConstraints::FreezePositionX));
    EXPECT_FLOAT_EQ(scene.Find("Hero/Reach")->GetComponent<SphereCollider>()->radius, 2.5f);

    // The loaded colliders take part: the hero's reach and capsule are in the area, the area is on layer 31.
    Log(*scene.Find("Hero"));
    Step();
    // The two equal lines are two pairs: the hero's capsule with the area, and Reach with the
    // area. The second is told to the hero as well, because Reach's collider belongs to the hero's
    // body.
    EXPECT_THAT(journal, ElementsAre("Hero.Enter(Area)", "Hero.Enter(Area)"));
    // The mask lets only layer 31 through, so a hit can only be the area and shows that its layer
    // was loaded.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, Physics::LayerBit(31)));
}

TEST_F(PhysicsLoadTest, AWrongFieldNamesTheComponentAndField) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Values of the wrong kind are refused rather than converted: the number 1 does not pass for
    // true. The last case has a well-formed value, but velocity is not a field that a scene file
    // may set, so only the component's name is checked there.
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": "big"})", "component 'BoxCollider', field 'size'"},
        {R"({"type": "SphereCollider", "radius": [1]})", "component 'SphereCollider', field 'radius'"},
        {R"({"type": "CapsuleCollider", "direction": "up"})", "component 'CapsuleCollider', field 'direction'"},
        {R"({"type": "Rigidbody", "isKinematic": 1})", "component 'Rigidbody', field 'isKinematic'"},
        {R"({"type": "Rigidbody", "velocity": [1, 2, 3]})", "component 'Rigidbody'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Scene s("broken");
        // Wraps the component under test in the smallest scene that holds it: one object with one
        // component.
        const Json j = Json::parse(std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
        LoadResult r = SceneLoader::LoadScene(j, "broken.scene.json", s);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_THAT(r.errors.front(), HasSubstr(c.message));
        // A failed load leaves nothing behind, not even the object around the bad component.
        EXPECT_EQ(s.objectCount(), 0u);
        // Makes the fixture's scene the active one again before s is destroyed at the end of this
        // round.
        scene.MakeActive();
    }
}

TEST_F(PhysicsLoadTest, ACopyCarriesTheFieldsAndTakesPartOnItsOwn) {
    GameObject& original = Object("bullet", {0, 0, 0});
    SphereCollider& sphere = Sphere(original, 0.25f, true);
    // An offset centre shows whether the copy takes it along: the copy at (10, 0, 0) gets its
    // sphere at (10, 0, 0.5), the very centre of the target.
    sphere.center = {0, 0, 0.5f};
    Rigidbody& body = Body(original, false);
    body.mass = 0.2f;
    // A value other than the one a new body starts with is needed here, or the later check could
    // pass without any copying.
    body.constraints = RigidbodyConstraints::FreezeRotation;
    GameObject& target = Object("target", {10, 0, 0.5f});
    Box(target, {1, 1, 1});
    Log(target);

    GameObject& copy = Instantiate(original, {10, 0, 0}, QuaternionIdentity());
    auto* copiedSphere = copy.GetComponent<SphereCollider>();
    auto* copiedBody = copy.GetComponent<Rigidbody>();
    ASSERT_NE(copiedSphere, nullptr);
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_FLOAT_EQ(copiedSphere->radius, 0.25f);
    EXPECT_EQ(copiedSphere->center, Vector3(0, 0, 0.5f));
    EXPECT_TRUE(copiedSphere->isTrigger);
    EXPECT_FLOAT_EQ(copiedBody->mass, 0.2f);
    EXPECT_EQ(copiedBody->constraints, RigidbodyConstraints::FreezeRotation);
    // The copy's collider must belong to the copy's own body, not to the original's.
    EXPECT_EQ(copiedSphere->attachedRigidbody(), copiedBody);
    // Three colliders are the original, the target and the copy; the two bodies are the original's
    // and the copy's.
    EXPECT_EQ(world().colliderCount(), 3u);
    EXPECT_EQ(world().bodyCount(), 2u);
    Step();
    // The copy keeps the name "bullet", the same as the original. The original is ten units away,
    // so the single line can only come from the copy.
    EXPECT_THAT(journal, ElementsAre("target.Enter(bullet)"));
}

}  // namespace
}  // namespace ik::test
