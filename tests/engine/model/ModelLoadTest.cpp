/*
 * Checks that reading glTF negates X to reach the game's left-handed space, carries skins and
 * clips over, and turns broken input away with a reason. The first three tests start from the
 * triangle document of the fixture, and the last two use the .glb files below the asset root.
 * Errors gather in the LoadContext handed to a read, so a new one is made for each document.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/model/ModelComponents.h"
#include "engine/scene/Asset.h"
#include "tests/engine/model/ModelFixture.h"

namespace ik::test {
namespace {

TEST(ModelLoadTest, MirrorsXIntoTheGamesLeftHandedSpace) {
    LoadContext ctx("test.gltf");
    auto model = ReadGltf(TriangleGltf(), ctx);
    ASSERT_TRUE(model) << (ctx.errors.empty() ? "" : ctx.errors.front());
    ASSERT_EQ(model->nodes.size(), 2u);
    const ModelAsset::Node& root = model->nodes[0];
    // Root's translation is (1, 2, 3) in the file, and its x changes sign.
    EXPECT_EQ(root.position, Vector3(-1, 2, 3));
    // glTF's vertex (1, 0, 0), turned and moved by Root, lands at (1, 2, 2) there, so at (-1, 2, 2) here.
    const Vector3 vertex = model->meshes[0]->vertices()[0];
    EXPECT_EQ(vertex, Vector3(-1, 0, 0));
    // The turn is mirrored along with the points: it takes (-1, 0, 0) to (0, 0, -1), and adding
    // (-1, 2, 3) gives (-1, 2, 2).
    const Vector3 world = root.rotation * vertex + root.position;
    EXPECT_NEAR(world.x, -1.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.z, 2.0f, 1e-5f);
    // The index order is kept: the mirror makes glTF's counter-clockwise fronts our clockwise ones.
    EXPECT_EQ(model->meshes[0]->GetIndices(0), (std::vector<std::uint32_t>{0, 1, 2}));
    const Vector3 n = model->meshes[0]->normals()[0];
    EXPECT_LT(n.x + n.y + n.z, 0.0f) << "the face (1,0,0)-(0,1,0)-(0,0,1) mirrored faces away from (1,1,1)";
}

TEST(ModelLoadTest, ReadsSkinsAndClips) {
    LoadContext ctx("test.gltf");
    auto model = ReadGltf(TriangleGltf(), ctx);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints, (std::vector<int>{0, 1}));
    EXPECT_EQ(model->meshes[0]->bindposes().size(), 2u);
    // The second vertex lists joint 1 first. The four bytes of the file arrive as a vector of
    // floats.
    EXPECT_EQ(model->meshes[0]->boneIndices()[1], Vector4(1, 0, 0, 0));
    auto clip = model->FindClip("Turn");
    ASSERT_TRUE(clip);
    // The duration is the time of the last key, 1.
    EXPECT_FLOAT_EQ(clip->duration, 1.0f);
    ASSERT_EQ(clip->channels.size(), 1u);
    // The channel names its node "Tip", while FindNode below takes the path with the root in it.
    EXPECT_EQ(clip->channels[0].target, "Tip");
    EXPECT_EQ(clip->channels[0].property, PoseClip::Property::Rotation);
    // 90 degrees about glTF's Y is -90 about ours.
    const Quaternion last = PoseClip::SampleRotation(clip->channels[0], 1.0f);
    // Mirroring X reverses turns about Y, so the y part of 0.7071 in the file comes out negative.
    EXPECT_NEAR(last.y, -0.7071068f, 1e-5f);
    EXPECT_EQ(model->FindNode("Root/Tip"), 1);
    // A path that matches no node gives -1, which must not be used as an index.
    EXPECT_EQ(model->FindNode("Root/Nope"), -1);
}

TEST(ModelLoadTest, RefusesBrokenFilesWithAReason) {
    struct Case {
        const char* name;
        // Edits the valid document in place, so that a case differs from a readable file by its
        // own change. The lambdas capture nothing and therefore fit a plain function pointer.
        void (*breakIt)(nlohmann::json&);
        const char* message;
    };
    // The first case asks for 40 positions of 12 bytes, 480 in all, from a view of 36. The message
    // is only a part of the expected error text, so the wording around it may change.
    const Case cases[] = {
        {"an accessor longer than its view", [](nlohmann::json& j) { j["accessors"][0]["count"] = 40; },
         "reaches past the end of its buffer"},
        {"an index beyond the vertices",
         [](nlohmann::json& j) {
             // Bytes 5..7 of the key times (floats 0 and 1) read as bytes: 0, 128, 63.
             j["accessors"][1] = {
                 {"bufferView", 4}, {"byteOffset", 5}, {"componentType", 5121}, {"count", 3}, {"type", "SCALAR"}};
         },
         "index 128 is beyond its 3 vertices"},
        {"a skin joint that does not exist",
         [](nlohmann::json& j) {
             // The document has two nodes, 0 and 1, so joint 7 points at nothing.
             j["skins"][0]["joints"] = {0, 7};
         },
         "joint"},
        {"key times that go backwards",
         [](nlohmann::json& j) {
             // The rotation keys from their fourth float on read as times: 1, then 0.
             j["accessors"][4] = {
                 {"bufferView", 5}, {"byteOffset", 12}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}};
         },
         "not before the key before it"},
        {"a node that is its own ancestor", [](nlohmann::json& j) { j["nodes"][1]["children"] = {0}; }, "ancestor"},
        {"not glTF at all",
         [](nlohmann::json& j) {
             j = nlohmann::json{{"hello", 1}};
         },
         "not a readable glTF file"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, or the changes of earlier cases would pile up.
        nlohmann::json j = TriangleGltf();
        c.breakIt(j);
        LoadContext ctx("test.gltf");
        auto model = ReadGltf(j, ctx);
        EXPECT_FALSE(model) << c.name;
        // The errors are joined before searching, since the expected one need not be the first.
        std::string all;
        for (const auto& e : ctx.errors) all += e + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << c.name << ":\n" << all;
    }
}

TEST(ModelLoadTest, EveryShippedModelLoadsAndValidates) {
    RegisterModelComponents();
    const std::filesystem::path folder = std::filesystem::path(Assets::Root()) / "models";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".glb") continue;
        ++count;
        const std::string path = "models/" + entry.path().filename().string();
        LoadContext ctx(path);
        // The file is validated first and then loaded with the same context, so the check on ctx
        // below covers validation and the pointer covers loading.
        ValidateModelFile(path, ctx);
        EXPECT_TRUE(ctx.ok()) << path << ": " << (ctx.errors.empty() ? "" : ctx.errors.front());
        ModelAsset* model = ModelAsset::Load(path, ctx);
        ASSERT_TRUE(model) << path;
        EXPECT_FALSE(model->meshes.empty()) << path << " draws nothing";
    }
    // Without a lower limit, a folder with no models in it would pass the test.
    EXPECT_GE(count, 20);
}

TEST(ModelLoadTest, ATruncatedBinaryFileIsRefused) {
    const std::filesystem::path folder = std::filesystem::path(Assets::Root()) / "models";
    std::ifstream in(folder / "coin.glb", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This also guards the subtraction below: a file that could not be opened leaves the vector
    // empty, and bytes.size() - 1 would wrap round to a huge number.
    ASSERT_GT(bytes.size(), 200u);
    // The cuts run from a single missing byte down to three bytes, less than the 12-byte header of
    // a binary glTF file.
    for (std::size_t keep : {bytes.size() - 1, bytes.size() / 2, std::size_t{20}, std::size_t{3}}) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        LoadContext ctx("coin.glb");
        EXPECT_FALSE(ModelAsset::Read(cut, "coin.glb", ctx)) << keep << " bytes";
        EXPECT_FALSE(ctx.ok());
    }
}

}  // namespace
}  // namespace ik::test
