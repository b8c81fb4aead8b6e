// ironkeep validate: checks scene, template and settings files, and every other kind of asset file the game
// reads (controllers, sounds, materials, sprites, the settings asset GlobalData.json); one line per fault.
#include <exception>
#include <iostream>
#include <memory>

#include "app/Command.h"
#include "app/GameSetup.h"
#include "engine/graphics/Material.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Sprite.h"
#include "foundation/GlobalData.h"

namespace {

// The asset kinds that are read outside the component registry, checked by the readers the game uses.
void RegisterAssetKinds() {
    ik::RegisterAssetValidator(".material.json",
                               [](const ik::Json& j, ik::LoadContext& ctx) { ik::Material::LoadAsset(j, ctx); });
    ik::RegisterAssetValidator(".sprite.json",
                               [](const ik::Json& j, ik::LoadContext& ctx) { ik::Sprite::LoadAsset(j, ctx); });
    ik::RegisterAssetValidator("GlobalData.json", [](const ik::Json& j, ik::LoadContext& ctx) {
        try {
            ik::GlobalData::Parse(j.dump(), ctx.file);
        } catch (const ik::GlobalData::Error& e) {
            ctx.errors.emplace_back(e.what());  // already names the file and the field
        }
    });
}

int Validate(const std::vector<std::string>& paths) {
    ik::app::RegisterAllComponents();
    RegisterAssetKinds();
    int faults = 0;
    for (const auto& path : paths) {
        // Every file is checked, and every fault names its file, whatever a reader throws.
        ik::LoadResult r;
        try {
            r = ik::SceneLoader::Validate(path);
        } catch (const std::exception& e) {
            r.errors.push_back(path + ": cannot be checked: " + e.what());
        }
        for (const auto& e : r.errors) {
            std::cout << e << '\n';
            ++faults;
        }
    }
    if (faults) std::cerr << "ironkeep: " << faults << (faults == 1 ? " fault" : " faults") << '\n';
    return faults ? 1 : 0;
}

const ik::app::CommandRegistration kValidate{20, [](CLI::App& root) {
                                                 auto paths = std::make_shared<std::vector<std::string>>();
                                                 CLI::App* sub = root.add_subcommand(
                                                     "validate", "Check scene, template and settings files");
                                                 sub->add_option("paths", *paths, "Files to check")->required();
                                                 sub->callback([paths] { ik::app::SetExitCode(Validate(*paths)); });
                                             }};

}  // namespace
