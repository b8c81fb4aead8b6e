#pragma once
// The baked navigation data of a level, kept in a file so that the next start does not voxelise the level
// again. A bake is keyed by a hash of everything the open space of its tiles depends on (the build settings,
// the input geometry and the tile grid); each tile also keeps its built Detour data together with a hash of
// the carves that were cut into it, so a tile is reused as it stands when the same carves reach it and is
// cut again from its kept open space otherwise.
//
// Reading a bake checks the whole file and hands the tiles' polygons over at once; the open space of a tile is
// only decoded (and its structure checked) when the tile must be cut again, which at most starts is none.
//
// A file that is missing, of another key, cut short, changed by a single bit (the payload carries its own
// hash) or structurally wrong is not used: the mesh is built and the file written again. Files are written
// to a temporary name and renamed, so a crash never leaves half a file under the real name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavCarveShape.h"
#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavTileBuilder.h"

namespace ik {

/// The open space of one tile as it stands in a bake read into memory (the bytes are shared by every tile of
/// that bake and live as long as one of them keeps its part).
struct NavEncodedOpenSpace {
    std::shared_ptr<const unsigned char[]> bytes;
    std::size_t offset = 0;
    std::size_t size = 0;
    explicit operator bool() const { return bytes != nullptr && size > 0; }
};

/// One tile of a bake.
struct NavBakedTile {
    /// The tile's open space, or null when nothing walkable reaches into it or it is still encoded.
    NavOpenSpace openSpace;
    /// The open space not decoded yet (a tile read from a bake).
    NavEncodedOpenSpace encodedOpenSpace;
    /// Detour tile data (allocated with dtAlloc, owned here until handed on), or null for an empty tile.
    unsigned char* data = nullptr;
    int size = 0;
    /// Hash of the carves cut into `data`.
    std::uint64_t carveHash = 0;

    NavBakedTile() = default;
    NavBakedTile(NavBakedTile&& other) noexcept;
    NavBakedTile& operator=(NavBakedTile&& other) noexcept;
    ~NavBakedTile();
    /// Hands the Detour data on: the tile no longer frees it.
    unsigned char* ReleaseData();
};

/// A whole bake: the tiles of one surface, z-major.
struct NavBakeContents {
    std::uint64_t key = 0;
    int tilesX = 0;
    int tilesZ = 0;
    std::vector<NavBakedTile> tiles;
};

/// Reading and writing bakes, and the folder they live in.
class NavBake {
public:
    /// The folder bakes are kept in; empty (the default) keeps none.
    static const std::filesystem::path& folder();
    /// Sets the folder (created when a bake is first written).
    static void SetFolder(std::filesystem::path folder);
    /// The cache folder the game keeps bakes in, apart from any saved progress: $IRONKEEP_CACHE_DIR/navcache,
    /// else $XDG_CACHE_HOME/ironkeep/navcache, else ~/.cache/ironkeep/navcache; empty without any of these.
    static std::filesystem::path DefaultFolder();

    /// The key of a level's bake: settings, geometry and the tile grid (origin, counts, height range).
    static std::uint64_t Key(const NavBuildSettings& settings, const NavInputGeometry& geometry, const Vector3& origin,
                             int tilesX, int tilesZ, float minY, float maxY);
    /// The hash of the carves cut into one tile, in the order they are cut.
    static std::uint64_t CarveHash(const std::vector<const NavCarveShape*>& carves);
    /// The file a bake of this key is kept in (inside folder()).
    static std::filesystem::path FileFor(std::uint64_t key);

    /// Reads a bake; nothing when the file is missing, damaged or of another key or grid. `why` says what
    /// was wrong with a file that exists.
    static std::optional<NavBakeContents> Read(const std::filesystem::path& file, std::uint64_t key, int tilesX,
                                               int tilesZ, std::string& why);
    /// Decodes an open space read from a bake; null when its structure does not hold together.
    static NavOpenSpace Decode(const NavEncodedOpenSpace& encoded);
    /// Writes a bake; false (with the reason) when it could not be written.
    static bool Write(const std::filesystem::path& file, const NavBakeContents& contents, std::string& why);
};

}  // namespace ik
