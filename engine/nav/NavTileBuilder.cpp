/*
 * Turns level triangles and solid boxes into Detour tile data with the Recast voxel pipeline.
 * BuildOpenSpace yields an eroded compact heightfield, and BuildTile works on a deep copy of it,
 * so one open space can serve many rebuilds with different carves. Both stages derive their grid
 * from the same settings, border and GatherBounds, and must keep doing so to stay aligned.
 * Failures come back as text that includes what Recast logged, while a tile without walkable
 * ground is simply empty.
 */
#include "engine/nav/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace ik {
namespace {

// Recast reports through a context; the messages end up in the tile's error text.
class TileContext : public rcContext {
public:
    // Passing true switches logging on; with it off, rcContext would not forward messages to
    // doLog.
    TileContext() : rcContext(true) {}
    std::string messages;

protected:
    // Progress messages are dropped, so only warnings and errors are collected, joined by "; " in
    // the order they arrive.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        if (!messages.empty()) messages += "; ";
        messages.append(msg, static_cast<std::size_t>(len));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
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

// A deep copy of an open space, which the second stage then changes.
NavOpenSpace Copy(const rcCompactHeightfield& from) {
    // Copied member by member because the heightfield owns its arrays through raw pointers;
    // sharing them would free them twice. The distance field is not copied, since
    // rcBuildDistanceField makes a new one.
    NavOpenSpace to(rcAllocCompactHeightfield());
    if (!to) return to;
    rcCompactHeightfield& c = *to;
    c.width = from.width;
    c.height = from.height;
    c.spanCount = from.spanCount;
    c.walkableHeight = from.walkableHeight;
    c.walkableClimb = from.walkableClimb;
    c.borderSize = from.borderSize;
    c.maxDistance = from.maxDistance;
    c.maxRegions = from.maxRegions;
    rcVcopy(c.bmin, from.bmin);
    rcVcopy(c.bmax, from.bmax);
    c.cs = from.cs;
    c.ch = from.ch;
    const std::size_t cells = static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height);
    const std::size_t spans = static_cast<std::size_t>(from.spanCount);
    c.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * cells, RC_ALLOC_PERM));
    // At least one element is requested, because a zero-byte allocation may return null and would
    // look like running out of memory.
    c.spans =
        static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * std::max<std::size_t>(spans, 1), RC_ALLOC_PERM));
    c.areas = static_cast<unsigned char*>(rcAlloc(std::max<std::size_t>(spans, 1), RC_ALLOC_PERM));
    // Returning an empty pointer destroys `to`, whose deleter frees whichever arrays were
    // allocated.
    if (!c.cells || !c.spans || !c.areas) return NavOpenSpace();
    std::memcpy(c.cells, from.cells, sizeof(rcCompactCell) * cells);
    std::memcpy(c.spans, from.spans, sizeof(rcCompactSpan) * spans);
    std::memcpy(c.areas, from.areas, spans);
    return to;
}

}  // namespace

void NavOpenSpaceDeleter::operator()(rcCompactHeightfield* chf) const { rcFreeCompactHeightfield(chf); }

// The extra 1 per span is its area byte. A distance field is not counted.
std::size_t NavTileBuilder::Bytes(const rcCompactHeightfield& s) {
    return sizeof(rcCompactHeightfield) +
           sizeof(rcCompactCell) * static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) +
           (sizeof(rcCompactSpan) + 1) * static_cast<std::size_t>(s.spanCount);
}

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

