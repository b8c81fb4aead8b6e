/*
 * Answers from a fixed value when there is one, and otherwise measures the screen anew on each
 * call.
 */
#include "presentation/DeviceClass.h"

#include "engine/graphics/Screen.h"
#include "foundation/UtilScript.h"

namespace ik {
namespace {
// Empty means "follow the screen", which differs from a class fixed to false.
std::optional<bool> g_overY;
std::optional<bool> g_tablet;
}  // namespace

bool DeviceClass::IsOverYPhone() {
    if (g_overY) return *g_overY;
    return UtilScript::IsOverYPhone(Screen::width(), Screen::height());
}

bool DeviceClass::IsTablet() {
    if (g_tablet) return *g_tablet;
    return IsTabletScreen(Screen::width(), Screen::height(), Screen::dpi());
}

bool DeviceClass::IsTabletScreen(int width, int height, float dpi) { return UtilScript::IsTablet(width, height, dpi); }

void DeviceClass::Override(std::optional<bool> overYPhone, std::optional<bool> tablet) {
    // Both values are replaced together, so passing nullopt for one releases it.
    g_overY = overYPhone;
    g_tablet = tablet;
}

}  // namespace ik
