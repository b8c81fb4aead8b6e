#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/StorageTestFolder.h"

extern char** environ;

namespace ik {
namespace {

// The promise is 50 ms for the game as shipped. Sanitizer builds run the writer several times slower, so they
// are given more time; they are here to find memory and threading faults, not to time anything.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::chrono::milliseconds kGrace{250};
#else
constexpr std::chrono::milliseconds kGrace{50};
#endif

// Starts the writer process on `folder`, waits for the end of its burst, lets kGrace pass and kills it with
// SIGKILL. Returns false with a message when the process did not get that far.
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
    if (line != "burst-done\n") {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return ::testing::AssertionFailure() << "the writer process stopped before its burst ended";
    }
    std::this_thread::sleep_for(kGrace);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        return ::testing::AssertionFailure() << "the writer process ended on its own (status " << status << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(PrefsCrashTest, ValuesSetFiftyMillisecondsBeforeAKillAreOnDisk) {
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
        // Clear the burst so that the next round proves itself again.
        prefs->DeleteAll();
    }
}

}  // namespace
}  // namespace ik
