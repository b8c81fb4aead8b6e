#pragma once
// Runs a shell command the way a user would and collects what it prints (tests of the ironkeep executable).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace ik::test {

/// What a finished command left behind.
struct CommandResult {
    int exitCode = -1;  ///< -1 when the command could not run or did not exit normally
    std::string out;    ///< standard output (with standard error when asked)
};

/// Runs `command` through the shell; standard error joins the output when `withStderr`, else it is dropped.
inline CommandResult RunCommand(const std::string& command, bool withStderr) {
    const std::string line = command + (withStderr ? " 2>&1" : " 2>/dev/null");
    CommandResult r;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) r.out += buffer.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace ik::test
