/*
 * Loads scenes whose objects name a model file and checks the objects built from it: node paths,
 * renderers, skin bones and copies. LoadOne wraps one object description in a scene, runs it
 * through SceneLoader into the fixture's scene and hands back the newest root. The tests then look
 * nodes up by their path below that root.
 */
#include <gtest/gtest.h>

#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/model/ModelComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"

namespace ik::test {
namespace {

// Path of the right hand below the object that names the model. It serves on its own and as a
// prefix for what hangs on the hand.
constexpr const char* kHand = "Hero/Armature/Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand";

class ModelBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before loading, because the scene text refers to component types by
        // name.
        RegisterGraphicsComponents();
        RegisterModelComponents();
    }
    // Returns the last root, since the scene may already hold others. A failed load is reported
    // but does not stop the test, so callers assert on the pointer, which is null when the scene
    // has no roots.
    GameObject* LoadOne(const nlohmann::json& object) {
        LoadResult r = SceneLoader::LoadScene(nlohmann::json{{"objects", {object}}}, "test.scene.json", scene);
        EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        return scene.roots().empty() ? nullptr : &scene.roots().back()->gameObject();
    }
    Scene scene{"models"};
};

TEST_F(ModelBuildTest, NodesBecomeChildrenFoundByPath) {
    GameObject* hero = LoadOne({{"name", "H"}, {"model", "models/hero.glb"}});
    ASSERT_TRUE(hero);
    Transform* muzzle = hero->transform().Find(std::string(kHand) + "/Gun/GunMuzzle");
    ASSERT_TRUE(muzzle);
    EXPECT_TRUE(hero->transform().Find(std::string(kHand) + "/Pickaxe")->GetComponent<MeshRenderer>());
    // The muzzle sits below the hand, at the end of the gun hanging at the hero's right side (+X).
    const Vector3 hand = hero->transform().Find(kHand)->position();
    EXPECT_GT(hand.x, 0.2f);
    EXPECT_LT(muzzle->position().y, hand.y);
}

TEST_F(ModelBuildTest, ListedChildrenAndReferencesReachModelNodes) {
    GameObject* hero = LoadOne({{"name", "H"},
                                {"model", "models/hero.glb"},
                                {"components", {{{"type", "MeshRenderer"}}}},
                                {"children", {{{"name", "Extra"}}}}});
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->transform().Find("Extra"));
    EXPECT_TRUE(hero->transform().Find("Hero/Body"));
    // The load goes into the scene that already holds the hero. A missing model must fail it with
    // an error that names the field at fault.
    const LoadResult bad = SceneLoader::LoadScene(
        nlohmann::json{{"objects", {{{"name", "H"}, {"model", "models/none.glb"}}}}}, "bad.scene.json", scene);
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.errors.back().find("field 'model'"), std::string::npos) << bad.errors.back();
}

TEST_F(ModelBuildTest, ASkinAtItsBindPoseLeavesTheMeshWhereItWasModelled) {
    GameObject* hero = LoadOne({{"name", "H"}, {"model", "models/hero.glb"}, {"position", {3, 0, 1}}});
    ASSERT_TRUE(hero);
    auto* body = hero->transform().Find("Hero/Body")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(body);
    ASSERT_EQ(body->bones().size(), 17u);
    for (const auto& bone : body->bones()) ASSERT_TRUE(bone.Get());
    // The object stands at (3, 0, 1), yet the skin matrices are expected to be identity: the
    // placement of the whole model must not show up in them.
    for (const Matrix4x4& m : body->SkinMatrices()) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
    }
    // Raising the right arm moves the hand's vertices with it: the skin matrix of the upper arm turns.
    Transform* arm = hero->transform().Find("Hero/Armature/Hips/Spine/Chest/RightUpperArm");
    arm->SetLocalRotation(Euler(-90, 0, 0));
    // The matrices are fetched again after the turn, as those read above describe the rest pose.
    const auto matrices = body->SkinMatrices();
    const Vector3 handRest(0.27f, 0.98f, 0.0f);
    // At rest the point has z 0, so a z above 0.3 can come only from the turned arm.
    const Vector3 moved = Vector3(matrices[10] * Vector4(handRest, 1.0f));
    EXPECT_GT(moved.z, 0.3f) << "the hand swings forward (+Z) with the arm";
}

TEST_F(ModelBuildTest, CopiesShareMeshesAndRemapBones) {
    GameObject* hero = LoadOne({{"name", "H"}, {"model", "models/hero.glb"}});
    ASSERT_TRUE(hero);
    GameObject& copy = Instantiate(*hero);
    auto* a = hero->transform().Find("Hero/Body")->GetComponent<SkinnedMeshRenderer>();
    auto* b = copy.transform().Find("Hero/Body")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
    // The copy's bones must be its own nodes. If they still pointed at the original, posing one
    // hero would deform the other.
    EXPECT_EQ(b->bones()[0].Get(), copy.transform().Find("Hero/Armature/Hips"));
}

}  // namespace
}  // namespace ik::test
