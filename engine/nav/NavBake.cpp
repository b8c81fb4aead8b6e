/*
 * Turns the built tiles of a navigation surface into one binary file and back, and computes the
 * hashes that decide whether such a file or tile can be reused. Write serialises the tiles into a
 * payload, then puts a header with key, grid, payload size and payload hash in front. Read checks
 * that header and hash before it walks the tiles, copies out and checks their Detour data, and
 * leaves each open space as a slice of the shared file buffer. Decode later turns such a slice
 * into a Recast heightfield. Writer and Reader carry the bytes both ways, so put and get orders
 * must change together.
 */
#include "engine/nav/NavBake.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <Recast.h>
#include <RecastAlloc.h>
#include <xxhash.h>

#include <fmt/format.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace ik {
namespace {

// Eight characters with no terminator, so the array is written and compared by sizeof and memcmp,
// not as a string.
constexpr char kMagic[8] = {'I', 'K', 'N', 'A', 'V', 'B', 'K', '\n'};
// Moves whenever the file layout or the way tiles are built changes, so old bakes are never read.
constexpr std::uint32_t kFormat = 1;
// Shared by Hash and by the payload check in Read; the two must agree or no file would pass.
// Changing it also changes the keys and so the file names.
constexpr std::uint64_t kSeed = 0x6e617662616b6531ull;

// Bytes appended in the machine's own order: a bake is only ever read back on the machine that wrote it.
class Writer {
public:
    // Copies the object's raw bytes, so T must be trivially copyable. A type with padding would
    // bring indeterminate bytes into the hashes, which is why structs are put field by field.
    template <class T>
    void Put(const T& value) {
        Bytes(&value, sizeof(T));
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        out.insert(out.end(), p, p + size);
    }
    std::vector<unsigned char> out;
};

// A cursor over bytes it does not own; the buffer must outlive it. A read or skip that would pass
// the end returns false and leaves the position where it was.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : _p(data), _end(data + size) {}
    template <class T>
    bool Get(T& value) {
        return Bytes(&value, sizeof(T));
    }
    bool Bytes(void* to, std::size_t size) {
        // Compares with what is left instead of advancing first, so a huge size from a file cannot
        // push the pointer out of the buffer.
        if (static_cast<std::size_t>(_end - _p) < size) return false;
        std::memcpy(to, _p, size);
        _p += size;
        return true;
    }
    bool Skip(std::size_t size) {
        if (static_cast<std::size_t>(_end - _p) < size) return false;
        _p += size;
        return true;
    }
    bool AtEnd() const { return _p == _end; }
    const unsigned char* position() const { return _p; }

private:
    const unsigned char* _p;
    const unsigned char* _end;
};

// Writes the fixed fields in the order GetOpenSpaceHeader reads them, then cells, spans and areas
// in the order GetOpenSpace reads them. The dist array is not stored, so it stays unset after
// decoding.
void PutOpenSpace(Writer& w, const rcCompactHeightfield& c) {
    w.Put(c.width);
    w.Put(c.height);
    w.Put(c.spanCount);
    w.Put(c.walkableHeight);
    w.Put(c.walkableClimb);
    w.Put(c.borderSize);
    w.Put(c.maxDistance);
    w.Put(c.maxRegions);
    w.Bytes(c.bmin, sizeof(c.bmin));
    w.Bytes(c.bmax, sizeof(c.bmax));
    w.Put(c.cs);
    w.Put(c.ch);
    const std::size_t cells = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    const std::size_t spans = static_cast<std::size_t>(c.spanCount);
    w.Bytes(c.cells, sizeof(rcCompactCell) * cells);
    w.Bytes(c.spans, sizeof(rcCompactSpan) * spans);
    w.Bytes(c.areas, spans);
}

