/*
 * Turns a JSON colour, hex text or a list of three or four numbers, into a Color; anything else is
 * reported through the load context and leaves the value as it was.
 */
#include "engine/scene/FieldCodec.h"

namespace ik {

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
    const char* expected = "a colour: [r, g, b], [r, g, b, a] in 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            return ctx.Expected(expected, j);
        }
        // Two hex digits make one channel: "#FF8000" gives 255, 128 and 0, so 1, about 0.502 and
        // 0.
        auto channel = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        v = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Expected(expected, j);
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return ctx.Expected(expected, j);
        c[i] = j[i].get<float>();
    }
    v = {c[0], c[1], c[2], c[3]};
}

}  // namespace ik
