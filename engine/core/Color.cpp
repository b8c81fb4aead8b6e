/*
 * Blends float colours channel by channel and rounds them to 8-bit channels.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace ik {

Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Color::Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, std::clamp(t, 0.0f, 1.0f)); }

Color32 Color32::From(const Color& c) {
    // Clamping first keeps a value such as 1.2 from wrapping in the cast; 0.5 becomes 127.5 and
    // rounds to 128.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace ik