// Every span a cell names, and every neighbour a span links to, lies inside the arrays.
bool OpenSpaceHolds(const rcCompactHeightfield& c) {
    const std::size_t spans = static_cast<std::size_t>(c.spanCount);
    for (int z = 0; z < c.height; ++z) {
        for (int x = 0; x < c.width; ++x) {
            const rcCompactCell& cell = c.cells[x + z * c.width];
            // A cell names the span run [index, index + count). This must hold before the loop
            // below reads those spans.
            if (static_cast<std::size_t>(cell.index) + cell.count > spans) return false;
            for (unsigned i = cell.index, n = cell.index + cell.count; i < n; ++i) {
                for (int dir = 0; dir < 4; ++dir) {
                    const int con = rcGetCon(c.spans[i], dir);
                    if (con == RC_NOT_CONNECTED) continue;
                    const int nx = x + rcGetDirOffsetX(dir);
                    const int nz = z + rcGetDirOffsetY(dir);
                    if (nx < 0 || nz < 0 || nx >= c.width || nz >= c.height) return false;
                    // A connection is counted from the neighbour cell's first span, so con 2 needs
                    // a neighbour with at least 3 spans. The neighbour's own index is checked when
                    // the loops reach that cell.
                    if (con >= static_cast<int>(c.cells[nx + nz * c.width].count)) return false;
                }
            }
        }
    }
    return true;
}

// The fixed fields of an open space, in range; the sizes of its arrays follow from them.
bool GetOpenSpaceHeader(Reader& r, rcCompactHeightfield& c) {
    if (!r.Get(c.width) || !r.Get(c.height) || !r.Get(c.spanCount) || !r.Get(c.walkableHeight) ||
        !r.Get(c.walkableClimb) || !r.Get(c.borderSize) || !r.Get(c.maxDistance) || !r.Get(c.maxRegions) ||
        !r.Bytes(c.bmin, sizeof(c.bmin)) || !r.Bytes(c.bmax, sizeof(c.bmax)) || !r.Get(c.cs) || !r.Get(c.ch)) {
        return false;
    }
    // At most 8192 cells a side and 16777216 spans, so the array sizes worked out from the header
    // stay bounded before memory is requested. A NaN cell size fails too, as its comparison with
    // zero is false.
    constexpr int kMaxSide = 1 << 13;
    return c.width > 0 && c.height > 0 && c.width <= kMaxSide && c.height <= kMaxSide && c.spanCount >= 0 &&
           c.spanCount <= (1 << 24) && c.cs > 0.0f && c.ch > 0.0f;
}

// Expects a header that GetOpenSpaceHeader accepted. With 4-byte cells and 8-byte spans, a 2 by 3
// grid with 5 spans takes 24 + 40 + 5 = 69 bytes, the last 5 being one area byte per span.
std::size_t OpenSpaceArrayBytes(const rcCompactHeightfield& c) {
    const std::size_t cells = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    const std::size_t spans = static_cast<std::size_t>(c.spanCount);
    return sizeof(rcCompactCell) * cells + sizeof(rcCompactSpan) * spans + spans;
}

// Passes over an open space without decoding it, keeping where it lies.
bool SkipOpenSpace(Reader& r, const std::shared_ptr<const unsigned char[]>& bytes, NavEncodedOpenSpace& out) {
    const unsigned char* start = r.position();
    // Only the fixed fields are filled, to learn how far to skip; the array pointers stay null.
    rcCompactHeightfield header{};
    if (!GetOpenSpaceHeader(r, header) || !r.Skip(OpenSpaceArrayBytes(header))) return false;
    // Shares ownership of the whole file buffer, so one remaining encoded tile keeps all of it in
    // memory.
    out.bytes = bytes;
    out.offset = static_cast<std::size_t>(start - bytes.get());
    out.size = static_cast<std::size_t>(r.position() - start);
    return true;
}

