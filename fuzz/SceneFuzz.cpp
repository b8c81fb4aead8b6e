// Scene, template and settings files as the loader and `ironkeep validate` read them: the first byte picks the
// kind of file, the rest is its text. Any input must end in a verdict, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/GameSetup.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        ik::app::RegisterAllComponents();
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    static constexpr std::string_view kNames[] = {"fuzz.scene.json", "fuzz.template.json", "resources/Fuzz.json"};
    const std::string_view name = kNames[data[0] % 3];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ik::LoadContext ctx{std::string(name)};
    ik::Json j;
    if (!ik::Assets::ParseJson(text, j, ctx)) return 0;
    ik::SceneLoader::ValidateJson(j, name);
    return 0;
}
