// Typed readers of a parsed JSON value's fields. A missing or null field gives the type's empty value; a
// number written as text ("5") reads as the number where the reader says so.
#include <charconv>
#include <cmath>
#include <optional>

#include "foundation/UtilScript.h"

namespace ik {
namespace {

using Json = nlohmann::json;

const Json* Field(std::string_view key, const Json& data) {
    if (!data.is_object()) return nullptr;
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return nullptr;
    return &*it;
}

// A whole 32-bit number written in decimal, all of `text`.
std::optional<std::int32_t> ParseInt(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string UtilScript::GetString(std::string_view key, const Json& data, bool catcher) {
    const Json* field = Field(key, data);
    if (!field) return {};
    if (field->is_string()) return field->get<std::string>();
    if (catcher) return {};
    return std::to_string(GetInt(key, data, true));
}

std::int32_t UtilScript::GetInt(std::string_view key, const Json& data, bool catcher) {
    const Json* field = Field(key, data);
    if (!field) return 0;
    if (auto value = ParseInt(field->dump())) return *value;
    if (catcher) return 0;
    return ParseInt(GetString(key, data, true)).value_or(0);
}

bool UtilScript::GetIntAsBool(std::string_view key, const Json& data) {
    return Field(key, data) && GetInt(key, data, false) != 0;
}

bool UtilScript::GetBool(std::string_view key, const Json& data) {
    const Json* field = Field(key, data);
    if (!field) return false;
    if (field->is_boolean()) return field->get<bool>();
    if (field->is_string()) return field->get<std::string>() == "true";
    return false;
}

float UtilScript::GetFloat(std::string_view key, const Json& data) {
    const Json* field = Field(key, data);
    if (!field || !field->is_number()) return 0.0f;
    return field->get<float>();
}

std::int64_t UtilScript::GetLong(std::string_view key, const Json& data) {
    const Json* field = Field(key, data);
    if (!field || !field->is_number()) return 0;
    if (field->is_number_integer()) return field->get<std::int64_t>();
    const double value = field->get<double>();
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
    return static_cast<std::int64_t>(value);  // truncated towards zero
}

}  // namespace ik
