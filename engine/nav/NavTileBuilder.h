#pragma once
// Builds the Detour data of one tile: voxelise the triangles that reach into the tile, cut the carved
// volumes, erode by the agent radius, partition into regions and polygons, add a height detail mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavCarveShape.h"
#include "engine/nav/NavInputGeometry.h"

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

/// Runs the voxel pipeline for one tile.
class NavTileBuilder {
public:
    /// `origin` is the corner of tile (0, 0) on the ground plane; `minY`/`maxY` the height range of the level.
    NavTileBuilder(const NavBuildSettings& settings, const Vector3& origin, float minY, float maxY);

    /// Builds tile (tx, tz) from the geometry, cutting every shape that reaches into it.
    NavTileData Build(const NavInputGeometry& geometry, const std::vector<const NavCarveShape*>& carves, int tx,
                      int tz) const;
    /// The ground-plane bounds a tile's voxels are gathered from (the tile plus its border).
    NavBounds GatherBounds(int tx, int tz) const;
    /// The largest number of polygons a tile may hold.
    void SetMaxPolygonsPerTile(int maxPolygons) { _maxPolygons = maxPolygons; }

private:
    NavBuildSettings _settings;
    Vector3 _origin;
    float _minY;
    float _maxY;
    int _borderSize;
    int _maxPolygons = 1 << 14;
};

}  // namespace ik
