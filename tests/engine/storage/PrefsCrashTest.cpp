#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/StorageTestFolder.h"

extern char** environ;

namespace ik {
namespace {

// Starts the writer process on `folder`, waits until its writer has committed the burst on its own and kills
// it with SIGKILL while it goes on changing other values. Returns false with a message when the process did not
// get that far.
::testing::AssertionResult RunAndKill(const std::filesystem::path& folder, int count) {
    int out[2];
    if (pipe(out) != 0) return ::testing::AssertionFailure() << "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string countText = std::to_string(count);
    std::string folderText = folder.string();
    char* args[] = {const_cast<char*>(IRONKEEP_PREFS_WRITER_PROCESS), folderText.data(), countText.data(), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, IRONKEEP_PREFS_WRITER_PROCESS, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return ::testing::AssertionFailure() << "cannot start " << IRONKEEP_PREFS_WRITER_PROCESS;
    }
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    if (line != "burst-committed\n") {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return ::testing::AssertionFailure() << "the writer process stopped before its burst ended";
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        return ::testing::AssertionFailure() << "the writer process ended on its own (status " << status << ")";
    }
    return ::testing::AssertionSuccess();
}

// What the writer committed is on disk after a kill, and the values changed meanwhile show one moment of the
// run: "later<k>" holds the last n < the moment with n % 50 == k, for every k it holds.
TEST(PrefsCrashTest, WhatTheWriterCommittedBeforeAKillIsOnDisk) {
    test::StorageTestFolder folder;
    constexpr int kBurst = 1000;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        ASSERT_TRUE(RunAndKill(folder.Path(), kBurst));
        // Read back as the next run of the game would, in another process than the one that wrote.
        auto prefs = PlayerPrefs::Open(folder.Path());
        ASSERT_EQ(prefs->State(), PlayerPrefs::OpenState::Loaded);
        int missing = 0;
        for (int i = 0; i < kBurst; ++i) {
            auto value = prefs->Find(fmt::format("burst{}", i));
            if (value != fmt::format("value{}", i * 31)) ++missing;
        }
        EXPECT_EQ(missing, 0);
        long latest = -1;
        for (int k = 0; k < 50; ++k) {
            if (auto value = prefs->Find(fmt::format("later{}", k))) latest = std::max(latest, std::stol(*value));
        }
        for (int k = 0; k < 50 && latest >= 0; ++k) {
            const long expected = latest - ((latest - k) % 50 + 50) % 50;
            auto value = prefs->Find(fmt::format("later{}", k));
            if (expected < 0) {
                EXPECT_FALSE(value) << "later" << k;
            } else {
                EXPECT_EQ(value, std::to_string(expected)) << "later" << k << ": not one moment of the run";
            }
        }
        // Clear the burst so that the next round proves itself again.
        prefs->DeleteAll();
        ASSERT_TRUE(prefs->Save());
    }
}

}  // namespace
}  // namespace ik
