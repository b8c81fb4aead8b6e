#pragma once
// The pair search of the physics world: a uniform grid of cells, rebuilt at every step. Each box goes into
// every cell it touches; boxes that would touch too many cells (ground planes, long walls) are kept aside and
// tested against everything. A pair that shares several cells is reported once, by the cell holding the
// lowest corner of the two boxes' overlap. When the occupied block of cells is small the cells are a plain
// array; when the boxes are spread far apart they are hashed, so that only occupied cells cost memory.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Bounds.h"

namespace ik {

/// Finds the overlapping pairs among a set of boxes without testing all pairs.
class BroadPhaseGrid {
public:
    /// Per-box flags: boxes without kInclude take no part; a pair needs a kNeedA box and a kNeedB box (one
    /// box may be both).
    static constexpr std::uint8_t kInclude = 1;
    static constexpr std::uint8_t kNeedA = 2;
    static constexpr std::uint8_t kNeedB = 4;
    /// Boxes that touch more cells than this are tested against every other box instead.
    static constexpr std::int64_t kMaxCellsPerBox = 64;

    /// Calls emit(i, j) with i < j once for every pair of included boxes that overlap (or touch), that meet
    /// both needs between them, and for which canPair(i, j) holds; in no particular order. cellSize > 0.
    template <class CanPair, class Emit>
    void FindPairs(std::span<const Bounds> boxes, std::span<const std::uint8_t> flags, float cellSize,
                   CanPair&& canPair, Emit&& emit);

    /// Number of occupied cells in the last search.
    std::size_t cellCount() const { return _occupied; }
    /// Number of (box, cell) entries in the last search.
    std::size_t entryCount() const { return _entryCount; }
    /// Number of boxes kept aside as too large in the last search.
    std::size_t largeCount() const { return _large.size(); }
    /// True when the last search kept its cells in a plain array rather than hashed.
    bool lastWasDense() const { return _dense; }

private:
    struct CellKey {
        std::int32_t x, y, z;
        friend bool operator==(const CellKey&, const CellKey&) = default;
    };
    struct CellRange {
        CellKey lo, hi;
    };
    /// An occupied cell: its key and its first entry.
    struct Cell {
        CellKey key;
        std::int32_t head;
    };
    /// A slot of the hash table: the stamp of the search that used it and the occupied cell it holds.
    struct Slot {
        CellKey key;
        std::uint32_t stamp;
        std::uint32_t cell;
    };

    /// The cells a box touches; false when it touches too many (or lies too far out) for the grid.
    static bool RangeOf(const Bounds& b, float inverseCell, CellRange& range) {
        // Coordinates beyond this many cells from the origin would overflow the keys.
        constexpr float kFarthest = 1e8f;
        if (!(inverseCell > 0.0f)) return false;
        const Vector3 lo = b.min * inverseCell;
        const Vector3 hi = b.max * inverseCell;
        if (!(lo.x >= -kFarthest && lo.y >= -kFarthest && lo.z >= -kFarthest && hi.x <= kFarthest &&
              hi.y <= kFarthest && hi.z <= kFarthest))
            return false;
        range.lo = {FloorToInt(lo.x), FloorToInt(lo.y), FloorToInt(lo.z)};
        range.hi = {FloorToInt(hi.x), FloorToInt(hi.y), FloorToInt(hi.z)};
        const std::int64_t nx = std::int64_t{range.hi.x} - range.lo.x + 1;
        const std::int64_t ny = std::int64_t{range.hi.y} - range.lo.y + 1;
        const std::int64_t nz = std::int64_t{range.hi.z} - range.lo.z + 1;
        // Each side is checked first, so the product cannot overflow.
        if (nx > kMaxCellsPerBox || ny > kMaxCellsPerBox || nz > kMaxCellsPerBox) return false;
        return nx * ny * nz <= kMaxCellsPerBox;
    }
    /// Prepares the cell storage for the block [lo, hi] and about `entries` entries.
    void Reset(const CellRange& block, std::size_t entries);
    /// The occupied cell of a key in the hash table, made on first use.
    Cell& HashedCell(CellKey key) {
        std::uint32_t index = Hash(key) & _mask;
        for (;;) {
            Slot& slot = _table[index];
            if (slot.stamp != _stamp) {
                slot = Slot{key, _stamp, static_cast<std::uint32_t>(_cells.size())};
                _cells.push_back({key, -1});
                return _cells.back();
            }
            if (slot.key == key) return _cells[slot.cell];
            index = (index + 1) & _mask;
        }
    }
    static std::uint32_t Hash(CellKey k) {
        std::uint32_t h = static_cast<std::uint32_t>(k.x) * 0x8da6b343u ^
                          static_cast<std::uint32_t>(k.y) * 0xd8163841u ^ static_cast<std::uint32_t>(k.z) * 0xcb1ab31fu;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return h;
    }
    /// floor(v) for |v| below 2^31 (no library call).
    static std::int32_t FloorToInt(float v) {
        const auto i = static_cast<std::int32_t>(v);
        return i - (v < static_cast<float>(i) ? 1 : 0);
    }
    static std::int32_t CellOf(float v, float inverseCell) { return FloorToInt(v * inverseCell); }

