#pragma once
// The record of a purchase paid in instalments (a staircase or a helper station), saved as compact JSON text.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Declaration.h"

namespace ik {

/// Progress of a purchase paid in instalments; the game manager's `GameManager::Purchase`.
struct Purchase {
    /// Amount paid so far.
    int32_t paid = 0;
    /// The purchase is complete.
    bool isUnlocked = false;

    /// The compact JSON text the record is saved as: {"paid":N,"isUnlocked":B}.
    std::string ToJson() const;
    /// Reads a saved text for a purchase of `price`; false (and the record unchanged) when it is not such a
    /// record or a number in it is beyond 32 bits. `paid` is brought into 0 .. price, and a record marked
    /// complete is paid in full; the owner completes a record paid up to the price.
    static bool FromJson(std::string_view text, Purchase& out, int32_t price);
    /// Scene-file fields of the record.
    static void Declare(Declaration<Purchase>& d);
};

}  // namespace ik
