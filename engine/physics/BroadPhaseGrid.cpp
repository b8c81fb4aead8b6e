/*
 * Readies cell storage for one search, as a plain array or a stamped hash table.
 */
#include "engine/physics/BroadPhaseGrid.h"

#include <algorithm>
#include <bit>

namespace ik {

void BroadPhaseGrid::Reset(const CellRange& block, std::size_t entries) {
    _cells.clear();
    _entryCount = 0;
    if (_entryBox.size() < entries) {
        _entryNext.resize(entries);
        _entryBox.resize(entries);
    }
    // A plain array when the occupied block is not much larger than the entries (nor huge).
    _dense = false;
    if (entries > 0) {
        const std::int64_t dx = std::int64_t{block.hi.x} - block.lo.x + 1;
        const std::int64_t dy = std::int64_t{block.hi.y} - block.lo.y + 1;
        const std::int64_t dz = std::int64_t{block.hi.z} - block.lo.z + 1;
        const std::int64_t limit = std::max<std::int64_t>(4096, 8 * static_cast<std::int64_t>(entries));
        // Sides are checked before products to avoid overflow. With 100 entries the limit is 4096,
        // so a 16 x 16 x 16 block just fits.
        if (dx <= limit && dy <= limit && dz <= limit && dx * dy <= limit && dx * dy * dz <= limit) {
            _dense = true;
            _block = block;
            _dimX = dx;
            _dimY = dy;
            _denseHeads.assign(static_cast<std::size_t>(dx * dy * dz), -1);
            return;
        }
    }
    // A power of two lets a mask wrap the index; twice the entries leaves free slots, so probing
    // ends.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(64, entries * 2));
    if (_table.size() < wanted || _stamp == 0xffffffffu) {
        _table.assign(std::max(wanted, _table.size()), Slot{{0, 0, 0}, 0, 0});
        _stamp = 0;
    }
    _mask = static_cast<std::uint32_t>(_table.size() - 1);
    // A new stamp empties every slot without clearing the table.
    ++_stamp;
}

}  // namespace ik
