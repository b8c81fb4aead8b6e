#pragma once
// The level ladder of a hero's stack or a carrier: the index counts from 0 and is shown as level 1; `levels`
// holds one entry per level and `prices[i]` is the price of going up to index i.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ik {

/// A view of one ladder: `UpgradeLadder{_upgradeIndex, _upgrades, _upgradePrices}.CanUpgrade()`.
struct UpgradeLadder {
    int32_t index;
    const std::vector<int32_t>& levels;
    const std::vector<int32_t>& prices;

    /// A price exists for the next index.
    bool CanUpgrade() const { return int64_t{index} + 1 < static_cast<int64_t>(prices.size()); }
    /// Price of the next index, 0 when there is none.
    int32_t NextPrice() const {
        const int64_t next = int64_t{index} + 1;
        return next >= 0 && next < static_cast<int64_t>(prices.size()) ? prices[static_cast<std::size_t>(next)] : 0;
    }
    /// A saved index brought into the ladder: below 0 is the first level, past the end the last (0 for an
    /// empty ladder). Saves are read wide, so a number beyond 32 bits comes here whole, not wrapped.
    static int32_t LoadIndex(int64_t saved, const std::vector<int32_t>& levels) {
        const int64_t last = std::max<int64_t>(static_cast<int64_t>(levels.size()) - 1, 0);
        return static_cast<int32_t>(std::clamp<int64_t>(saved, 0, last));
    }
    /// The level shown now ("1" at index 0).
    std::string CurrentLevel() const { return std::to_string(int64_t{index} + 1); }
    /// The level shown after an upgrade, or "Max" when `levels` has none beyond the current one.
    std::string NextLevel() const {
        if (static_cast<int64_t>(levels.size()) < int64_t{index} + 2) return "Max";
        return std::to_string(int64_t{index} + 2);
    }
};

}  // namespace ik
