// Animator controller files as the game reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Asset.h"

// Feeds any bytes as controller text to the JSON parser and, if they parse, to the controller
// loader, whose result is ignored because only a crash counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ik::LoadContext ctx{"fuzz.controller.json"};
    ik::Json j;
    if (!ik::Assets::ParseJson(text, j, ctx)) return 0;
    ik::AnimatorController::LoadAsset(j, ctx);
    return 0;
}
