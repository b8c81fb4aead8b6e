/*
 * Keeps named shader values in two process-wide maps, one for floats and one for vectors. The same
 * name may be in both, and setting one leaves the other alone.
 */
#include "engine/graphics/ShaderGlobals.h"

#include <map>

namespace ik {
namespace {
struct Values {
    // The transparent comparison `std::less<>` lets find take a string_view without building a
    // std::string.
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vector4, std::less<>> vectors;
};
Values& Globals() {
    static Values values;
    return values;
}
}  // namespace

void ShaderGlobals::SetFloat(std::string_view name, float value) {
    auto& floats = Globals().floats;
    // Only the first set of a name copies it into a new key; later sets overwrite the value in
    // place.
    if (auto it = floats.find(name); it != floats.end()) {
        it->second = value;
    } else {
        floats.emplace(std::string(name), value);
    }
}

float ShaderGlobals::GetFloat(std::string_view name) {
    const auto& floats = Globals().floats;
    auto it = floats.find(name);
    // Uses find, so asking for an unknown name adds no entry.
    return it == floats.end() ? 0.0f : it->second;
}

void ShaderGlobals::SetVector(std::string_view name, const Vector4& value) {
    auto& vectors = Globals().vectors;
    if (auto it = vectors.find(name); it != vectors.end()) {
        it->second = value;
    } else {
        vectors.emplace(std::string(name), value);
    }
}

Vector4 ShaderGlobals::GetVector(std::string_view name) {
    const auto& vectors = Globals().vectors;
    auto it = vectors.find(name);
    return it == vectors.end() ? Vector4(0.0f) : it->second;
}

void ShaderGlobals::Clear() {
    Globals().floats.clear();
    Globals().vectors.clear();
}

}  // namespace ik
