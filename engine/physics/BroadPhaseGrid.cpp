#include "engine/physics/BroadPhaseGrid.h"

#include <algorithm>
#include <bit>

namespace ik {

bool BroadPhaseGrid::RangeOf(const Bounds& b, float inverseCell, CellRange& range) const {
    // Coordinates beyond this many cells from the origin would overflow the keys.
    constexpr float kFarthest = 1e8f;
    const Vector3 lo = b.min * inverseCell;
    const Vector3 hi = b.max * inverseCell;
    for (int i = 0; i < 3; ++i) {
        if (!(lo[i] >= -kFarthest && hi[i] <= kFarthest)) return false;
    }
    range.lo = {CellOf(b.min.x, inverseCell), CellOf(b.min.y, inverseCell), CellOf(b.min.z, inverseCell)};
    range.hi = {CellOf(b.max.x, inverseCell), CellOf(b.max.y, inverseCell), CellOf(b.max.z, inverseCell)};
    const std::int64_t cells = (std::int64_t{range.hi.x} - range.lo.x + 1) *
                               (std::int64_t{range.hi.y} - range.lo.y + 1) *
                               (std::int64_t{range.hi.z} - range.lo.z + 1);
    return cells <= kMaxCellsPerBox;
}

void BroadPhaseGrid::Reset(std::size_t entries) {
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(64, entries * 2));
    if (_table.size() < wanted || _stamp == 0xffffffffu) {
        _table.assign(std::max(wanted, _table.size()), Cell{{0, 0, 0}, 0, -1});
        _stamp = 0;
    }
    _mask = static_cast<std::uint32_t>(_table.size() - 1);
    ++_stamp;
    _used.clear();
    _entryNext.clear();
    _entryBox.clear();
    _entryNext.reserve(entries);
    _entryBox.reserve(entries);
}

BroadPhaseGrid::Cell& BroadPhaseGrid::Find(const CellKey& key) {
    std::uint32_t index = Hash(key) & _mask;
    for (;;) {
        Cell& cell = _table[index];
        if (cell.stamp != _stamp) {
            cell = Cell{key, _stamp, -1};
            _used.push_back(index);
            return cell;
        }
        if (cell.key == key) return cell;
        index = (index + 1) & _mask;
    }
}

}  // namespace ik
