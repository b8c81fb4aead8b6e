// The ironkeep executable: a thin command line over the engine and the game.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "app/Command.h"
#include "foundation/FixCultureRuntime.h"

namespace {

int Run(int argc, char** argv) {
    // Numbers read and written the same way whatever the user's language, before any scene.
    ik::FixCultureRuntime::FixCulture();
    CLI::App app{"ironkeep: an idle tower-defence game and its headless simulation", "ironkeep"};
    const std::string version = std::string("ironkeep ") + IRONKEEP_VERSION;
    app.set_version_flag("--version", version);
    app.require_subcommand(1);
    ik::app::AddRegisteredCommands(app);
    // Every command, and every command of a command, takes --version.
    auto all = [](CLI::App*) { return true; };
    for (CLI::App* command : app.get_subcommands(all)) {
        command->set_version_flag("--version", version);
        for (CLI::App* sub : command->get_subcommands(all)) sub->set_version_flag("--version", version);
    }
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
            known |= sub->check_name(argv[1]);
        if (!known) {
            ik::app::PrintError(std::string("unknown command '") + argv[1] + "' (see ironkeep --help)");
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        ik::app::PrintError(e.what());
        return e.get_exit_code() == 0 ? 0 : 2;
    } catch (const std::exception& e) {
        ik::app::PrintError(e.what());
        return 1;
    }
    return ik::app::ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing a command throws, even while the commands are being set up, ends the process without a message.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        ik::app::PrintError(e.what());
    } catch (...) {
        ik::app::PrintError("unexpected failure");
    }
    return 1;
}
