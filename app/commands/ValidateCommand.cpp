// ironkeep validate: checks scene, template and settings files; one line per fault.
#include <iostream>
#include <memory>

#include "app/Command.h"
#include "app/GameSetup.h"
#include "engine/scene/SceneLoader.h"

namespace {

int Validate(const std::vector<std::string>& paths) {
    ik::app::RegisterAllComponents();
    int faults = 0;
    for (const auto& path : paths) {
        ik::LoadResult r = ik::SceneLoader::Validate(path);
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
    CLI::App* sub = root.add_subcommand("validate", "Check scene, template and settings files");
    sub->add_option("paths", *paths, "Files to check")->required();
    sub->set_version_flag("--version", std::string("ironkeep ") + IRONKEEP_VERSION);
    sub->callback([paths] { ik::app::SetExitCode(Validate(*paths)); });
}};

}  // namespace