// Null has two meanings here: with `error` untouched no triangle reaches the tile, and with
// `error` set a step failed. Callers that need to tell them apart must pass an `error` string that
// starts empty.
NavOpenSpace NavTileBuilder::BuildOpenSpace(const NavInputGeometry& geometry, int tx, int tz,
                                            std::string* error) const {
    TileContext ctx;
    const float cs = _settings.EffectiveCellSize();
    const float ch = _settings.EffectiveCellHeight();
    // Rounding goes against the agent: height and radius up, climb down. With voxels 0.3 high, a
    // height of 2.0 becomes 7 voxels and a climb of 0.4 becomes 1. Recast needs a walkable height
    // of at least 3.
    const int walkableHeight = std::max(3, static_cast<int>(std::ceil(_settings.agentHeight / ch)));
    const int walkableClimb = std::max(0, static_cast<int>(std::floor(_settings.agentMaxClimb / ch)));
    const int walkableRadius = std::max(0, static_cast<int>(std::ceil(_settings.agentRadius / cs)));
    const int size = _settings.tileSize + _borderSize * 2;
    const NavBounds gather = GatherBounds(tx, tz);
    const float bmin[3] = {gather.min.x, _minY, gather.min.z};
    const float bmax[3] = {gather.max.x, _maxY, gather.max.z};
    auto fail = [&](const char* what) {
        if (error)
            *error = fmt::format("tile ({}, {}): {}{}{}", tx, tz, what, ctx.messages.empty() ? "" : ": ", ctx.messages);
        return NavOpenSpace();
    };

    // Only the triangles that reach into this tile (with its border) are voxelised.
    std::vector<int> tris;
    // Runs parallel to `tris`: one area for each three indices. The indices still refer to the
    // full vertex array, which is passed on whole.
    std::vector<unsigned char> areas;
    for (int i = 0; i < geometry.triangleCount(); ++i) {
        if (!geometry.triangleBounds(i).OverlapsXZ(gather)) continue;
        const int* t = &geometry.triangles()[static_cast<std::size_t>(i) * 3];
        tris.insert(tris.end(), t, t + 3);
        areas.push_back(geometry.areas()[static_cast<std::size_t>(i)]);
    }
    if (tris.empty()) return NavOpenSpace();

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, size, size, bmin, bmax, cs, ch)) {
        return fail("could not allocate the voxel grid");
    }
    if (!rcRasterizeTriangles(&ctx, geometry.vertices().data(), static_cast<int>(geometry.vertices().size() / 3),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *solid, walkableClimb)) {
        return fail("could not voxelise");
    }
    // Boxes are solid: fill every column inside them, or their insides would be open rooms with a floor.
    for (const NavSolidBox& box : geometry.solids()) {
        if (!box.bounds.OverlapsXZ(gather)) continue;
        // The box's columns are clipped to the grid. A box edge 1.1 from the grid corner with
        // cells of 0.25 starts in column 4.
        const int x0 = std::max(0, static_cast<int>(std::floor((box.bounds.min.x - bmin[0]) / cs)));
        const int x1 = std::min(size - 1, static_cast<int>(std::floor((box.bounds.max.x - bmin[0]) / cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((box.bounds.min.z - bmin[2]) / cs)));
        const int z1 = std::min(size - 1, static_cast<int>(std::floor((box.bounds.max.z - bmin[2]) / cs)));
        const float maxVoxel = static_cast<float>(RC_SPAN_MAX_HEIGHT);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                float bottom = 0.0f;
                float top = 0.0f;
                const float cx = bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
                const float cz = bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
                if (!box.VerticalSpan(cx, cz, bottom, top)) continue;
                // The span is rounded outwards and kept at least one voxel high: 0.5 to 1.3 above
                // the grid floor with voxels of 0.2 becomes 2 to 7. Clamping happens before the
                // cast, because converting an out-of-range float to unsigned short is undefined.
                const float lo = std::clamp(std::floor((bottom - bmin[1]) / ch), 0.0f, maxVoxel - 1.0f);
                const float hi = std::clamp(std::ceil((top - bmin[1]) / ch), lo + 1.0f, maxVoxel);
                // The filling itself is not walkable. Where its top is within walkableClimb voxels
                // of an overlapping walkable span, the merge keeps the walkable area, so box tops
                // can still be stood on.
                rcAddSpan(&ctx, *solid, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi),
                          RC_NULL_AREA, walkableClimb);
            }
        }
    }
    // This filter can make spans walkable again, so it has to run before the two that remove
    // ledges and low ceilings, or it would undo their work.
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    NavOpenSpace open(rcAllocCompactHeightfield());
    if (!open || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *open)) {
        return fail("could not build the open space");
    }
    // The compact heightfield no longer needs the voxel grid, so its memory is released before
    // erosion.
    solid.reset();
    // Erosion happens before any carving, which is why carve shapes must arrive already grown by
    // the agent radius.
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *open)) return fail("could not erode");
    return open;
}

