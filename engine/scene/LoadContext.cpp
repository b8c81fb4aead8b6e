/*
 * Builds loader error messages from the current position, and queues object references together
 * with that position.
 */
#include "engine/scene/LoadContext.h"

#include <fmt/format.h>

namespace ik {

std::string LoadContext::Where() const {
    std::string where = file.empty() ? std::string("<memory>") : file;
    std::string parts;
    // Empty parts are left out: file "a.json", object "Level/Tower" and field "speed" with no
    // component give "a.json: object 'Level/Tower', field 'speed'".
    auto add = [&](std::string_view label, const std::string& value) {
        if (value.empty()) return;
        parts += parts.empty() ? "" : ", ";
        parts += fmt::format("{} '{}'", label, value);
    };
    add("object", objectPath);
    add("component", component);
    add("field", field);
    return parts.empty() ? where : where + ": " + parts;
}

void LoadContext::Fail(std::string_view what) { errors.push_back(fmt::format("{}: {}", Where(), what)); }

void LoadContext::Expected(std::string_view expected, const Json& got) {
    Fail(fmt::format("expected {}, got {}", expected, DescribeJson(got)));
}

// Copies the position along with the path, because the loader has moved on by the time the
// reference is resolved and an error then must still name this field.
void LoadContext::DeferReference(std::string path, std::function<std::string(GameObject&)> assign) {
    deferred.push_back({std::move(path), std::move(assign), file, objectPath, component, field});
}

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return fmt::format("the string \"{}\"", j.get<std::string>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return fmt::format("the number {}", j.dump());
        // Containers are only summarised, an array by its length, so a large value cannot flood
        // the message.
        case Json::value_t::array:
            return fmt::format("an array of {}", j.size());
        case Json::value_t::object:
            return "an object";
        default:
            return j.type_name();
    }
}

}  // namespace ik
