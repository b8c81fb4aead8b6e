#include "engine/graphics/Light.h"

#include <algorithm>

namespace ik {
namespace {
std::vector<Light*>& Enabled() {
    // Never destroyed: a scene still alive while statics are torn down (an exit from a lost display)
    // unregisters its components from a list that must still be there.
    static auto* list = new std::vector<Light*>();
    return *list;
}
}  // namespace

const std::vector<Light*>& Light::enabledLights() { return Enabled(); }

void Light::OnEnable() { Enabled().push_back(this); }

void Light::OnDisable() { std::erase(Enabled(), this); }

void Light::Declare(Declaration<Light>& d) {
    d.Field("lightType", &Light::_type)
        .Field("color", &Light::_color)
        .Field("intensity", &Light::_intensity)
        .Field("range", &Light::_range)
        .Field("shadows", &Light::_shadows);
}

}  // namespace ik
