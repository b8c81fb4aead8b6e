// The baked navigation data kept between runs: read back instead of voxelising, never trusted when damaged.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "NavFixture.h"
#include "engine/nav/NavBake.h"

namespace ik::test {
namespace {

// These tests build one level repeatedly against a private temporary folder and read the surface's
// last build statistics to tell where its tiles came from. Open spaces count the voxelising, built
// tiles the cutting, and tiles from the bake the reuse. The folder given to NavBake is shared
// state that outlives a fixture object, so it is set before each test body and cleared afterwards.
// Equal path corners serve as the evidence that a mesh from the bake matches a freshly built one.
class NavBakeTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/ironkeep-navbake-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        NavBake::SetFolder(folder);
    }
    void TearDown() override {
        // Cleared before the directory goes, so NavBake is not left pointing at a deleted folder
        // when the next test starts.
        NavBake::SetFolder({});
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so tear-down does not throw
        // over a leftover directory.
        std::filesystem::remove_all(folder, ec);
    }
    // Directory order is unspecified, so callers check that the size is 1 before they rely on
    // front().
    std::vector<std::filesystem::path> Bakes() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
        return files;
    }
    std::vector<Vector3> PathAcross(NavMeshSurface& surface) {
        NavMeshPath path;
        // EXPECT is needed here because gtest's ASSERT macros return void and this method returns
        // a value.
        EXPECT_TRUE(surface.CalculatePath({-15.0f, 0.0f, -15.0f}, {10.0f, 3.0f, 0.0f}, path));
        return path.corners;
    }

    std::filesystem::path folder;
};

TEST_F(NavBakeTest, TheNextBuildOfTheSameLevelReadsTheBakeInsteadOfVoxelising) {
    AddTowerLevel();
    NavMeshSurface& surface = AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    const int tiles = surface.data()->tilesX() * surface.data()->tilesZ();
    EXPECT_EQ(surface.data()->lastBuild().openSpacesBuilt, tiles);
    ASSERT_EQ(Bakes().size(), 1u);
    const std::vector<Vector3> built = PathAcross(surface);
    const int polygons = surface.polygonCount();

    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_EQ(surface.data()->lastBuild().openSpacesBuilt, 0);
    EXPECT_EQ(surface.data()->lastBuild().tilesFromBake, tiles);
    EXPECT_EQ(surface.polygonCount(), polygons);
    // The corners are compared for exact equality, so the baked mesh has to reproduce the path
    // without rounding differences.
    EXPECT_EQ(PathAcross(surface), built);
    // Carving still works on tiles that came from the bake: their open space was kept too.
    AddObstacle({-7.5f, 1.0f, -7.5f}, NavMeshObstacle::Shape::Box, {4.0f, 2.0f, 4.0f});
    Step();
    EXPECT_GT(surface.data()->tileRebuilds(), 0u);
    EXPECT_NE(PathAcross(surface), built);
}

TEST_F(NavBakeTest, TilesWhoseCarvesChangedAreCutAgainFromTheBakedOpenSpace) {
    AddTowerLevel();
    NavMeshObstacle& obstacle = AddObstacle({-7.5f, 1.0f, -7.5f}, NavMeshObstacle::Shape::Box, {4.0f, 2.0f, 4.0f});
    NavMeshSurface& surface = AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    const int tiles = surface.data()->tilesX() * surface.data()->tilesZ();

    // With the obstacle inactive its cut no longer belongs in the mesh, while the open space
    // beneath it is unchanged.
    obstacle.gameObject().SetActive(false);
    ASSERT_TRUE(surface.BuildNavMesh());
    const NavMeshData::BuildStats& stats = surface.data()->lastBuild();
    EXPECT_EQ(stats.openSpacesBuilt, 0);
    EXPECT_GT(stats.tilesBuilt, 0);
    // Only part of the level is cut again: the sum below requires every remaining tile to come
    // straight from the bake.
    EXPECT_LT(stats.tilesBuilt, tiles);
    EXPECT_EQ(stats.tilesBuilt + stats.tilesFromBake, tiles);
    const std::vector<Vector3> fromBake = PathAcross(surface);

    NavBake::SetFolder({});
    // Built with no bake folder set, this mesh is the reference that the recut one must match.
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_EQ(PathAcross(surface), fromBake);
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<char>& bytes);
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class DamagedBake : public NavBakeTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBake, IsBuiltAgainAndWrittenAnew) {
    AddTowerLevel();
    NavMeshSurface& surface = AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    const std::vector<Vector3> built = PathAcross(surface);
    const int tiles = surface.data()->tilesX() * surface.data()->tilesZ();
    ASSERT_EQ(Bakes().size(), 1u);
    const std::filesystem::path file = Bakes().front();
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GetParam().apply(bytes);
    {
        // The reading stream is closed by now, and truncation makes a shortened or empty buffer
        // replace the whole file instead of its start.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    ASSERT_TRUE(surface.BuildNavMesh());
    // Even one flipped bit costs the whole bake: all tiles are voxelised again, none are salvaged,
    // and the build still succeeds.
    EXPECT_EQ(surface.data()->lastBuild().openSpacesBuilt, tiles);
    EXPECT_EQ(PathAcross(surface), built);
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_EQ(surface.data()->lastBuild().tilesFromBake, tiles) << "the bake was not written again";
}

// The names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores. The last case leaves every original byte intact and appends 16 zeros, so only a
// check on length or trailing data can notice it.
INSTANTIATE_TEST_SUITE_P(
    NavBakeTest, DamagedBake,
    ::testing::Values(Damage{"OneBitInTheTiles", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
                      Damage{"CutShort", [](std::vector<char>& b) { b.resize(b.size() * 2 / 3); }},
                      Damage{"CutInTheHeader", [](std::vector<char>& b) { b.resize(20); }},
                      Damage{"Empty", [](std::vector<char>& b) { b.clear(); }},
                      Damage{"OtherFormat", [](std::vector<char>& b) { b[8] = static_cast<char>(b[8] + 1); }},
                      Damage{"LongerThanItsTiles", [](std::vector<char>& b) { b.insert(b.end(), 16, '\0'); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(NavBakeTest, OtherBuildSettingsAreBakedApart) {
    AddTowerLevel();
    NavMeshSurface& surface = AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    NavBuildSettings wider = surface.settings();
    wider.agentRadius = 0.8f;
    surface.SetSettings(wider);
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_GT(surface.data()->lastBuild().openSpacesBuilt, 0);
    // The second build adds a file beside the first, so going back to the old settings could still
    // find its bake.
    EXPECT_EQ(Bakes().size(), 2u);
}

}  // namespace
}  // namespace ik::test
