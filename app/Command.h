#pragma once
// Each command of the ironkeep executable lives in app/commands/<Name>Command.cpp and adds itself to the
// command line with a static CommandRegistration, so main.cpp never needs to know the list.
#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ik::app {

/// Adds one subcommand (its options and callback) to the root command line.
using CommandSetup = void (*)(CLI::App& root);

/// Registers a command at static-initialisation time; `order` sorts the --help listing.
struct CommandRegistration {
    CommandRegistration(int order, CommandSetup setup);
};

/// Runs every registered setup on the root command line.
void AddRegisteredCommands(CLI::App& root);

/// The exit code the chosen command's callback reports; 0 unless set.
void SetExitCode(int code);
int ExitCode();

/// Prints "ironkeep: <message>" on stderr; the one-line error of every command.
void PrintError(const std::string& message);

}  // namespace ik::app
