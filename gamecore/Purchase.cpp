#include "gamecore/Purchase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace ik {

std::string Purchase::ToJson() const {
    return std::string("{\"paid\":") + std::to_string(paid) + ",\"isUnlocked\":" + (isUnlocked ? "true" : "false") +
           "}";
}

// Every saved staircase and helper station passes through here, so a damaged or hand-edited record is made
// whole in one place: what was paid is never more than the price nor less than nothing, and a purchase that
// was completed stays complete.
bool Purchase::FromJson(std::string_view text, Purchase& out, int32_t price) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    Purchase read = out;
    if (auto it = j.find("paid"); it != j.end()) {
        if (!it->is_number_integer()) return false;
        // Read wide and range-checked before narrowing: 99999999999 must not wrap into a small amount.
        if (it->is_number_unsigned() &&
            it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return false;
        }
        const int64_t paid = it->get<int64_t>();
        if (paid < std::numeric_limits<int32_t>::min() || paid > std::numeric_limits<int32_t>::max()) return false;
        read.paid = static_cast<int32_t>(paid);
    }
    if (auto it = j.find("isUnlocked"); it != j.end()) {
        if (!it->is_boolean()) return false;
        read.isUnlocked = it->get<bool>();
    }
    const int32_t full = std::max(price, 0);
    read.paid = read.isUnlocked ? full : std::clamp(read.paid, 0, full);
    out = read;
    return true;
}

void Purchase::Declare(Declaration<Purchase>& d) {
    d.Field("paid", &Purchase::paid).Min(0).Field("isUnlocked", &Purchase::isUnlocked);
}

}  // namespace ik
