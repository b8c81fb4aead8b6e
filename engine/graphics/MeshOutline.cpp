#include "engine/graphics/MeshOutline.h"

#include <algorithm>

namespace ik {
namespace {
std::vector<MeshOutline*>& Enabled() {
    static std::vector<MeshOutline*> list;
    return list;
}
}  // namespace

void MeshOutline::SetWidth(float w) { _width = std::clamp(w, 0.0f, kMaxWidth); }

const std::vector<MeshOutline*>& MeshOutline::enabledOutlines() { return Enabled(); }

// Scene files may carry any width; it is clamped here, once the declared fields are in.
void MeshOutline::OnEnable() {
    SetWidth(_width);
    Enabled().push_back(this);
}

void MeshOutline::OnDisable() { std::erase(Enabled(), this); }

void MeshOutline::Declare(Declaration<MeshOutline>& d) {
    d.Field("mode", &MeshOutline::_mode).Field("color", &MeshOutline::_color).Field("width", &MeshOutline::_width);
}

}  // namespace ik
