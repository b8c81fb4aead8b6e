/*
 * Checks on a real file that commits first collect in the write-ahead log and reach the main
 * database file at a checkpoint, and that the changes within one commit take effect in list order.
 * Both tests write through one PrefsDatabase, then open the same file with a second one, whose
 * Open fills the entry map under test.
 */
#include "engine/storage/PrefsDatabase.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/storage/StorageTestFolder.h"

namespace ik {
namespace {

namespace fs = std::filesystem;
using Change = PrefsDatabase::Change;

// Keys run from key<from> to key<from + count - 1>, so calls with ranges that don't overlap add
// new entries and overwrite none.
std::vector<Change> Sets(int from, int count) {
    std::vector<Change> changes;
    for (int i = from; i < from + count; ++i) {
        changes.push_back(
            Change{Change::Kind::Set, fmt::format("key{}", i), std::string(200, 'v'), static_cast<uint64_t>(i + 1)});
    }
    return changes;
}

TEST(PrefsDatabaseTest, CommitsStayInTheWalUntilACheckpoint) {
    test::StorageTestFolder folder;
    fs::path file = folder.Path() / "prefs.sqlite3";
    PrefsDatabase db;
    PrefsDatabase::EntryMap entries;
    ASSERT_EQ(db.Open(file, entries).verdict, PrefsDatabase::Verdict::Usable);
    auto sizeBefore = fs::file_size(file);
    std::string error;
    // Far more than the thousand pages at which SQLite would checkpoint on its own.
    for (int round = 0; round < 150; ++round) ASSERT_TRUE(db.Commit(Sets(round * 100, 100), error)) << error;
    EXPECT_GT(db.WalPages(), 1000);
    EXPECT_EQ(fs::file_size(file), sizeBefore);

    ASSERT_TRUE(db.Checkpoint(error)) << error;
    EXPECT_EQ(db.WalPages(), 0);
    // 150 rounds of 100 distinct keys with 200-byte values give at least 15000 * 200 = 3,000,000
    // bytes that the checkpoint must move into the main file.
    EXPECT_GT(fs::file_size(file), sizeBefore + 15000u * 200u);
    db.Close();

    PrefsDatabase again;
    ASSERT_EQ(again.Open(file, entries).verdict, PrefsDatabase::Verdict::Usable);
    EXPECT_EQ(entries.size(), 15000u);
}

TEST(PrefsDatabaseTest, ChangesApplyInOrderWithinACommit) {
    test::StorageTestFolder folder;
    fs::path file = folder.Path() / "prefs.sqlite3";
    PrefsDatabase::EntryMap entries;
    {
        PrefsDatabase db;
        ASSERT_EQ(db.Open(file, entries).verdict, PrefsDatabase::Verdict::Usable);
        std::string error;
        // DeleteAll removes a and b but not the later c, whose second Set replaces 3 with 4; d is
        // set and deleted again, so only c = 4 remains.
        std::vector<Change> changes = {
            {Change::Kind::Set, "a", "1", 1},   {Change::Kind::Set, "b", "2", 2}, {Change::Kind::DeleteAll, "", "", 3},
            {Change::Kind::Set, "c", "3", 4},   {Change::Kind::Set, "c", "4", 5}, {Change::Kind::Set, "d", "5", 6},
            {Change::Kind::Delete, "d", "", 7},
        };
        ASSERT_TRUE(db.Commit(changes, error)) << error;
    }
    PrefsDatabase again;
    ASSERT_EQ(again.Open(file, entries).verdict, PrefsDatabase::Verdict::Usable);
    EXPECT_EQ(entries, (PrefsDatabase::EntryMap{{"c", "4"}}));
}

}  // namespace
}  // namespace ik