// Null data with an empty error means an empty tile. On success the caller owns the data and must
// release it with dtFree or hand it to a dtNavMesh that takes ownership.
NavTileData NavTileBuilder::BuildTile(const rcCompactHeightfield* openSpace,
                                      const std::vector<const NavCarveShape*>& carves, int tx, int tz) const {
    NavTileData out;
    if (!openSpace) return out;
    TileContext ctx;
    const float cs = _settings.EffectiveCellSize();
    const float ch = _settings.EffectiveCellHeight();
    const int borderSize = _borderSize;
    // Converts world area to a cell count: 2.0 with cells of 0.25 gives 2.0 / 0.0625 = 32.
    const int minRegionArea = static_cast<int>(_settings.minRegionArea / (cs * cs));
    constexpr int kMergeRegionArea = 400;
    constexpr int kMaxVertsPerPoly = 6;
    const float maxEdgeLength = 12.0f / cs;
    constexpr float kMaxSimplificationError = 1.3f;
    // Moves `out` away, so each use must return its result straight away.
    auto fail = [&](const char* what) {
        out.error = fmt::format("tile ({}, {}): {}{}{}", tx, tz, what, ctx.messages.empty() ? "" : ": ", ctx.messages);
        return std::move(out);
    };

    NavOpenSpace chf = Copy(*openSpace);
    if (!chf) return fail("out of memory");
    const NavBounds gather = GatherBounds(tx, tz);
    // The cut starts one agent height below the carve, because an agent on a floor there would
    // reach into it. A carve from 1 to 3 with an agent height of 2 clears floors between -1 and 3.
    const float carveBelow = _settings.agentHeight;
    for (const NavCarveShape* carve : carves) {
        // Fewer than three points enclose no area.
        if (carve->footprint.size() < 3 || !carve->Bounds().OverlapsXZ(gather)) continue;
        std::vector<float> verts;
        for (const Vector2& p : carve->footprint) {
            verts.push_back(p.x);
            verts.push_back(carve->bottom);
            verts.push_back(p.y);
        }
        // Must come before the distance field and regions, which are computed from the areas left
        // walkable.
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(carve->footprint.size()), carve->bottom - carveBelow,
                             carve->top, RC_NULL_AREA, *chf);
    }

    // Regions grow from the distance field, so the order matters. The border is kept out of the
    // regions, which leaves polygons only for the tile proper.
    if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, borderSize, minRegionArea, kMergeRegionArea)) {
        return fail("could not partition");
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, kMaxSimplificationError, static_cast<int>(maxEdgeLength), *cset)) {
        return fail("could not trace contours");
    }
    // Nothing walkable is left, for example when carves cover the whole tile; that is a valid
    // empty result.
    if (cset->nconts == 0) return out;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, kMaxVertsPerPoly, *pmesh)) return fail("could not build polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 6.0f, ch, *dmesh)) {
        return fail("could not build the height detail");
    }
    if (pmesh->npolys == 0) return out;
    // Vertex indices are 16 bits wide and 0xffff marks an unused one, so it cannot be a real
    // index.
    if (pmesh->nverts >= 0xffff) return fail("too many vertices");
    if (pmesh->npolys > _maxPolygons) {
        out.error = fmt::format("tile ({}, {}) has {} polygons, more than {}; use a smaller tile size", tx, tz,
                                pmesh->npolys, _maxPolygons);
        return out;
    }
    // A polygon with no flags is passed over by filters that ask for the walk flag.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    // Voxel tops lie up to one voxel height above the real floor (half of one on average): lower the polygons
    // and their height detail by half a voxel so that agents stand on the floor rather than above it.
    const float sink = ch * 0.5f;
    // Only the detail vertices are in world units; the polygon vertices are voxel counts from the
    // bounds and are lowered through `params.bmin` below. Both shifts must stay equal.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= sink;

    // Zeroed so that optional inputs such as off-mesh connections stay absent. The struct only
    // borrows the mesh arrays, so `pmesh` and `dmesh` must outlive the dtCreateNavMeshData call.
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
    // Detour expects these three in world units, unlike the voxel counts Recast was given.
    params.walkableHeight = _settings.agentHeight;
    params.walkableRadius = _settings.agentRadius;
    params.walkableClimb = _settings.agentMaxClimb;
    params.tileX = tx;
    // Detour's second tile coordinate runs along world z.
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
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour refused the polygons");
    out.data = data;
    out.size = size;
    out.polygonCount = pmesh->npolys;
    return out;
}

}  // namespace ik
