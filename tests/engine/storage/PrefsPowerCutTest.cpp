// A power cut (a phone's battery dying) at any point of a burst of commits and checkpoints: the file layer keeps
// only what was synced, and the store must still open, pass the integrity check and hold the entries of some
// moment of the burst, no earlier than its last finished checkpoint.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/storage/PrefsDatabase.h"
#include "tests/engine/storage/MemoryVfs.h"

namespace ik {
namespace {

using Change = PrefsDatabase::Change;
using EntryMap = PrefsDatabase::EntryMap;

constexpr const char* kFile = "/power-cut/prefs.sqlite3";
constexpr int kCommits = 48;
constexpr int kCheckpointEvery = 16;

// The changes of commit `i` (from 0): a few keys rewritten with long values, so that commits span pages, and
// now and then a delete.
std::vector<Change> CommitNumber(int i) {
    std::vector<Change> changes;
    for (int k = 0; k < 3; ++k) {
        changes.push_back(Change{Change::Kind::Set, fmt::format("key{}", (i * 3 + k) % 11),
                                 fmt::format("{}:{}", i, std::string(700, static_cast<char>('a' + i % 26))), 0});
    }
    changes.push_back(Change{Change::Kind::Set, "commits", std::to_string(i + 1), 0});
    if (i % 5 == 4) changes.push_back(Change{Change::Kind::Delete, fmt::format("key{}", i % 11), {}, 0});
    return changes;
}

// The entries after each number of commits, 0 to kCommits.
std::vector<EntryMap> Moments() {
    std::vector<EntryMap> moments(1);
    for (int i = 0; i < kCommits; ++i) {
        EntryMap next = moments.back();
        for (const Change& c : CommitNumber(i)) {
            if (c.kind == Change::Kind::Set) next[c.key] = c.value;
            if (c.kind == Change::Kind::Delete) next.erase(c.key);
        }
        moments.push_back(std::move(next));
    }
    return moments;
}

// Runs the burst as the store's writer does (open, commits, checkpoints, close) until the power goes. Returns
// the number of commits that a finished checkpoint had made durable.
int RunBurst(test::MemoryVfs& vfs) {
    PrefsDatabase db;
    EntryMap entries;
    int durable = 0;
    if (db.Open(kFile, entries, vfs.name()).verdict != PrefsDatabase::Verdict::Usable) return durable;
    std::string error;
    for (int i = 0; i < kCommits && !vfs.powerCut(); ++i) {
        if (!db.Commit(CommitNumber(i), error)) break;
        if ((i + 1) % kCheckpointEvery == 0 && db.Checkpoint(error) && !vfs.powerCut()) durable = i + 1;
    }
    db.Close();
    return durable;
}

std::string IntegrityCheck(const char* vfs) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(kFile, &db, SQLITE_OPEN_READWRITE, vfs) != SQLITE_OK) {
        result = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

TEST(PrefsPowerCutTest, AfterACutAtAnyPointTheStoreHoldsAMomentOfTheBurst) {
    const std::vector<EntryMap> moments = Moments();
    int operations = 0;
    {
        test::MemoryVfs vfs("ironkeep-count");
        EXPECT_EQ(RunBurst(vfs), kCommits);
        operations = vfs.operations();
        // The whole burst, closed normally, is all there.
        PrefsDatabase db;
        EntryMap entries;
        ASSERT_EQ(db.Open(kFile, entries, vfs.name()).verdict, PrefsDatabase::Verdict::Usable);
        EXPECT_EQ(entries, moments.back());
    }
    ASSERT_GT(operations, kCommits);
    for (int cut = 1; cut <= operations; ++cut) {
        SCOPED_TRACE(fmt::format("power cut at operation {} of {}", cut, operations));
        test::MemoryVfs vfs(fmt::format("ironkeep-cut-{}", cut));
        vfs.CutPowerAt(cut);
        const int durable = RunBurst(vfs);
        ASSERT_TRUE(vfs.powerCut());
        vfs.RestorePower();

        ASSERT_EQ(IntegrityCheck(vfs.name()), "ok");
        PrefsDatabase db;
        EntryMap entries;
        PrefsDatabase::Status status = db.Open(kFile, entries, vfs.name());
        ASSERT_EQ(status.verdict, PrefsDatabase::Verdict::Usable) << status.reason;
        int moment = -1;
        for (int m = 0; m <= kCommits && moment < 0; ++m) {
            if (entries == moments[static_cast<size_t>(m)]) moment = m;
        }
        ASSERT_GE(moment, 0) << "the entries are no moment of the burst";
        EXPECT_GE(moment, durable) << "commits made durable by a checkpoint were lost";
        // And the store takes new commits again.
        std::string error;
        EXPECT_TRUE(db.Commit(CommitNumber(0), error)) << error;
    }
}

}  // namespace
}  // namespace ik
