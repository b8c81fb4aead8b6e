#pragma once
// The pair search of the physics world: a uniform grid of cells, hashed so that only occupied cells cost
// memory, rebuilt at every step. Each box goes into every cell it touches; boxes that would touch too many
// cells (ground planes, long walls) are kept aside and tested against everything. A pair that shares several
// cells is reported once, by the cell holding the lowest corner of the two boxes' overlap.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Bounds.h"

namespace ik {

/// Finds the overlapping pairs among a set of boxes without testing all pairs.
class BroadPhaseGrid {
  public:
    /// Boxes that touch more cells than this are tested against every other box instead.
    static constexpr std::int64_t kMaxCellsPerBox = 64;

    /// Calls emit(i, j) once for every pair i < j... (in no particular order) of boxes that overlap and for
    /// which canPair(i, j) holds. Boxes with include[i] == 0 take no part. cellSize must be above zero.
    template <class CanPair, class Emit>
    void FindPairs(std::span<const Bounds> boxes, std::span<const std::uint8_t> include, float cellSize,
                   CanPair&& canPair, Emit&& emit);

    /// Number of occupied cells in the last search.
    std::size_t cellCount() const { return _used.size(); }
    /// Number of (box, cell) entries in the last search.
    std::size_t entryCount() const { return _entryBox.size(); }
    /// Number of boxes kept aside as too large in the last search.
    std::size_t largeCount() const { return _large.size(); }

  private:
    struct CellKey {
        std::int32_t x, y, z;
        friend bool operator==(const CellKey&, const CellKey&) = default;
    };
    struct Cell {
        CellKey key;
        std::uint32_t stamp;
        std::int32_t head;  // first entry, -1 when empty
    };
    struct CellRange {
        CellKey lo, hi;
    };

    /// The cells a box touches; false when it touches too many (or lies too far out) for the grid.
    bool RangeOf(const Bounds& b, float inverseCell, CellRange& range) const;
    /// Prepares the table for about `entries` entries.
    void Reset(std::size_t entries);
    /// The cell of a key, created on first use.
    Cell& Find(const CellKey& key);
    static std::uint32_t Hash(const CellKey& k) {
        std::uint32_t h = static_cast<std::uint32_t>(k.x) * 0x8da6b343u ^
                          static_cast<std::uint32_t>(k.y) * 0xd8163841u ^
                          static_cast<std::uint32_t>(k.z) * 0xcb1ab31fu;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return h;
    }
    static std::int32_t CellOf(float v, float inverseCell) {
        return static_cast<std::int32_t>(std::floor(v * inverseCell));
    }

    std::vector<Cell> _table;
    std::uint32_t _mask = 0;
    std::uint32_t _stamp = 0;
    std::vector<std::uint32_t> _used;      // indices of occupied cells
    std::vector<std::int32_t> _entryNext;  // per entry: the next entry of its cell
    std::vector<std::uint32_t> _entryBox;  // per entry: the box
    std::vector<std::uint32_t> _large;     // boxes kept aside
    std::vector<std::uint8_t> _isLarge;    // per box
    std::vector<CellRange> _ranges;        // per box
    std::vector<std::uint32_t> _scratch;   // the boxes of one cell
};

template <class CanPair, class Emit>
void BroadPhaseGrid::FindPairs(std::span<const Bounds> boxes, std::span<const std::uint8_t> include,
                               float cellSize, CanPair&& canPair, Emit&& emit) {
    const std::size_t count = boxes.size();
    const float inverseCell = 1.0f / cellSize;
    _large.clear();
    _isLarge.assign(count, 0);
    _ranges.resize(count);

    // Ranges first, to size the table.
    std::size_t entries = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!include[i]) continue;
        CellRange& r = _ranges[i];
        if (!RangeOf(boxes[i], inverseCell, r)) {
            _isLarge[i] = 1;
            _large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        entries += static_cast<std::size_t>(r.hi.x - r.lo.x + 1) *
                   static_cast<std::size_t>(r.hi.y - r.lo.y + 1) *
                   static_cast<std::size_t>(r.hi.z - r.lo.z + 1);
    }
    Reset(entries);
    for (std::size_t i = 0; i < count; ++i) {
        if (!include[i] || _isLarge[i]) continue;
        const CellRange& r = _ranges[i];
        for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z) {
            for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y) {
                for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x) {
                    Cell& cell = Find({x, y, z});
                    _entryNext.push_back(cell.head);
                    _entryBox.push_back(static_cast<std::uint32_t>(i));
                    cell.head = static_cast<std::int32_t>(_entryBox.size() - 1);
                }
            }
        }
    }

    // Pairs within each cell, reported by the cell holding the lowest corner of their overlap.
    for (std::uint32_t cellIndex : _used) {
        const Cell& cell = _table[cellIndex];
        _scratch.clear();
        for (std::int32_t e = cell.head; e >= 0; e = _entryNext[static_cast<std::size_t>(e)])
            _scratch.push_back(_entryBox[static_cast<std::size_t>(e)]);
        const std::size_t n = _scratch.size();
        if (n < 2) continue;
        for (std::size_t a = 0; a + 1 < n; ++a) {
            const std::uint32_t i = _scratch[a];
            const Bounds& bi = boxes[i];
            for (std::size_t b = a + 1; b < n; ++b) {
                const std::uint32_t j = _scratch[b];
                if (!canPair(i, j)) continue;
                const Bounds& bj = boxes[j];
                if (!bi.Intersects(bj)) continue;
                const CellKey corner{CellOf(std::max(bi.min.x, bj.min.x), inverseCell),
                                     CellOf(std::max(bi.min.y, bj.min.y), inverseCell),
                                     CellOf(std::max(bi.min.z, bj.min.z), inverseCell)};
                if (!(corner == cell.key)) continue;
                if (i < j) {
                    emit(i, j);
                } else {
                    emit(j, i);
                }
            }
        }
    }

    // Large boxes against every other box (each large-large pair once).
    for (std::uint32_t l : _large) {
        const Bounds& bl = boxes[l];
        for (std::size_t k = 0; k < count; ++k) {
            const auto j = static_cast<std::uint32_t>(k);
            if (j == l || !include[k] || (_isLarge[k] && j < l)) continue;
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
