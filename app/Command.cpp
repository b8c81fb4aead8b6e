/*
 * Gathers the command setups that static registrations hand in, applies them to the root command
 * line in ascending order, and holds the exit code a callback leaves behind.
 */
#include "app/Command.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace ik::app {
namespace {

// Built on first use, so registrations from other source files work whatever order statics are
// initialised in.
std::vector<std::pair<int, CommandSetup>>& Registry() {
    static std::vector<std::pair<int, CommandSetup>> registry;
    return registry;
}

int g_exitCode = 0;

}  // namespace

CommandRegistration::CommandRegistration(int order, CommandSetup setup) { Registry().emplace_back(order, setup); }

void AddRegisteredCommands(CLI::App& root) {
    auto commands = Registry();
    // Stable, so setups with equal order keep their registration sequence.
    std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, setup] : commands) setup(root);
}

void SetExitCode(int code) { g_exitCode = code; }
int ExitCode() { return g_exitCode; }

void PrintError(const std::string& message) { std::cerr << "ironkeep: " << message << '\n'; }

}  // namespace ik::app
