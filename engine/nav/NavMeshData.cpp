#include "engine/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <fmt/format.h>

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace ik {
namespace {

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

constexpr int kQueryNodes = 4096;

}  // namespace

NavMeshData::NavMeshData() : _filter(std::make_unique<dtQueryFilter>()) {
    _filter->setIncludeFlags(0x01);
    _filter->setExcludeFlags(0);
}

NavMeshData::~NavMeshData() { Free(); }

void NavMeshData::Free() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
    _query = nullptr;
    _mesh = nullptr;
}

bool NavMeshData::Build(const NavBuildSettings& settings, NavInputGeometry geometry, std::string& error) {
    Free();
    _settings = settings;
    _geometry = std::move(geometry);
    _dirtyTiles.clear();
    ++_version;
    const NavBounds& bounds = _geometry.bounds();
    const float tw = _settings.TileWorldSize();
    constexpr double kMaxTiles = 1 << 14;
    if (bounds.valid) {
        // Counted in double first: geometry far from the rest would overflow an int count of tiles (or its
        // square) and could wrap round to a count that passes the limit.
        const double tilesX = std::max(1.0, std::ceil((static_cast<double>(bounds.max.x) - bounds.min.x) / tw));
        const double tilesZ = std::max(1.0, std::ceil((static_cast<double>(bounds.max.z) - bounds.min.z) / tw));
        if (!(tilesX * tilesZ <= kMaxTiles)) {
            error = fmt::format("{} x {} tiles are too many; use a larger tile size", tilesX, tilesZ);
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
    if (!_mesh || !_query || dtStatusFailed(_mesh->init(&params)) ||
        dtStatusFailed(_query->init(_mesh, kQueryNodes))) {
        Free();
        error = "could not allocate the navigation mesh";
        return false;
    }

    // Headroom above the highest geometry, so carves and spans at the very top are kept.
    const float minY = bounds.valid ? bounds.min.y - 1.0f : 0.0f;
    const float maxY = bounds.valid ? bounds.max.y + _settings.agentHeight + 1.0f : 1.0f;
    _builder = std::make_unique<NavTileBuilder>(_settings, _origin, minY, maxY);
    _builder->SetMaxPolygonsPerTile(1 << polyBits);

    // Carves set before the build are grown now that the settings are known.
    for (auto& [key, carve] : _carves) carve.grown = carve.shape.Grown(_settings.agentRadius);
    std::string firstError;
    _openSpace.clear();
    _openSpace.resize(static_cast<std::size_t>(_tilesX) * static_cast<std::size_t>(_tilesZ));
    for (int tz = 0; tz < _tilesZ; ++tz) {
        for (int tx = 0; tx < _tilesX; ++tx) {
            std::string* error = firstError.empty() ? &firstError : nullptr;
            _openSpace[static_cast<std::size_t>(tz * _tilesX + tx)] = _builder->BuildOpenSpace(_geometry, tx, tz, error);
            BuildTile(tx, tz, firstError.empty() ? &firstError : nullptr);
        }
    }
    if (!firstError.empty()) {
        error = firstError;
        return false;
    }
    return true;
}

void NavMeshData::BuildTile(int tx, int tz, std::string* error) {
    if (!_mesh) return;
    std::vector<const NavCarveShape*> carves;
    const NavBounds gather = _builder->GatherBounds(tx, tz);
    for (const auto& [key, carve] : _carves) {
        if (carve.grown.Bounds().OverlapsXZ(gather)) carves.push_back(&carve.grown);
    }
    const std::size_t index = static_cast<std::size_t>(tz * _tilesX + tx);
    NavTileData tile = _builder->BuildTile(index < _openSpace.size() ? _openSpace[index].get() : nullptr, carves, tx, tz);
    if (const dtTileRef old = _mesh->getTileRefAt(tx, tz, 0)) {
        _mesh->removeTile(old, nullptr, nullptr);
        ++_version;
    }
    if (!tile.error.empty() && error) *error = tile.error;
    if (!tile.data) return;
    if (dtStatusFailed(_mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(tile.data);
        if (error && error->empty()) *error = fmt::format("tile ({}, {}) could not be added", tx, tz);
        return;
    }
    ++_version;
}

void NavMeshData::MarkDirty(const NavBounds& bounds) {
    if (!_builder || !bounds.valid || _tilesX == 0) return;
    const float tw = _settings.TileWorldSize();
    // A tile sees everything within its border (the agent radius and three voxels), so a change reaches the
    // tiles whose border it touches.
    const float border = _settings.agentRadius + 4.0f * _settings.EffectiveCellSize();
    auto cell = [&](float v, float origin, int count) {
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
    Carve carve{shape, shape.Grown(_settings.agentRadius)};
    if (it != _carves.end()) {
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
    MarkDirty(it->second.grown.Bounds());
    _carves.erase(it);
}

int NavMeshData::RebuildDirtyTiles() {
    if (_dirtyTiles.empty()) return 0;
    std::set<std::pair<int, int>> tiles = std::move(_dirtyTiles);
    _dirtyTiles.clear();
    for (const auto& [tx, tz] : tiles) {
        std::string error;
        BuildTile(tx, tz, &error);
        if (!error.empty()) Log::Warning("navigation tile ({}, {}) rebuilt with a fault: {}", tx, tz, error);
        ++_tileRebuilds;
    }
    return static_cast<int>(tiles.size());
}

std::size_t NavMeshData::keptBytes() const {
    std::size_t bytes = 0;
    for (const NavOpenSpace& open : _openSpace) {
        if (open) bytes += NavTileBuilder::Bytes(*open);
    }
    return bytes;
}

int NavMeshData::tileCount() const {
    if (!_mesh) return 0;
    int n = 0;
    const dtNavMesh* mesh = _mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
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