// Builds into a local heightfield and moves it to out only after the structure check, so a failure
// leaves out as it was.
bool GetOpenSpace(Reader& r, NavOpenSpace& out) {
    NavOpenSpace open(rcAllocCompactHeightfield());
    if (!open) return false;
    rcCompactHeightfield& c = *open;
    if (!GetOpenSpaceHeader(r, c)) return false;
    const std::size_t cells = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    const std::size_t spans = static_cast<std::size_t>(c.spanCount);
    c.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * cells, RC_ALLOC_PERM));
    // Asks for at least one element, since an allocation of zero bytes may return null and would
    // then look like a failure below. The cells need no such guard: both sides are above zero.
    c.spans =
        static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * std::max<std::size_t>(spans, 1), RC_ALLOC_PERM));
    c.areas = static_cast<unsigned char*>(rcAlloc(std::max<std::size_t>(spans, 1), RC_ALLOC_PERM));
    if (!c.cells || !c.spans || !c.areas) return false;
    if (!r.Bytes(c.cells, sizeof(rcCompactCell) * cells) || !r.Bytes(c.spans, sizeof(rcCompactSpan) * spans) ||
        !r.Bytes(c.areas, spans)) {
        return false;
    }
    if (!OpenSpaceHolds(c)) return false;
    out = std::move(open);
    return true;
}

// The parts of a Detour tile add up to its size, and what its polygons and height details name lies inside.
bool TileDataHolds(const unsigned char* data, int size, int tx, int tz) {
    if (size < static_cast<int>(sizeof(dtMeshHeader))) return false;
    dtMeshHeader h;
    // Headers, polygons and details are copied out before use, so nothing here depends on the
    // alignment of data.
    std::memcpy(&h, data, sizeof(h));
    // The coordinates inside the data must match the slot it was read for, because Detour places a
    // tile by its header and not by its position in the bake.
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.x != tx || h.y != tz || h.layer != 0)
        return false;
    // Without off-mesh connections every polygon is a ground polygon with its own detail mesh,
    // hence the equal counts and an offMeshBase just past the last polygon.
    if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount != h.polyCount ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount != 0 ||
        h.offMeshBase != h.polyCount) {
        return false;
    }
    // Sums the sections in Detour's own order. The total must be exact, since Detour finds each
    // section by adding the aligned sizes of those before it.
    const std::size_t expected = dtAlign4(sizeof(dtMeshHeader)) +
                                 dtAlign4(sizeof(float) * 3 * static_cast<std::size_t>(h.vertCount)) +
                                 dtAlign4(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount)) +
                                 dtAlign4(sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount)) +
                                 dtAlign4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h.detailMeshCount)) +
                                 dtAlign4(sizeof(float) * 3 * static_cast<std::size_t>(h.detailVertCount)) +
                                 dtAlign4(4 * static_cast<std::size_t>(h.detailTriCount)) +
                                 dtAlign4(sizeof(dtBVNode) * static_cast<std::size_t>(h.bvNodeCount));
    if (expected != static_cast<std::size_t>(size)) return false;
    const unsigned char* p = data + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h.vertCount);
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, p + sizeof(dtPoly) * static_cast<std::size_t>(i), sizeof(poly));
        // Two-vertex polygons exist in Detour only for off-mesh connections, which the header
        // check has ruled out.
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return false;
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h.vertCount) return false;
        }
    }
    // Steps over the polygons and the link pool to reach the detail meshes.
    p += dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount);
    for (int i = 0; i < h.detailMeshCount; ++i) {
        dtPolyDetail d;
        std::memcpy(&d, p + sizeof(dtPolyDetail) * static_cast<std::size_t>(i), sizeof(d));
        // Widened before adding: in 32 bits a vertBase of 4294967295 plus 2 would wrap to 1 and
        // pass.
        if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount) {
            return false;
        }
    }
    return true;
}

std::uint64_t Hash(const std::vector<unsigned char>& bytes) { return XXH64(bytes.data(), bytes.size(), kSeed); }

// A function-local static is constructed on first use, so the folder can be set or read during the
// start-up of other statics.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

