#pragma once
// Builds the Detour data of one tile in two stages. The open space (voxelise the triangles that reach into
// the tile, fill solid boxes, drop what is too low or too steep, erode by the agent radius) depends on the
// level only and is kept per tile. The tile itself is made from a copy of it: cut the carved volumes (grown by
// the agent radius), partition into regions and polygons, add a height detail mesh. A carve change therefore
// repeats only the second stage.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavCarveShape.h"
#include "engine/nav/NavInputGeometry.h"

struct rcCompactHeightfield;

namespace ik {

/// The built data of one tile (owned by the caller until handed to a dtNavMesh).
struct NavTileData {
    /// Detour tile data allocated with dtAlloc, or null for a tile with no walkable polygon.
    unsigned char* data = nullptr;
    int size = 0;
    /// Polygons in the tile.
    int polygonCount = 0;
    /// Empty when the build worked (an empty tile is not an error).
    std::string error;
};

/// Frees a tile's open space.
struct NavOpenSpaceDeleter {
    /// Frees it.
    void operator()(rcCompactHeightfield* chf) const;
};
/// A tile's open space: walkable spans, eroded, before any carve.
using NavOpenSpace = std::unique_ptr<rcCompactHeightfield, NavOpenSpaceDeleter>;

/// Runs the voxel pipeline for the tiles of one surface.
class NavTileBuilder {
public:
    /// `origin` is the corner of tile (0, 0) on the ground plane; `minY`/`maxY` the height range of the level.
    NavTileBuilder(const NavBuildSettings& settings, const Vector3& origin, float minY, float maxY);

    /// The first stage: the open space of tile (tx, tz); null when nothing walkable reaches into it.
    NavOpenSpace BuildOpenSpace(const NavInputGeometry& geometry, int tx, int tz, std::string* error) const;
    /// The second stage: tile (tx, tz) from its open space, with every carve that reaches into it cut out
    /// (`carves` are already grown by the agent radius).
    NavTileData BuildTile(const rcCompactHeightfield* openSpace, const std::vector<const NavCarveShape*>& carves,
                          int tx, int tz) const;
    /// The ground-plane bounds a tile's voxels are gathered from (the tile plus its border).
    NavBounds GatherBounds(int tx, int tz) const;
    /// The largest number of polygons a tile may hold.
    void SetMaxPolygonsPerTile(int maxPolygons) { _maxPolygons = maxPolygons; }
    /// Bytes held by an open space.
    static std::size_t Bytes(const rcCompactHeightfield& openSpace);

private:
    NavBuildSettings _settings;
    Vector3 _origin;
    float _minY;
    float _maxY;
    int _borderSize;
    int _maxPolygons = 1 << 14;
};

}  // namespace ik
