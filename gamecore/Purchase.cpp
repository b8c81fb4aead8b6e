#include "gamecore/Purchase.h"

#include <nlohmann/json.hpp>

namespace ik {

std::string Purchase::ToJson() const {
    return std::string("{\"paid\":") + std::to_string(paid) + ",\"isUnlocked\":" + (isUnlocked ? "true" : "false") +
           "}";
}

bool Purchase::FromJson(std::string_view text, Purchase& out) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    Purchase read = out;
    if (auto it = j.find("paid"); it != j.end()) {
        if (!it->is_number_integer()) return false;
        read.paid = it->get<int32_t>();
    }
    if (auto it = j.find("isUnlocked"); it != j.end()) {
        if (!it->is_boolean()) return false;
        read.isUnlocked = it->get<bool>();
    }
    out = read;
    return true;
}

void Purchase::Declare(Declaration<Purchase>& d) {
    d.Field("paid", &Purchase::paid).Field("isUnlocked", &Purchase::isUnlocked);
}

}  // namespace ik