// Leaves the source with null data and size 0, so only one of the two tiles frees the Detour
// block.
NavBakedTile::NavBakedTile(NavBakedTile&& other) noexcept
    : openSpace(std::move(other.openSpace)),
      encodedOpenSpace(std::move(other.encodedOpenSpace)),
      data(std::exchange(other.data, nullptr)),
      size(std::exchange(other.size, 0)),
      carveHash(other.carveHash) {}

NavBakedTile& NavBakedTile::operator=(NavBakedTile&& other) noexcept {
    // Without this test a self-move would free data and then keep the dangling pointer.
    if (this != &other) {
        dtFree(data);
        openSpace = std::move(other.openSpace);
        encodedOpenSpace = std::move(other.encodedOpenSpace);
        data = std::exchange(other.data, nullptr);
        size = std::exchange(other.size, 0);
        carveHash = other.carveHash;
    }
    return *this;
}

NavBakedTile::~NavBakedTile() { dtFree(data); }

// The caller must release the result with dtFree or pass it to an owner that does. Read size
// first, as it is zero afterwards.
unsigned char* NavBakedTile::ReleaseData() {
    size = 0;
    return std::exchange(data, nullptr);
}

const std::filesystem::path& NavBake::folder() { return Folder(); }

void NavBake::SetFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

std::filesystem::path NavBake::DefaultFolder() {
    auto set = [](const char* name) -> std::filesystem::path {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset, so the next one is tried.
        return value && *value ? std::filesystem::path(value) : std::filesystem::path();
    };
    if (auto dir = set("IRONKEEP_CACHE_DIR"); !dir.empty()) return dir / "navcache";
    if (auto dir = set("XDG_CACHE_HOME"); !dir.empty()) return dir / "ironkeep" / "navcache";
    if (auto dir = set("HOME"); !dir.empty()) return dir / ".cache" / "ironkeep" / "navcache";
    return {};
}

std::uint64_t NavBake::Key(const NavBuildSettings& s, const NavInputGeometry& geometry, const Vector3& origin,
                           int tilesX, int tilesZ, float minY, float maxY) {
    Writer w;
    // With the format in the key, a new format also gets new file names instead of meeting old
    // files.
    w.Put(kFormat);
    w.Put(s.agentRadius);
    w.Put(s.agentHeight);
    w.Put(s.agentMaxClimb);
    w.Put(s.agentMaxSlope);
    // The sizes in use are hashed, not the raw settings: with agentRadius 0.75, a cellSize of 0
    // and one of 0.25 give the same voxels and the same key.
    w.Put(s.EffectiveCellSize());
    w.Put(s.EffectiveCellHeight());
    w.Put(s.tileSize);
    w.Put(s.minRegionArea);
    w.Bytes(&origin, sizeof(origin));
    w.Put(tilesX);
    w.Put(tilesZ);
    w.Put(minY);
    w.Put(maxY);
    // The count goes in front of the values so that two inputs which split the same bytes
    // differently between arrays do not hash alike.
    w.Put(geometry.vertices().size());
    w.Bytes(geometry.vertices().data(), geometry.vertices().size() * sizeof(float));
    w.Put(geometry.triangles().size());
    w.Bytes(geometry.triangles().data(), geometry.triangles().size() * sizeof(int));
    w.Bytes(geometry.areas().data(), geometry.areas().size());
    w.Put(geometry.solids().size());
    for (const NavSolidBox& box : geometry.solids()) {
        // Put field by field, so a field added to NavSolidBox that affects the build has to be
        // added here, or stale bakes would still match.
        w.Bytes(&box.worldToBox, sizeof(box.worldToBox));
        w.Bytes(&box.halfSize, sizeof(box.halfSize));
        w.Bytes(&box.bounds.min, sizeof(box.bounds.min));
        w.Bytes(&box.bounds.max, sizeof(box.bounds.max));
    }
    return Hash(w.out);
}

