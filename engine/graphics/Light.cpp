#include "engine/graphics/Light.h"

#include <algorithm>

namespace ik {
namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

const std::vector<Light*>& Light::enabledLights() {
    return Enabled();
}

void Light::OnEnable() {
    Enabled().push_back(this);
}

void Light::OnDisable() {
    std::erase(Enabled(), this);
}

void Light::Declare(Declaration<Light>& d) {
    d.Field("lightType", &Light::_type)
        .Field("color", &Light::_color)
        .Field("intensity", &Light::_intensity)
        .Field("range", &Light::_range)
        .Field("shadows", &Light::_shadows);
}

}  // namespace ik
