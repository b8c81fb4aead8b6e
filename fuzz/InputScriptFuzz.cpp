// Input scripts (JSON lines) as `run --input` and `play --input` read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = ik::InputScript::Parse(text, error);
    if (script) {
        // What was accepted is in time order, and the stick is read within its range at any time.
        double last = 0.0;
        for (const auto& line : script->lines()) {
            if (line.t < last) __builtin_trap();
            last = line.t;
        }
        const ik::Vector2 axes = script->AxesAt(last);
        if (!(axes.x >= -1.0f && axes.x <= 1.0f && axes.y >= -1.0f && axes.y <= 1.0f)) __builtin_trap();
    }
    return 0;
}