// Hashes exact float bits in list order, so the same carves in another order count as different.
// An empty list is hashed as its zero count.
std::uint64_t NavBake::CarveHash(const std::vector<const NavCarveShape*>& carves) {
    Writer w;
    w.Put(carves.size());
    for (const NavCarveShape* carve : carves) {
        w.Put(carve->footprint.size());
        w.Bytes(carve->footprint.data(), carve->footprint.size() * sizeof(Vector2));
        w.Put(carve->bottom);
        w.Put(carve->top);
    }
    return Hash(w.out);
}

std::filesystem::path NavBake::FileFor(std::uint64_t key) {
    // Pads the key to 16 hex digits: 0x2a gives navmesh-000000000000002a.bake. With an empty
    // folder the result is a bare name relative to the working directory, so check folder() first.
    return Folder() / fmt::format("navmesh-{:016x}.bake", key);
}

NavOpenSpace NavBake::Decode(const NavEncodedOpenSpace& encoded) {
    // Null stands for both "nothing encoded" and "does not decode"; test the encoded part
    // beforehand to tell them apart.
    if (!encoded) return nullptr;
    Reader r(encoded.bytes.get() + encoded.offset, encoded.size);
    NavOpenSpace open;
    // The slice must be used up exactly, since SkipOpenSpace measured it from the same header.
    if (!GetOpenSpace(r, open) || !r.AtEnd()) return nullptr;
    return open;
}

std::optional<NavBakeContents> NavBake::Read(const std::filesystem::path& file, std::uint64_t key, int tilesX,
                                             int tilesZ, std::string& why) {
    // Opened at its end so that tellg gives the length. A file that cannot be opened returns
    // nothing and leaves why untouched.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff length = in.tellg();
    if (length < 0) return std::nullopt;
    // Not cleared first: every byte is read over at once.
    const auto size = static_cast<std::size_t>(length);
    std::shared_ptr<unsigned char[]> buffer(new unsigned char[std::max<std::size_t>(size, 1)]);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(buffer.get()), length)) {
        why = "unreadable";
        return std::nullopt;
    }
    const std::shared_ptr<const unsigned char[]> shared = buffer;
    const unsigned char* bytes = shared.get();
    Reader r(bytes, size);
    char magic[sizeof(kMagic)];
    std::uint32_t format = 0;
    NavBakeContents contents;
    std::uint64_t payloadSize = 0, payloadHash = 0;
    // Checked before any other field, because the layout of what follows is only known for this
    // format.
    if (!r.Bytes(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !r.Get(format) ||
        format != kFormat) {
        why = "not a navigation bake of this version";
        return std::nullopt;
    }
    if (!r.Get(contents.key) || !r.Get(contents.tilesX) || !r.Get(contents.tilesZ) || !r.Get(payloadSize) ||
        !r.Get(payloadHash)) {
        why = "cut short";
        return std::nullopt;
    }
    // The grid has to match the caller's as well, since the tile count and each tile's coordinates
    // below are taken from it.
    if (contents.key != key || contents.tilesX != tilesX || contents.tilesZ != tilesZ) {
        why = "made for other geometry or settings";
        return std::nullopt;
    }
    const std::size_t header = sizeof(kMagic) + sizeof(format) + sizeof(contents.key) + sizeof(contents.tilesX) +
                               sizeof(contents.tilesZ) + sizeof(payloadSize) + sizeof(payloadHash);
    // All header fields have been read by now, so size - header cannot wrap. They take 44 bytes,
    // so a file of 1044 bytes must state a payload of 1000.
    if (size - header != payloadSize || XXH64(bytes + header, size - header, kSeed) != payloadHash) {
        why = "damaged (its contents do not match their hash)";
        return std::nullopt;
    }
    const std::size_t tiles = static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesZ);
    contents.tiles.resize(tiles);
    for (std::size_t i = 0; i < tiles; ++i) {
        NavBakedTile& tile = contents.tiles[i];
        // Undoes the z-major order: with tilesX 4, index 6 is tile (2, 1). A grid without tiles
        // never gets here, so there is no division by zero.
        const int tx = static_cast<int>(i % static_cast<std::size_t>(tilesX));
        const int tz = static_cast<int>(i / static_cast<std::size_t>(tilesX));
        std::uint8_t parts = 0;
        // Bit 1 marks an open space and bit 2 Detour data, so 0 is an empty tile, 3 has both and
        // anything larger is invalid.
        if (!r.Get(parts) || parts > 3 || !r.Get(tile.carveHash)) {
            why = fmt::format("tile ({}, {}) is unreadable", tx, tz);
            return std::nullopt;
        }
        if ((parts & 1) && !SkipOpenSpace(r, shared, tile.encodedOpenSpace)) {
            why = fmt::format("the open space of tile ({}, {}) is unreadable", tx, tz);
            return std::nullopt;
        }
        if (parts & 2) {
            int size = 0;
            if (!r.Get(size) || size <= 0 || size > (1 << 28)) {
                why = fmt::format("the polygons of tile ({}, {}) are unreadable", tx, tz);
                return std::nullopt;
            }
            // Allocated with dtAlloc to pair with the tile's dtFree. The tile owns the block at
            // once, so the early returns below release it.
            tile.data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
            if (!tile.data || !r.Bytes(tile.data, static_cast<std::size_t>(size)) ||
                !TileDataHolds(tile.data, size, tx, tz)) {
                why = fmt::format("the polygons of tile ({}, {}) are unreadable", tx, tz);
                return std::nullopt;
            }
            tile.size = size;
        }
    }
    if (!r.AtEnd()) {
        why = "longer than its tiles";
        return std::nullopt;
    }
    return contents;
}

