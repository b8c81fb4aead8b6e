#include "presentation/DeviceClass.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Screen.h"

namespace ik {
namespace {
std::optional<bool> g_overY;
std::optional<bool> g_tablet;
}  // namespace

bool DeviceClass::IsOverYPhone() {
    if (g_overY) return *g_overY;
    const int h = Screen::height();
    return h > 0 && static_cast<float>(Screen::width()) / static_cast<float>(h) < kOverYRatio;
}

bool DeviceClass::IsTablet() {
    if (g_tablet) return *g_tablet;
    return IsTabletScreen(Screen::width(), Screen::height(), Screen::dpi());
}

bool DeviceClass::IsTabletScreen(int width, int height, float dpi) {
    if (dpi <= 0.0f) return false;
    const float w = static_cast<float>(width) / dpi, h = static_cast<float>(height) / dpi;
    if (!(std::sqrt(w * w + h * h) > 6.5f)) return false;
    const int smaller = std::min(width, height), larger = std::max(width, height);
    const int ratio = smaller == 0 ? 0 : larger / smaller;
    return ratio < 2;
}

void DeviceClass::Override(std::optional<bool> overYPhone, std::optional<bool> tablet) {
    g_overY = overYPhone;
    g_tablet = tablet;
}

}  // namespace ik
