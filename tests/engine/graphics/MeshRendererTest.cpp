/*
 * Checks which material and mesh a renderer draws, and how its bounds, the list of enabled
 * renderers and the scene hash follow its state. Shared materials and meshes are compared by
 * address, since sharing means the same object and a private copy means a different one. Tests
 * either build renderers in the fixture's scene through MakeRenderer or load scene files from the
 * test data folder.
 */
#include <fstream>
#include <sstream>

#include "GraphicsFixture.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PrimitiveMesh.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneLoader.h"

namespace ik::test {
namespace {

class MeshRendererTest : public GraphicsTest {
protected:
    void TearDown() override {
        Assets::Clear();
        GraphicsTest::TearDown();
    }
    // Every call adds another object named "r", so tests keep the returned reference instead of
    // finding a renderer by name.
    MeshRenderer& MakeRenderer(PrimitiveType type) {
        auto& r = scene.CreateObject("r").AddComponent<MeshRenderer>();
        r.SetPrimitive(type);
        return r;
    }
    // Loads a scene file whose "STONE" placeholder names the test material by absolute path.
    LoadResult LoadWithMaterial(const std::string& file) {
        std::ifstream in(Data(file));
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        // The path is put in before parsing, because it depends on where the test data folder is.
        // The quotes are part of the placeholder, so only a whole JSON string matches, and only
        // the first one is replaced.
        const std::string placeholder = "\"STONE\"";
        if (auto at = s.find(placeholder); at != std::string::npos)
            s.replace(at, placeholder.size(), "\"" + Data("stone.material.json") + "\"");
        return SceneLoader::LoadScene(Json::parse(s), file, scene);
    }
};

TEST_F(MeshRendererTest, APrivateMaterialLeavesTheSharedOneAlone) {
    Material shared;
    shared.SetColor(Color::Green());
    MeshRenderer& a = MakeRenderer(PrimitiveType::Cube);
    MeshRenderer& b = MakeRenderer(PrimitiveType::Cube);
    a.SetSharedMaterial(&shared);
    b.SetSharedMaterial(&shared);
    EXPECT_EQ(&a.RenderMaterial(0), &shared);

    // The first call to material() gives a its own copy, so the red reaches neither the shared
    // material nor b.
    a.material().SetColor(Color::Red());
    EXPECT_EQ(a.RenderMaterial(0).color(), Color::Red());
    EXPECT_EQ(shared.color(), Color::Green());
    EXPECT_EQ(&b.RenderMaterial(0), &shared);
    EXPECT_EQ(&a.material(), &a.material()) << "the private copy is made once";

    a.SetSharedMaterial(&shared);
    EXPECT_EQ(&a.RenderMaterial(0), &shared) << "setting the shared material drops the copy";
}

TEST_F(MeshRendererTest, SubMeshesBeyondTheMaterialsUseTheLastAndNoneUsesWhiteLit) {
    MeshRenderer& r = MakeRenderer(PrimitiveType::Cube);
    EXPECT_EQ(r.RenderMaterial(0).shader, "Lit");
    EXPECT_EQ(r.RenderMaterial(0).color(), Color::White());
    Material m0, m1;
    r.SetSharedMaterials({&m0, &m1});
    EXPECT_EQ(&r.RenderMaterial(0), &m0);
    EXPECT_EQ(&r.RenderMaterial(1), &m1);
    EXPECT_EQ(&r.RenderMaterial(4), &m1);
    // Slot 3 gets a private copy although only two shared materials are set. Slot 2 lies beyond
    // them too, but having no copy it still falls back to m1.
    r.GetMaterial(3).SetColor(Color::Red());
    EXPECT_EQ(r.RenderMaterial(3).color(), Color::Red());
    EXPECT_EQ(&r.RenderMaterial(2), &m1) << "slots without a copy still draw the shared material";
}

TEST_F(MeshRendererTest, EditingTheMeshCopiesTheSharedPrimitive) {
    MeshRenderer& r = MakeRenderer(PrimitiveType::Quad);
    EXPECT_EQ(r.sharedMesh(), PrimitiveMesh::Shared(PrimitiveType::Quad).get());
    // mesh() gives the renderer a mesh of its own, which from then on is also what sharedMesh()
    // returns. Raising its vertices by 5 must leave the common quad centred on the origin, or
    // every other user of that quad would move too.
    Mesh& own = r.mesh();
    auto moved = own.vertices();
    for (auto& v : moved) v.y += 5.0f;
    own.SetVertices(moved);
    EXPECT_EQ(r.sharedMesh(), &own);
    EXPECT_EQ(PrimitiveMesh::Shared(PrimitiveType::Quad)->bounds().center(), Vector3(0.0f));
    r.SetPrimitive(PrimitiveType::Sphere);
    EXPECT_EQ(r.sharedMesh(), PrimitiveMesh::Shared(PrimitiveType::Sphere).get());
}

TEST_F(MeshRendererTest, WorldBoundsHoldTheTransformedMesh) {
    MeshRenderer& r = MakeRenderer(PrimitiveType::Cube);
    r.transform().SetPosition({10, 0, 0});
    r.transform().SetLocalScale({2, 1, 1});
    // The unit cube scaled by 2 along X measures 2 x 1 x 1, so its half sizes are 1, 0.5 and 0.5
    // around x = 10.
    Bounds b = r.bounds();
    EXPECT_TRUE(Approximately(b.center(), {10, 0, 0}));
    EXPECT_TRUE(Approximately(b.extents(), {1, 0.5f, 0.5f}));
    r.transform().SetRotation(Euler(0, 90, 0));
    b = r.bounds();
    EXPECT_TRUE(Approximately(b.extents(), {0.5f, 0.5f, 1.0f})) << "turned a quarter, the long side runs along Z";
}

TEST_F(MeshRendererTest, RenderersListedWhileActiveAndEnabled) {
    MeshRenderer& a = MakeRenderer(PrimitiveType::Cube);
    MeshRenderer& b = MakeRenderer(PrimitiveType::Cube);
    EXPECT_EQ(MeshRenderer::enabledRenderers(), (std::vector<MeshRenderer*>{&a, &b}));
    a.SetEnabled(false);
    EXPECT_EQ(MeshRenderer::enabledRenderers(), (std::vector<MeshRenderer*>{&b}));
    b.gameObject().SetActive(false);
    EXPECT_TRUE(MeshRenderer::enabledRenderers().empty());
    // a is enabled again first, so that an empty list afterwards is down to its destruction and
    // not to the earlier SetEnabled(false). The check waits until a step has run.
    a.SetEnabled(true);
    scene.Destroy(&a.gameObject());
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(MeshRenderer::enabledRenderers().empty());
}

TEST_F(MeshRendererTest, SceneFilesGiveShapesMaterialsTintsAndInlineMeshes) {
    LoadResult loaded = LoadWithMaterial("renderers.scene.json");
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not read
    // from an empty list after a good load.
    ASSERT_TRUE(loaded.ok()) << loaded.errors[0];
    MeshRenderer* box = scene.Find("Box")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->primitive(), PrimitiveType::Cube);
    ASSERT_TRUE(box->sharedMaterial());
    // 0.25 is the glossiness in stone.material.json, which shows that the path put in for the
    // placeholder was followed and the file loaded.
    EXPECT_EQ(box->sharedMaterial()->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(box->color(), Color(1, 0.5f, 0.5f, 1));

    MeshRenderer* path = scene.Find("Path")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(path && path->sharedMesh());
    EXPECT_EQ(path->sharedMesh()->GetTopology(0), MeshTopology::Lines);
    // Each pair of indices is one segment, here 0-1 and 1-2, which together make one open path.
    EXPECT_EQ(path->sharedMesh()->GetIndices(0), (std::vector<std::uint32_t>{0, 1, 1, 2}));

    GameObject& copy = Instantiate(path->gameObject());
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->sharedMesh(), path->sharedMesh()) << "copies share a code mesh";
    GameObject& boxCopy = Instantiate(box->gameObject());
    EXPECT_EQ(boxCopy.GetComponent<MeshRenderer>()->sharedMaterial(), box->sharedMaterial());
    EXPECT_EQ(boxCopy.GetComponent<MeshRenderer>()->primitive(), PrimitiveType::Cube);
}

TEST_F(MeshRendererTest, TheSceneHashFollowsTheMeshDrawnWithoutGoingThroughItsVertices) {
    // The test keeps its own pointer to the mesh, so it can change the mesh later without going
    // through the renderer. The hash has to notice such changes too.
    auto mesh = std::shared_ptr<Mesh>(PrimitiveMesh::Create(PrimitiveType::Cube));
    MakeRenderer(PrimitiveType::None).SetMesh(mesh);
    const std::uint64_t before = HashScene(scene);
    // An unchanged scene must hash the same twice, otherwise the inequality checks below would
    // pass for no reason.
    EXPECT_EQ(HashScene(scene), before);
    auto vertices = mesh->vertices();
    vertices[0].x += 0.5f;
    mesh->SetVertices(std::move(vertices));
    const std::uint64_t moved = HashScene(scene);
    EXPECT_NE(moved, before) << "a changed model changes the hash";
    // The name counts in the scene hash, although Mesh::contentHash() leaves it out.
    mesh->name = "Renamed";
    EXPECT_NE(HashScene(scene), moved);
}

TEST_F(MeshRendererTest, ABrokenInlineMeshIsALoadError) {
    LoadResult loaded = SceneLoader::LoadScene(Data("broken_mesh.scene.json"), scene);
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_NE(loaded.errors[0].find("object 'Path', component 'MeshRenderer', field 'customMesh'"), std::string::npos)
        << loaded.errors[0];
    EXPECT_NE(loaded.errors[0].find("index beyond its vertices"), std::string::npos) << loaded.errors[0];
    // A load that fails leaves the scene as empty as it was, not half filled.
    EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace
}  // namespace ik::test