bool NavBake::Write(const std::filesystem::path& file, const NavBakeContents& contents, std::string& why) {
    Writer payload;
    // Expects tilesX * tilesZ tiles in z-major order. The count is not stored separately, and Read
    // rejects a payload with more or fewer.
    for (const NavBakedTile& tile : contents.tiles) {
        const std::uint8_t parts = (tile.openSpace || tile.encodedOpenSpace ? 1 : 0) | (tile.data ? 2 : 0);
        payload.Put(parts);
        payload.Put(tile.carveHash);
        // A decoded open space takes precedence when both forms are present.
        if (tile.openSpace) {
            PutOpenSpace(payload, *tile.openSpace);
        } else if (tile.encodedOpenSpace) {
            // A tile that was never decoded is copied as it stands, as its slice already has the
            // layout PutOpenSpace writes.
            payload.Bytes(tile.encodedOpenSpace.bytes.get() + tile.encodedOpenSpace.offset, tile.encodedOpenSpace.size);
        }
        if (tile.data) {
            payload.Put(tile.size);
            payload.Bytes(tile.data, static_cast<std::size_t>(tile.size));
        }
    }
    // The payload comes first because the header needs its size and hash. The order here mirrors
    // the reads in NavBake::Read.
    Writer w;
    w.Bytes(kMagic, sizeof(kMagic));
    w.Put(kFormat);
    w.Put(contents.key);
    w.Put(contents.tilesX);
    w.Put(contents.tilesZ);
    w.Put(static_cast<std::uint64_t>(payload.out.size()));
    w.Put(Hash(payload.out));
    w.Bytes(payload.out.data(), payload.out.size());

    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the temporary file fails
    // and is reported below.
    std::filesystem::create_directories(file.parent_path(), ec);
    // The process id keeps two running games from writing the same temporary file, and staying in
    // the target folder keeps the rename within one file system.
    const std::filesystem::path temporary = file.string() + fmt::format(".{}.tmp", static_cast<long>(::getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.out.data()), static_cast<std::streamsize>(w.out.size()));
        // Closing flushes the buffer, so the test below catches a failed open, a failed write and
        // a full disk alike.
        out.close();
        if (!out) {
            why = fmt::format("cannot write {}", temporary.string());
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is built before the removal, which overwrites ec.
        why = fmt::format("cannot rename {} to {}: {}", temporary.string(), file.string(), ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace ik