    bool _dense = false;
    CellRange _block{};
    std::int64_t _dimX = 0, _dimY = 0;
    std::vector<std::int32_t> _denseHeads;  // per cell of the block: its first entry, or -1
    std::vector<Slot> _table;               // hashed mode
    std::uint32_t _mask = 0;
    std::uint32_t _stamp = 0;
    std::vector<Cell> _cells;              // occupied cells of this search
    std::vector<std::int32_t> _entryNext;  // per entry: the next entry of its cell
    std::vector<std::uint32_t> _entryBox;  // per entry: the box
    std::size_t _entryCount = 0;
    std::size_t _occupied = 0;
    std::vector<std::uint32_t> _large;    // boxes kept aside
    std::vector<std::uint8_t> _isLarge;   // per box
    std::vector<CellRange> _ranges;       // per box
    std::vector<std::uint32_t> _both;     // the boxes of one cell with both needs
    std::vector<std::uint32_t> _onlyA;    // ... with need A only
    std::vector<std::uint32_t> _onlyB;    // ... with need B only
    std::vector<std::uint32_t> _neither;  // ... with neither
};

template <class CanPair, class Emit>
void BroadPhaseGrid::FindPairs(std::span<const Bounds> boxes, std::span<const std::uint8_t> flags, float cellSize,
                               CanPair&& canPair, Emit&& emit) {
    const std::size_t count = boxes.size();
    // A cell size that is not a positive finite number gives no grid: every box is then tested against all.
    const float inverseCell = cellSize > 0.0f && std::isfinite(1.0f / cellSize) ? 1.0f / cellSize : 0.0f;
    _large.clear();
    _isLarge.assign(count, 0);
    _ranges.resize(count);

    // Ranges first, to size the storage.
    std::size_t entries = 0;
    CellRange block{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
    for (std::size_t i = 0; i < count; ++i) {
        if (!(flags[i] & kInclude)) continue;
        CellRange& r = _ranges[i];
        if (!RangeOf(boxes[i], inverseCell, r)) {
            _isLarge[i] = 1;
            _large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        entries += static_cast<std::size_t>(r.hi.x - r.lo.x + 1) * static_cast<std::size_t>(r.hi.y - r.lo.y + 1) *
                   static_cast<std::size_t>(r.hi.z - r.lo.z + 1);
        block.lo = {std::min(block.lo.x, r.lo.x), std::min(block.lo.y, r.lo.y), std::min(block.lo.z, r.lo.z)};
        block.hi = {std::max(block.hi.x, r.hi.x), std::max(block.hi.y, r.hi.y), std::max(block.hi.z, r.hi.z)};
    }
    Reset(block, entries);
    std::int32_t* next = _entryNext.data();
    std::uint32_t* entryBox = _entryBox.data();
    std::int32_t e = 0;
    if (_dense) {
        // Cells of the block in x, then y, then z order; each holds its first entry, or -1.
        std::int32_t* heads = _denseHeads.data();
        const CellRange b = _block;
        const std::int64_t dimX = _dimX;
        const std::int64_t dimY = _dimY;
        for (std::size_t i = 0; i < count; ++i) {
            if (!(flags[i] & kInclude) || _isLarge[i]) continue;
            const CellRange& r = _ranges[i];
            for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z) {
                for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y) {
                    // Offsets from the block's corner, so that no pointer ever points outside the array.
                    std::int32_t* row = heads + ((std::int64_t{z} - b.lo.z) * dimY + (std::int64_t{y} - b.lo.y)) * dimX;
                    for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x) {
                        std::int32_t& head = row[std::int64_t{x} - b.lo.x];
                        next[e] = head;
                        entryBox[e] = static_cast<std::uint32_t>(i);
                        head = e++;
                    }
                }
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (!(flags[i] & kInclude) || _isLarge[i]) continue;
            const CellRange& r = _ranges[i];
            for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z) {
                for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y) {
                    for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x) {
                        Cell& cell = HashedCell({x, y, z});
                        next[e] = cell.head;
                        entryBox[e] = static_cast<std::uint32_t>(i);
                        cell.head = e++;
                    }
                }
            }
        }
    }
    _entryCount = static_cast<std::size_t>(e);

    // Within each cell, the boxes that can pair; the pair is reported by the cell holding the lowest corner
    // of the two boxes' overlap.
    auto check = [&](std::uint32_t i, std::uint32_t j, const CellKey& key) {
        if (!canPair(i, j)) return;
        const Bounds& bi = boxes[i];
        const Bounds& bj = boxes[j];
        if (!bi.Intersects(bj)) return;
        const CellKey corner{CellOf(std::max(bi.min.x, bj.min.x), inverseCell),
                             CellOf(std::max(bi.min.y, bj.min.y), inverseCell),
                             CellOf(std::max(bi.min.z, bj.min.z), inverseCell)};
        if (!(corner == key)) return;
        if (i < j) {
            emit(i, j);
        } else {
            emit(j, i);
        }
    };
    constexpr std::uint8_t kNeeds = kNeedA | kNeedB;
    auto processCell = [&](std::int32_t head, const CellKey& key) {
        if (next[head] < 0) return;  // a single box
        // Most cells hold a handful of boxes: copy them out and try each pair that meets both needs.
        constexpr int kSmall = 8;
        std::uint32_t small[kSmall];
        std::uint8_t smallFlags[kSmall];
        int n = 0;
        std::uint8_t seen = 0;
        for (std::int32_t k = head; k >= 0; k = next[k]) {
            const std::uint32_t box = entryBox[k];
            const std::uint8_t f = flags[box];
            seen |= f;
            if (n < kSmall) {
                small[n] = box;
                smallFlags[n] = f;
            }
            ++n;
        }
        if ((seen & kNeeds) != kNeeds) return;
        if (n <= kSmall) {
            for (int a = 0; a + 1 < n; ++a) {
                for (int b = a + 1; b < n; ++b) {
                    if (((smallFlags[a] | smallFlags[b]) & kNeeds) == kNeeds) check(small[a], small[b], key);
                }
            }
            return;
        }
        // A crowded cell: sort its boxes by need first, so that pairs that cannot meet both are never tried.
        _both.clear();
        _onlyA.clear();
        _onlyB.clear();
        _neither.clear();
        for (std::int32_t k = head; k >= 0; k = next[k]) {
            const std::uint32_t box = entryBox[k];
            switch (flags[box] & kNeeds) {
                case kNeeds:
                    _both.push_back(box);
                    break;
                case kNeedA:
                    _onlyA.push_back(box);
                    break;
                case kNeedB:
                    _onlyB.push_back(box);
                    break;
                default:
                    _neither.push_back(box);
                    break;
            }
        }
        // Pairs that meet both needs: a box with both against any other, and need A against need B.
        for (std::size_t a = 0; a < _both.size(); ++a) {
            const std::uint32_t i = _both[a];
            for (std::size_t b = a + 1; b < _both.size(); ++b) check(i, _both[b], key);
            for (std::uint32_t j : _onlyA) check(i, j, key);
            for (std::uint32_t j : _onlyB) check(i, j, key);
            for (std::uint32_t j : _neither) check(i, j, key);
        }
        for (std::uint32_t i : _onlyA) {
            for (std::uint32_t j : _onlyB) check(i, j, key);
        }
    };
    if (_dense) {
        const std::int32_t* heads = _denseHeads.data();
        std::size_t occupied = 0;
        std::size_t index = 0;
        for (std::int32_t z = _block.lo.z; z <= _block.hi.z; ++z) {
            for (std::int32_t y = _block.lo.y; y <= _block.hi.y; ++y) {
                for (std::int32_t x = _block.lo.x; x <= _block.hi.x; ++x, ++index) {
                    const std::int32_t head = heads[index];
                    if (head < 0) continue;
                    ++occupied;
                    processCell(head, {x, y, z});
                }
            }
        }
        _occupied = occupied;
    } else {
        for (const Cell& cell : _cells) processCell(cell.head, cell.key);
        _occupied = _cells.size();
    }

    // Large boxes against every other box (each large-large pair once).
    for (std::uint32_t l : _large) {
        const Bounds& bl = boxes[l];
        const std::uint8_t fl = flags[l];
        for (std::size_t k = 0; k < count; ++k) {
            const auto j = static_cast<std::uint32_t>(k);
            const std::uint8_t fj = flags[k];
            if (j == l || !(fj & kInclude) || (_isLarge[k] && j < l)) continue;
            if (((fl | fj) & kNeeds) != kNeeds) continue;
            if (!canPair(l, j) || !bl.Intersects(boxes[k])) continue;
            if (l < j) {
                emit(l, j);
            } else {
                emit(j, l);
            }
        }
    }
}

}  // namespace ik
