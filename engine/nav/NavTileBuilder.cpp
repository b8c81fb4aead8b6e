#include "engine/nav/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ik {
namespace {

// Recast reports through a context; the messages end up in the tile's error text.
class TileContext : public rcContext {
public:
    TileContext() : rcContext(true) {}
    std::string messages;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        if (!messages.empty()) messages += "; ";
        messages.append(msg, static_cast<std::size_t>(len));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Walkable polygons carry this flag; the query filters include it.
constexpr unsigned short kWalkFlag = 0x01;

}  // namespace

NavTileBuilder::NavTileBuilder(const NavBuildSettings& settings, const Vector3& origin, float minY, float maxY)
    : _settings(settings), _origin(origin), _minY(minY), _maxY(maxY) {
    const float cs = _settings.EffectiveCellSize();
    _borderSize = static_cast<int>(std::ceil(_settings.agentRadius / cs)) + 3;
}

NavBounds NavTileBuilder::GatherBounds(int tx, int tz) const {
    const float tw = _settings.TileWorldSize();
    const float border = static_cast<float>(_borderSize) * _settings.EffectiveCellSize();
    NavBounds b;
    b.Encapsulate(Vector3(_origin.x + tx * tw - border, _minY, _origin.z + tz * tw - border));
    b.Encapsulate(Vector3(_origin.x + (tx + 1) * tw + border, _maxY, _origin.z + (tz + 1) * tw + border));
    return b;
}

NavTileData NavTileBuilder::Build(const NavInputGeometry& geometry, const std::vector<const NavCarveShape*>& carves,
                                  int tx, int tz) const {
    NavTileData out;
    TileContext ctx;
    const float cs = _settings.EffectiveCellSize();
    const float ch = _settings.EffectiveCellHeight();

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = _settings.agentMaxSlope;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(_settings.agentHeight / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(_settings.agentMaxClimb / ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(_settings.agentRadius / cs)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(_settings.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = _settings.tileSize;
    cfg.borderSize = _borderSize;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    const NavBounds gather = GatherBounds(tx, tz);
    cfg.bmin[0] = gather.min.x;
    cfg.bmin[1] = _minY;
    cfg.bmin[2] = gather.min.z;
    cfg.bmax[0] = gather.max.x;
    cfg.bmax[1] = _maxY;
    cfg.bmax[2] = gather.max.z;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) {
        out.error = "could not allocate the voxel grid";
        return out;
    }

    // Only the triangles that reach into this tile (with its border) are voxelised.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int i = 0; i < geometry.triangleCount(); ++i) {
        if (!geometry.triangleBounds(i).OverlapsXZ(gather)) continue;
        const int* t = &geometry.triangles()[static_cast<std::size_t>(i) * 3];
        tris.insert(tris.end(), t, t + 3);
        areas.push_back(geometry.areas()[static_cast<std::size_t>(i)]);
    }
    if (tris.empty()) return out;
    if (!rcRasterizeTriangles(&ctx, geometry.vertices().data(), static_cast<int>(geometry.vertices().size() / 3),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb)) {
        out.error = "could not voxelise: " + ctx.messages;
        return out;
    }
    // Boxes are solid: fill every column inside them, or their insides would be open rooms with a floor.
    for (const NavSolidBox& box : geometry.solids()) {
        if (!box.bounds.OverlapsXZ(gather)) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor((box.bounds.min.x - cfg.bmin[0]) / cs)));
        const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((box.bounds.max.x - cfg.bmin[0]) / cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((box.bounds.min.z - cfg.bmin[2]) / cs)));
        const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((box.bounds.max.z - cfg.bmin[2]) / cs)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                float bottom = 0.0f;
                float top = 0.0f;
                const float cx = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
                const float cz = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
                if (!box.VerticalSpan(cx, cz, bottom, top)) continue;
                const float maxVoxel = static_cast<float>(RC_SPAN_MAX_HEIGHT);
                const float lo = std::clamp(std::floor((bottom - cfg.bmin[1]) / ch), 0.0f, maxVoxel - 1.0f);
                const float hi = std::clamp(std::ceil((top - cfg.bmin[1]) / ch), lo + 1.0f, maxVoxel);
                rcAddSpan(&ctx, *solid, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi),
                          RC_NULL_AREA, cfg.walkableClimb);
            }
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "could not build the open-space grid: " + ctx.messages;
        return out;
    }
    solid.reset();

    // Carved volumes are cut before the erosion, so the agent radius is kept from them like from walls.
    const float carveBelow = _settings.agentHeight;
    for (const NavCarveShape* carve : carves) {
        if (carve->footprint.size() < 3 || !carve->Bounds().OverlapsXZ(gather)) continue;
        std::vector<float> verts;
        for (const Vector2& p : carve->footprint) {
            verts.push_back(p.x);
            verts.push_back(carve->bottom);
            verts.push_back(p.y);
        }
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(carve->footprint.size()),
                             carve->bottom - carveBelow, carve->top, RC_NULL_AREA, *chf);
    }

    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        out.error = "could not erode: " + ctx.messages;
        return out;
    }
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.error = "could not partition: " + ctx.messages;
        return out;
    }

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        out.error = "could not trace contours: " + ctx.messages;
        return out;
    }
    if (cset->nconts == 0) return out;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.error = "could not build polygons: " + ctx.messages;
        return out;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        out.error = "could not build the height detail: " + ctx.messages;
        return out;
    }
    if (pmesh->npolys == 0) return out;
    if (pmesh->nverts >= 0xffff) {
        out.error = fmt::format("tile ({}, {}) has too many vertices ({})", tx, tz, pmesh->nverts);
        return out;
    }
    if (pmesh->npolys > _maxPolygons) {
        out.error = fmt::format("tile ({}, {}) has {} polygons, more than {}; use a smaller tile size", tx, tz,
                                pmesh->npolys, _maxPolygons);
        return out;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    // Voxel tops lie up to one voxel height above the real floor (half of one on average): lower the polygons
    // and their height detail by half a voxel so that agents stand on the floor rather than above it.
    const float sink = ch * 0.5f;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= sink;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = _settings.agentHeight;
    params.walkableRadius = _settings.agentRadius;
    params.walkableClimb = _settings.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.bmin[1] -= sink;
    params.bmax[1] -= sink;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        out.error = fmt::format("tile ({}, {}): Detour refused the polygons", tx, tz);
        return out;
    }
    out.data = data;
    out.size = size;
    out.polygonCount = pmesh->npolys;
    return out;
}

}  // namespace ik
