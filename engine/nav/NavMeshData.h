#pragma once
// A tiled Detour mesh built from input geometry, with carved volumes that can be added and removed. Changing a
// carve only marks the tiles it reaches; RebuildDirtyTiles rebuilds those tiles and nothing else. A marked tile
// whose carves are the same as when it was last made is left as it stands, and a tile keeps the data of its last
// few cuts, so an obstacle that comes back to where it stood before (a cart parked at its home, a door opened
// and shut) puts back a kept tile instead of cutting it again.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/NavBake.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavCarveShape.h"
#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavTileBuilder.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace ik {

/// The navigation mesh of one surface.
class NavMeshData {
public:
    /// No mesh until Build.
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Builds every tile from the geometry with the carves already set. On failure returns false and says why;
    /// tiles that failed are left out and the rest is usable.
    bool Build(const NavBuildSettings& settings, NavInputGeometry geometry, std::string& error);

    /// Adds or replaces the carve with this key; the tiles it reaches (before and after) become dirty. Setting
    /// the shape a carve already has changes nothing.
    void SetCarve(std::uint64_t key, const NavCarveShape& shape);
    /// Removes a carve; the tiles it reached become dirty.
    void RemoveCarve(std::uint64_t key);
    /// True when a carve with this key is set.
    bool HasCarve(std::uint64_t key) const { return _carves.contains(key); }
    /// Number of carves set, and their keys.
    std::size_t carveCount() const { return _carves.size(); }
    std::vector<std::uint64_t> carveKeys() const;

    /// True when some tiles wait for a rebuild.
    bool dirty() const { return !_dirtyTiles.empty(); }
    /// Rebuilds the tiles marked since the last call whose carves changed; returns how many were replaced.
    int RebuildDirtyTiles();

    /// True after a build that produced a Detour mesh (possibly with no tile).
    bool built() const { return _mesh != nullptr; }
    /// The Detour mesh (null before a build).
    dtNavMesh* navMesh() const { return _mesh; }
    /// The query object for path searches on this mesh (4096 search nodes).
    dtNavMeshQuery* query() const { return _query; }
    /// The filter every search uses: walkable polygons only.
    const dtQueryFilter& filter() const { return *_filter; }
    /// What the mesh was built with.
    const NavBuildSettings& settings() const { return _settings; }
    const NavInputGeometry& geometry() const { return _geometry; }

    /// Tiles in the grid along x and z.
    int tilesX() const { return _tilesX; }
    int tilesZ() const { return _tilesZ; }
    /// Tiles that hold polygons, and their polygons.
    int tileCount() const;
    int polygonCount() const;
    /// What the last Build did: tiles voxelised, tiles whose polygons were made, tiles taken whole from a bake.
    struct BuildStats {
        int openSpacesBuilt = 0;
        int tilesBuilt = 0;
        int tilesFromBake = 0;
    };
    const BuildStats& lastBuild() const { return _lastBuild; }
    /// Counts every tile replaced since the first build, cut again or put back from its kept cuts (tests and
    /// benchmarks read it).
    std::uint64_t tileRebuilds() const { return _tileRebuilds; }
    /// Of those, the tiles that were cut again (the rest were put back from their kept cuts).
    std::uint64_t tileCuts() const { return _tileCuts; }
    /// The most cuts a tile keeps (the one it stands in among them).
    static constexpr std::size_t kKeptCutsPerTile = 4;
    /// Changes whenever a tile is replaced: polygon references from before may be stale. No two states of any
    /// meshes of the process share a version.
    std::uint64_t version() const { return _version; }
    /// Bytes kept for rebuilding tiles quickly (the open space of every tile, decoded or as baked, and the
    /// kept cuts).
    std::size_t keptBytes() const;

private:
    struct Carve {
        NavCarveShape shape;
        NavCarveShape grown;  // by the agent radius: what is cut
    };
    /// The Detour data of a tile cut with these carves, as the builder made it (empty for an empty tile).
    struct KeptCut {
        std::vector<NavCarveShape> carves;
        std::vector<unsigned char> data;
    };
    /// What a tile stands in now, and the cuts it keeps, the latest first.
    struct TileCuts {
        std::vector<NavCarveShape> current;
        bool whole = false;  // the tile stands as cut with `current`, without a fault
        std::vector<KeptCut> kept;
    };
    void MarkDirty(const NavBounds& bounds);
    /// The grown carves that reach into a tile, in key order.
    std::vector<const NavCarveShape*> CarvesFor(int tx, int tz) const;
    /// Makes tile (tx, tz) again with the carves that reach it now; false when they are the ones it stands in.
    bool BuildTile(int tx, int tz, std::string* error);
    /// The open space of a tile, decoded from the bake on first use (voxelised again when that fails).
    const rcCompactHeightfield* OpenSpaceFor(std::size_t index);
    /// Puts built data in place of the tile (taking it over; null leaves the tile empty); false when the mesh
    /// refused it.
    bool AddTile(int tx, int tz, unsigned char* data, int size, std::string* error);
    void Free();

    NavBuildSettings _settings;
    NavInputGeometry _geometry;
    std::unique_ptr<NavTileBuilder> _builder;
    std::unique_ptr<dtQueryFilter> _filter;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    Vector3 _origin{0.0f};
    int _tilesX = 0;
    int _tilesZ = 0;
    std::map<std::uint64_t, Carve> _carves;
    std::vector<NavOpenSpace> _openSpace;                // per tile, z-major
    std::vector<NavEncodedOpenSpace> _encodedOpenSpace;  // per tile: as baked, until first used
    std::vector<TileCuts> _cuts;                         // per tile, z-major
    std::set<std::pair<int, int>> _dirtyTiles;
    std::uint64_t _tileRebuilds = 0;
    std::uint64_t _tileCuts = 0;
    BuildStats _lastBuild;
    std::uint64_t _version = 0;
};

}  // namespace ik
