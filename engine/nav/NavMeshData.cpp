/*
 * Keeps one surface's Detour mesh in step with the carves cut out of it. Build lays a tile grid
 * over the geometry, makes each tile's data on several threads or takes it from a bake, then adds
 * the tiles to the mesh one after another. Later carve changes only alter the carve map and mark
 * tiles; RebuildDirtyTiles does the cutting, so path searches see a change only after that call.
 * Whether a tile needs work is decided by comparing the carves that reach it now with those it was
 * last made with. Every tile removed or added takes a fresh version number, which tells holders of
 * polygon references to look them up again.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/nav/NavBake.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

namespace ik {
namespace {

// Smallest power of two not below v; 35 gives 64, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down, so it is exact only for powers of two: 64 gives 6. Values below 2 give 0.
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

// Caps how far one path search can spread; Detour ends a search that runs out of nodes with a
// partial path.
constexpr int kQueryNodes = 4096;

// Versions are counted over every mesh of the process, so that a version names one state of one mesh.
std::uint64_t NextVersion() {
    // The first version handed out is 1, so 0 stays free to mean "not built yet". Atomic, so two
    // meshes never draw the same number.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Calls f(i) for every i below count, on a few threads at once. Each i is independent of the others.
template <class F>
void ParallelFor(std::size_t count, F&& f) {
    // hardware_concurrency may answer 0 when it doesn't know, hence the floor of 1. With 16
    // processors and 5 tiles this gives 5 threads, with 100 tiles it gives 8.
    const std::size_t threads = std::min<std::size_t>({count, std::max(1u, std::thread::hardware_concurrency()), 8});
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each thread draws the next index from the shared counter, so slow tiles don't hold up a
        // fixed share of the others.
        for (std::size_t i = next++; i < count; i = next++) f(i);
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread does its share too. The joins below must come before
    // returning, as the helpers use this function's locals by reference.
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

NavMeshData::NavMeshData() : _filter(std::make_unique<dtQueryFilter>()) {
    // A polygon passes when its flags contain bit 0x01; with no exclude flags, no other bit can
    // bar it.
    _filter->setIncludeFlags(0x01);
    _filter->setExcludeFlags(0);
}

NavMeshData::~NavMeshData() { Free(); }

void NavMeshData::Free() {
    // The query goes first because it points into the mesh. Both calls accept null, so this may
    // run on an object that was never built.
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
    _query = nullptr;
    _mesh = nullptr;
}

// Starts from nothing: the old mesh is gone even when the new build fails early. Only the carves
// survive, and they are grown again with the new settings.
bool NavMeshData::Build(const NavBuildSettings& settings, NavInputGeometry geometry, std::string& error) {
    Free();
    _settings = settings;
    _geometry = std::move(geometry);
    _dirtyTiles.clear();
    _lastBuild = {};
    _version = NextVersion();
    const NavBounds& bounds = _geometry.bounds();
    const float tw = _settings.TileWorldSize();
    constexpr double kMaxTiles = 1 << 14;
    if (bounds.valid) {
        // Counted in double first: geometry far from the rest would overflow an int count of tiles (or its
        // square) and could wrap round to a count that passes the limit.
        const double tilesX = std::max(1.0, std::ceil((static_cast<double>(bounds.max.x) - bounds.min.x) / tw));
        const double tilesZ = std::max(1.0, std::ceil((static_cast<double>(bounds.max.z) - bounds.min.z) / tw));
        // Written as a negated "at most" so that a NaN from broken bounds is refused as well.
        if (!(tilesX * tilesZ <= kMaxTiles)) {
            error = fmt::format("{} x {} tiles are too many; use a larger tile size", tilesX, tilesZ);
            // With no tiles in the grid MarkDirty ignores later carves, which matches there being
            // no mesh to rebuild.
            _tilesX = _tilesZ = 0;
            return false;
        }
        _origin = bounds.min;
        _tilesX = static_cast<int>(tilesX);
        _tilesZ = static_cast<int>(tilesZ);
    } else {
        _origin = Vector3(0.0f);
        _tilesX = _tilesZ = 0;
    }
    // Tile and polygon numbers share 22 bits, which leaves 10 of a 32-bit Detour reference for the
    // salt, the least Detour accepts there. A 5 x 7 grid has 35 tiles, rounded up to 64: 6 tile
    // bits and 16 polygon bits, so 65536 polygons per tile. The full 16384 tiles leave 8 bits, so
    // 256 polygons.
    const int tileBits = Log2(NextPow2(std::max(1, _tilesX * _tilesZ)));
    const int polyBits = 22 - tileBits;

    dtNavMeshParams params{};
    params.orig[0] = _origin.x;
    params.orig[1] = _origin.y;
    params.orig[2] = _origin.z;
    params.tileWidth = tw;
    params.tileHeight = tw;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    _mesh = dtAllocNavMesh();
    _query = dtAllocNavMeshQuery();
    if (!_mesh || !_query || dtStatusFailed(_mesh->init(&params)) || dtStatusFailed(_query->init(_mesh, kQueryNodes))) {
        Free();
        error = "could not allocate the navigation mesh";
        return false;
    }

    // Headroom above the highest geometry, so carves and spans at the very top are kept.
    const float minY = bounds.valid ? bounds.min.y - 1.0f : 0.0f;
    const float maxY = bounds.valid ? bounds.max.y + _settings.agentHeight + 1.0f : 1.0f;
    _builder = std::make_unique<NavTileBuilder>(_settings, _origin, minY, maxY);
    // The builder gets the same limit as the mesh, since a tile with more polygons could not be
    // numbered in its references.
    _builder->SetMaxPolygonsPerTile(1 << polyBits);

    // Carves set before the build are grown now that the settings are known.
    for (auto& [key, carve] : _carves) carve.grown = carve.shape.Grown(_settings.agentRadius);
    const std::size_t count = static_cast<std::size_t>(_tilesX) * static_cast<std::size_t>(_tilesZ);
    _openSpace.clear();
    _openSpace.resize(count);
    _encodedOpenSpace.clear();
    _encodedOpenSpace.resize(count);
    _cuts.clear();
    _cuts.resize(count);

    // A bake of the same level gives the open space of every tile, and the polygons of those tiles whose carves
    // are still the same; the rest is built, each tile on its own, spread over the processors.
    std::optional<NavBakeContents> bake;
    std::uint64_t bakeKey = 0;
    const bool baking = !NavBake::folder().empty() && count > 0;
    if (baking) {
        // The key covers what shapes the open space but not the carves; those are compared tile by
        // tile through carveHash, so one bake still serves after a few obstacles moved.
        bakeKey = NavBake::Key(_settings, _geometry, _origin, _tilesX, _tilesZ, minY, maxY);
        std::string why;
        bake = NavBake::Read(NavBake::FileFor(bakeKey), bakeKey, _tilesX, _tilesZ, why);
        if (!why.empty())
            Log::Warning("navigation bake {} is {}; building the mesh again", NavBake::FileFor(bakeKey).string(), why);
    }
    // The outcome of one tile. Each worker writes only to its own entry, and the results are
    // gathered after all threads have finished.
    struct Built {
        NavBakedTile tile;
        std::string openError;
        std::string tileError;
        bool reused = false;
        bool voxelised = false;
    };
    std::vector<Built> built(count);
    // Runs without locks: a worker changes only built[i] and bake->tiles[i], and merely reads the
    // carves and the geometry. Keep changes to shared members out of here.
    ParallelFor(count, [&](std::size_t i) {
        const int tx = static_cast<int>(i % static_cast<std::size_t>(_tilesX));
        const int tz = static_cast<int>(i / static_cast<std::size_t>(_tilesX));
        Built& b = built[i];
        const std::vector<const NavCarveShape*> carves = CarvesFor(tx, tz);
        b.tile.carveHash = NavBake::CarveHash(carves);
        if (bake) {
            NavBakedTile& baked = bake->tiles[i];
            if (baked.carveHash == b.tile.carveHash) {
                // The open space stays encoded; OpenSpaceFor decodes it if a carve ever changes
                // this tile, which spares the work for tiles that stay as they are.
                b.tile.encodedOpenSpace = std::move(baked.encodedOpenSpace);
                b.tile.size = baked.size;
                b.tile.data = baked.ReleaseData();
                b.reused = true;
                return;
            }
            // Cut again from the baked open space; one that does not decode is voxelised again.
            b.tile.openSpace = NavBake::Decode(baked.encodedOpenSpace);
            // Without encoded data a null open space is no failure: the tile simply had none, and
            // voxelising it would be wasted.
            if (!b.tile.openSpace && baked.encodedOpenSpace) {
                b.tile.openSpace = _builder->BuildOpenSpace(_geometry, tx, tz, &b.openError);
                b.voxelised = true;
            }
        } else {
            b.tile.openSpace = _builder->BuildOpenSpace(_geometry, tx, tz, &b.openError);
            b.voxelised = true;
        }
        NavTileData data = _builder->BuildTile(b.tile.openSpace.get(), carves, tx, tz);
        b.tile.data = data.data;
        b.tile.size = data.size;
        b.tileError = std::move(data.error);
    });

    std::string firstError;
    bool allReused = true;
    _lastBuild = {};
    for (const Built& b : built) {
        ++(b.reused ? _lastBuild.tilesFromBake : _lastBuild.tilesBuilt);
        if (b.voxelised) ++_lastBuild.openSpacesBuilt;
        // Goes by tile order, not by which thread finished first, so the same input reports the
        // same error.
        if (firstError.empty()) firstError = !b.openError.empty() ? b.openError : b.tileError;
        allReused = allReused && b.reused;
    }
    // A bake is written only when some tile was newly made and none had a fault, so a faulty tile
    // is not carried into later runs.
    if (baking && !allReused && firstError.empty()) {
        NavBakeContents contents;
        contents.key = bakeKey;
        contents.tilesX = _tilesX;
        contents.tilesZ = _tilesZ;
        contents.tiles.reserve(count);
        for (Built& b : built) contents.tiles.push_back(std::move(b.tile));
        std::string why;
        if (!NavBake::Write(NavBake::FileFor(bakeKey), contents, why)) Log::Info("navigation bake not kept: {}", why);
        // The tiles were only lent to the bake contents; their data is still needed for the mesh
        // below. A failed write costs nothing but the log line.
        for (std::size_t i = 0; i < count; ++i) built[i].tile = std::move(contents.tiles[i]);
    }
    // One tile at a time on this thread, because adding a tile also links it to its neighbours
    // inside the shared mesh.
    for (std::size_t i = 0; i < count; ++i) {
        const int tx = static_cast<int>(i % static_cast<std::size_t>(_tilesX));
        const int tz = static_cast<int>(i / static_cast<std::size_t>(_tilesX));
        _openSpace[i] = std::move(built[i].tile.openSpace);
        _encodedOpenSpace[i] = std::move(built[i].tile.encodedOpenSpace);
        const bool faultless = built[i].openError.empty() && built[i].tileError.empty();
        // AddTile stands first in the condition so that it runs for faulty tiles too. Such a tile
        // is not marked whole, and the next time it is marked dirty it is made again even with
        // unchanged carves.
        if (AddTile(tx, tz, built[i].tile.ReleaseData(), built[i].tile.size,
                    firstError.empty() ? &firstError : nullptr) &&
            faultless) {
            // Copies, since CarvesFor returns pointers into _carves that a later SetCarve would
            // change under us.
            for (const NavCarveShape* carve : CarvesFor(tx, tz)) _cuts[i].current.push_back(*carve);
            _cuts[i].whole = true;
        }
    }
    if (!firstError.empty()) {
        error = firstError;
        return false;
    }
    return true;
}

// The pointers hold until the carve concerned is replaced or removed. The map's key order keeps
// the list in a stable order, which the carve hash and the comparison in BuildTile rely on.
std::vector<const NavCarveShape*> NavMeshData::CarvesFor(int tx, int tz) const {
    std::vector<const NavCarveShape*> carves;
    const NavBounds gather = _builder->GatherBounds(tx, tz);
    for (const auto& [key, carve] : _carves) {
        if (carve.grown.Bounds().OverlapsXZ(gather)) carves.push_back(&carve.grown);
    }
    return carves;
}

// Null means the index is outside the grid or the tile has no open space.
const rcCompactHeightfield* NavMeshData::OpenSpaceFor(std::size_t index) {
    if (index >= _openSpace.size()) return nullptr;
    if (!_openSpace[index] && _encodedOpenSpace[index]) {
        _openSpace[index] = NavBake::Decode(_encodedOpenSpace[index]);
        if (!_openSpace[index]) {
            const int tx = static_cast<int>(index % static_cast<std::size_t>(_tilesX));
            const int tz = static_cast<int>(index / static_cast<std::size_t>(_tilesX));
            Log::Warning("the baked open space of navigation tile ({}, {}) does not hold together; voxelising it", tx,
                         tz);
            std::string error;
            _openSpace[index] = _builder->BuildOpenSpace(_geometry, tx, tz, &error);
            if (!error.empty()) Log::Warning("navigation tile ({}, {}): {}", tx, tz, error);
        }
        // Dropped whether decoding worked or not: from here on the decoded or voxelised form is
        // the one in use, and a bad encoding isn't tried again.
        _encodedOpenSpace[index] = {};
    }
    return _openSpace[index].get();
}

// A true result means the tile was handled, not that it went well; faults are told through
// `error`.
bool NavMeshData::BuildTile(int tx, int tz, std::string* error) {
    if (!_mesh) return false;
    const std::size_t index =
        static_cast<std::size_t>(tz) * static_cast<std::size_t>(_tilesX) + static_cast<std::size_t>(tx);
    const std::vector<const NavCarveShape*> carves = CarvesFor(tx, tz);
    TileCuts& cuts = _cuts[index];
    auto cutWith = [&](const std::vector<NavCarveShape>& shapes) {
        // The form with both ends also compares the lengths, so one carve more or less counts as a
        // difference.
        return std::equal(shapes.begin(), shapes.end(), carves.begin(), carves.end(),
                          [](const NavCarveShape& a, const NavCarveShape* b) { return a == *b; });
    };
    // A tile whose last making had a fault is not whole, and so gets another try here.
    if (cuts.whole && cutWith(cuts.current)) return false;

    std::vector<NavCarveShape> now;
    now.reserve(carves.size());
    for (const NavCarveShape* carve : carves) now.push_back(*carve);
    unsigned char* data = nullptr;
    int size = 0;
    bool faultless = true;
    const auto kept =
        std::find_if(cuts.kept.begin(), cuts.kept.end(), [&](const KeptCut& k) { return cutWith(k.carves); });
    if (kept != cuts.kept.end()) {
        // With kept cuts A, B, C, D and a match on C the order becomes C, A, B, D. Afterwards
        // `kept` no longer points at the match, so the data is read from the front.
        std::rotate(cuts.kept.begin(), kept, kept + 1);  // the latest first
        const std::vector<unsigned char>& bytes = cuts.kept.front().data;
        // Empty bytes record a tile that was cut away entirely; data stays null and AddTile then
        // leaves the place empty.
        if (!bytes.empty()) {
            // The mesh takes over the block and frees it with dtFree, so it must come from dtAlloc
            // and be a copy of the kept bytes.
            data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
            if (!data) {
                if (error) *error = fmt::format("tile ({}, {}): no memory for its data", tx, tz);
                faultless = false;
            } else {
                std::copy(bytes.begin(), bytes.end(), data);
                size = static_cast<int>(bytes.size());
            }
        }
    } else {
        NavTileData tile = _builder->BuildTile(OpenSpaceFor(index), carves, tx, tz);
        ++_tileCuts;
        if (!tile.error.empty()) {
            if (error) *error = tile.error;
            faultless = false;
        } else {
            // Kept as the builder made it: the mesh writes its links into the data it is handed.
            KeptCut cut{now, {}};
            if (tile.data) cut.data.assign(tile.data, tile.data + tile.size);
            cuts.kept.insert(cuts.kept.begin(), std::move(cut));
            // A fifth different cut pushes out the one used longest ago.
            if (cuts.kept.size() > kKeptCutsPerTile) cuts.kept.pop_back();
        }
        data = tile.data;
        size = tile.size;
    }
    const bool added = AddTile(tx, tz, data, size, error);
    cuts.whole = added && faultless;
    cuts.current = std::move(now);
    return true;
}

// Owns `data` from the call on, whatever the result: the mesh frees it with the tile, or it is
// freed here when refused.
bool NavMeshData::AddTile(int tx, int tz, unsigned char* data, int size, std::string* error) {
    if (const dtTileRef old = _mesh->getTileRefAt(tx, tz, 0)) {
        // The old tile has to go first, as Detour refuses a tile at an occupied place. Its data
        // was handed over with DT_TILE_FREE_DATA, so the mesh frees that itself.
        _mesh->removeTile(old, nullptr, nullptr);
        _version = NextVersion();
    }
    if (!data) return true;
    if (dtStatusFailed(_mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        // Keeps an earlier message, which is likelier to name the cause.
        if (error && error->empty()) *error = fmt::format("tile ({}, {}) could not be added", tx, tz);
        return false;
    }
    _version = NextVersion();
    return true;
}

void NavMeshData::MarkDirty(const NavBounds& bounds) {
    // Before a build there is nothing to mark; the carve is just stored and Build cuts with it.
    if (!_builder || !bounds.valid || _tilesX == 0) return;
    const float tw = _settings.TileWorldSize();
    // A tile sees everything within its border (the agent radius and three voxels), so a change reaches the
    // tiles whose border it touches.
    const float border = _settings.agentRadius + 4.0f * _settings.EffectiveCellSize();
    auto cell = [&](float v, float origin, int count) {
        // With tiles of 16 units, origin 0 and 4 tiles, -3 gives 0 and 100 gives 3. Bounds outside
        // the grid therefore mark its edge tiles, but BuildTile skips those when the carves
        // reaching them are unchanged.
        return std::clamp(static_cast<int>(std::floor((v - origin) / tw)), 0, count - 1);
    };
    const int x0 = cell(bounds.min.x - border, _origin.x, _tilesX);
    const int x1 = cell(bounds.max.x + border, _origin.x, _tilesX);
    const int z0 = cell(bounds.min.z - border, _origin.z, _tilesZ);
    const int z1 = cell(bounds.max.z + border, _origin.z, _tilesZ);
    for (int tz = z0; tz <= z1; ++tz) {
        for (int tx = x0; tx <= x1; ++tx) _dirtyTiles.emplace(tx, tz);
    }
}

std::vector<std::uint64_t> NavMeshData::carveKeys() const {
    std::vector<std::uint64_t> keys;
    for (const auto& [key, carve] : _carves) keys.push_back(key);
    return keys;
}

void NavMeshData::SetCarve(std::uint64_t key, const NavCarveShape& shape) {
    auto it = _carves.find(key);
    if (it != _carves.end() && it->second.shape == shape) return;
    // Before the first build the agent radius here is only the default; Build grows every carve
    // again.
    Carve carve{shape, shape.Grown(_settings.agentRadius)};
    if (it != _carves.end()) {
        // The old place is marked before it is overwritten, or the hole there would stay in the
        // mesh.
        MarkDirty(it->second.grown.Bounds());
        it->second = std::move(carve);
    } else {
        it = _carves.emplace(key, std::move(carve)).first;
    }
    MarkDirty(it->second.grown.Bounds());
}

void NavMeshData::RemoveCarve(std::uint64_t key) {
    auto it = _carves.find(key);
    if (it == _carves.end()) return;
    // Must come before the erase, which destroys the bounds.
    MarkDirty(it->second.grown.Bounds());
    _carves.erase(it);
}

int NavMeshData::RebuildDirtyTiles() {
    if (_dirtyTiles.empty()) return 0;
    std::set<std::pair<int, int>> tiles = std::move(_dirtyTiles);
    // A moved-from set is in an unspecified state, so it is emptied explicitly; otherwise dirty()
    // could still answer true.
    _dirtyTiles.clear();
    int replaced = 0;
    for (const auto& [tx, tz] : tiles) {
        std::string error;
        // Marked tiles whose carves came out the same are skipped and not counted, for instance
        // when an obstacle moved away and back between two calls.
        if (!BuildTile(tx, tz, &error)) continue;
        if (!error.empty()) Log::Warning("navigation tile ({}, {}) rebuilt with a fault: {}", tx, tz, error);
        ++_tileRebuilds;
        ++replaced;
    }
    return replaced;
}

// Counts the data buffers only, not the carve lists beside them or the mesh's own tiles.
std::size_t NavMeshData::keptBytes() const {
    std::size_t bytes = 0;
    for (const NavOpenSpace& open : _openSpace) {
        if (open) bytes += NavTileBuilder::Bytes(*open);
    }
    for (const NavEncodedOpenSpace& encoded : _encodedOpenSpace) bytes += encoded.size;
    for (const TileCuts& cuts : _cuts) {
        for (const KeptCut& cut : cuts.kept) bytes += cut.data.size();
    }
    return bytes;
}

int NavMeshData::tileCount() const {
    if (!_mesh) return 0;
    int n = 0;
    // The const pointer is needed: Detour's public getTile is the const one, and the other
    // overload is private.
    const dtNavMesh* mesh = _mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // The mesh has slots for the rounded-up tile count; one without a header is unused.
        if (tile && tile->header) ++n;
    }
    return n;
}

int NavMeshData::polygonCount() const {
    if (!_mesh) return 0;
    int n = 0;
    const dtNavMesh* mesh = _mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) n += tile->header->polyCount;
    }
    return n;
}

}  // namespace ik
