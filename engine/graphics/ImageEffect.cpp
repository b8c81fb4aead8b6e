#include "engine/graphics/ImageEffect.h"

#include <algorithm>

namespace ik {
namespace {
std::vector<ImageEffect*>& Enabled() {
    // Kept past static teardown: a process may exit with its scene still loaded.
    static auto* list = new std::vector<ImageEffect*>();
    return *list;
}
}  // namespace

const std::vector<ImageEffect*>& ImageEffect::enabledEffects() { return Enabled(); }

void ImageEffect::OnEnable() { Enabled().push_back(this); }

void ImageEffect::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace ik
