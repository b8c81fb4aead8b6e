#pragma once
// The one way tests run the ironkeep executable: as its own process, no shell in between, standard output and
// standard error collected apart (through files, so a chatty run never blocks on a full pipe). The test's
// CMake target names the executable with ironkeep_test_runs_exe(), which defines IRONKEEP_EXE.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace ik::test {

/// What a finished run left behind.
struct CommandResult {
    int exitCode = -1;  ///< -1 when the command could not start; 128 + signal when a signal ended it
    std::string out;    ///< standard output
    std::string err;    ///< standard error
};

/// Where and with what the executable runs.
struct RunOptions {
    /// The working folder; empty keeps the test's.
    std::string folder;
    /// Variables ("NAME=value") added to the test's environment, replacing any of the same name.
    std::vector<std::string> env;
};

/// The words of a command line split at spaces (test arguments hold no quoted spaces).
inline std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

namespace detail {
inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}
}  // namespace detail

#ifdef IRONKEEP_EXE
/// Runs `ironkeep <args>`.
inline CommandResult RunIronkeep(const std::vector<std::string>& args, const RunOptions& options = {}) {
    char outPath[] = "/tmp/ironkeep-run-out-XXXXXX";
    char errPath[] = "/tmp/ironkeep-run-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    CommandResult result;
    if (outFd < 0 || errFd < 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());

    std::vector<std::string> argText = {IRONKEEP_EXE};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText(options.env.begin(), options.env.end());
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& extra : options.env) {
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
        }
        if (!replaced) envText.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, IRONKEEP_EXE, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = detail::ReadAll(outFd);
    result.err = detail::ReadAll(errFd);
    close(outFd);
    close(errFd);
    unlink(outPath);
    unlink(errPath);
    return result;
}
#endif

/// The one JSON line a run printed, checking the run ended well and printed JSON (a discarded value when not).
inline nlohmann::json Report(const CommandResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << r.out << r.err;
    return report;
}

}  // namespace ik::test
