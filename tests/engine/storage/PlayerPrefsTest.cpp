/*
 * Tests the PlayerPrefs store on real folders: what it reads back within a run and after
 * reopening, and what it does with files it cannot use. Many tests prepare the database's place,
 * open the store and then check its state, its log lines and the files left in the folder. A store
 * must be released before the folder is opened again, because a path that is already open yields
 * the same object, and the test would see its memory instead of the file. The failing-disk test
 * runs on MemoryVfs instead.
 */
#include "engine/storage/PlayerPrefs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "tests/engine/storage/MemoryVfs.h"
#include "tests/engine/storage/StorageTestFolder.h"

namespace ik {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::StorageTestFolder;
using test::WriteFileBytes;

// Gives each test a folder of its own and collects the store's log lines in _log. The log callback
// holds a pointer to the fixture, so a store opened here must not outlive the test.
class PlayerPrefsTest : public ::testing::Test {
protected:
    std::shared_ptr<PlayerPrefs> Open() {
        PlayerPrefs::Options options;
        options.log = [this](std::string_view line) { _log.emplace_back(line); };
        return PlayerPrefs::Open(_folder.Path(), options);
    }

    fs::path DatabaseFile() const { return _folder.Path() / "prefs.sqlite3"; }

    // Database files moved aside (their -wal and -shm companions left out).
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(_folder.Path())) {
            std::string name = entry.path().filename().string();
            bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            // Matches names such as prefs.sqlite3.damaged- with any ending. Journals set aside
            // under a .stray- name are not counted.
            if (name.find(".damaged-") != std::string::npos && !companion) moved.push_back(entry.path());
        }
        // A directory is listed in no particular order; sorting makes the result repeatable.
        std::sort(moved.begin(), moved.end());
        return moved;
    }

    bool Logged(std::string_view text) const {
        for (const auto& line : _log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Runs SQL on a file with a connection of its own (to build foreign or damaged files).
    static void RunSql(const fs::path& file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    StorageTestFolder _folder;
    std::vector<std::string> _log;
};

TEST_F(PlayerPrefsTest, ANewFolderGetsAnEmptyDatabase) {
    auto prefs = Open();
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::Created);
    EXPECT_TRUE(prefs->IsPersistent());
    // The store reports its path with links and dots resolved, so the expected path is brought to
    // the same form.
    EXPECT_EQ(prefs->DatabasePath(), fs::weakly_canonical(DatabaseFile()));
    EXPECT_TRUE(fs::exists(DatabaseFile()));
    EXPECT_TRUE(prefs->Entries().empty());
    // A missing database is the normal first start and must not be reported.
    EXPECT_TRUE(_log.empty());
}

TEST_F(PlayerPrefsTest, ReadsSeeEveryChangeAtOnce) {
    auto prefs = Open();
    EXPECT_EQ(prefs->GetString("a", "fallback"), "fallback");
    EXPECT_FALSE(prefs->Find("a").has_value());
    prefs->SetString("a", "1");
    prefs->SetString("b", "");
    EXPECT_EQ(prefs->GetString("a", "fallback"), "1");
    // An empty value is still a value: the fallback is only for keys that are missing.
    EXPECT_EQ(prefs->GetString("b", "fallback"), "");
    EXPECT_TRUE(prefs->HasKey("b"));
    prefs->SetString("a", "2");
    EXPECT_EQ(prefs->Find("a"), "2");
    prefs->DeleteKey("a");
    EXPECT_FALSE(prefs->HasKey("a"));
    prefs->DeleteKey("never there");
    prefs->SetString("c", "3");
    // Compared as a vector, so the order of the entries counts as well as their contents.
    EXPECT_EQ(prefs->Entries(), (std::vector<std::pair<std::string, std::string>>{{"b", ""}, {"c", "3"}}));
    prefs->DeleteAll();
    EXPECT_TRUE(prefs->Entries().empty());
}

TEST_F(PlayerPrefsTest, TheNextRunSeesWhatThisRunLeft) {
    // A long mixed run of changes, checked against a plain map, with transactions and checkpoints at the
    // usual sizes and at sizes small enough that the run spans many of each.
    struct Sizes {
        size_t changesPerTransaction;
        int checkpointPages;
    };
    for (Sizes sizes : {Sizes{256, 1000}, Sizes{16, 1000}, Sizes{64, 2}}) {
        SCOPED_TRACE(fmt::format("{} changes a transaction, checkpoint at {} pages", sizes.changesPerTransaction,
                                 sizes.checkpointPages));
        std::map<std::string, std::string> model;
        // The fixed seed gives the same changes for each pair of sizes and in each run, so a
        // failure can be repeated.
        std::mt19937 random(7);
        {
            PlayerPrefs::Options options;
            options.changesPerTransaction = sizes.changesPerTransaction;
            options.checkpointPages = sizes.checkpointPages;
            auto prefs = PlayerPrefs::Open(_folder.Path(), options);
            // The three passes share one folder, so what the last one left must go before the
            // model starts out empty.
            prefs->DeleteAll();
            for (int step = 0; step < 5000; ++step) {
                // With only 40 keys for 5000 steps, the same keys are set, overwritten and deleted
                // again and again.
                std::string key = fmt::format("key{}", random() % 40);
                // Rolls 0 to 79 set a value, 80 to 98 delete a key and 99 deletes everything, so a
                // run clears the store about 50 times.
                unsigned roll = random() % 100;
                if (roll < 80) {
                    std::string value = std::to_string(random());
                    prefs->SetString(key, value);
                    model[key] = value;
                } else if (roll < 99) {
                    prefs->DeleteKey(key);
                    model.erase(key);
                } else {
                    prefs->DeleteAll();
                    model.clear();
                }
                // Now and then the game pauses, and the writer catches up and may checkpoint.
                if (step % 500 == 0) prefs->Save();
            }
            prefs->Save();
        }
        // The first store is gone by now, so these entries come from the file and not from its
        // memory copy.
        auto reopened = Open();
        EXPECT_EQ(reopened->State(), PlayerPrefs::OpenState::Loaded);
        auto entries = reopened->Entries();
        // Turned into a map to compare contents without regard to order.
        std::map<std::string, std::string> found(entries.begin(), entries.end());
        EXPECT_EQ(found, model);
    }
}

TEST_F(PlayerPrefsTest, ClosingCommitsWhatIsQueued) {
    {
        auto prefs = Open();
        // There is deliberately no Save here: closing the store alone has to write the queue.
        for (int i = 0; i < 1000; ++i) prefs->SetString(fmt::format("k{}", i), std::to_string(i * i));
    }
    auto reopened = Open();
    ASSERT_EQ(reopened->Entries().size(), 1000u);
    EXPECT_EQ(reopened->GetString("k999"), "998001");
}

TEST_F(PlayerPrefsTest, KeysAndValuesKeepEveryByte) {
    // The length is given because the literal would otherwise end at the zero byte. The key is 8
    // bytes long, and code that treats it as a C string would store "with".
    const std::string key("with\0nul", 8);
    const std::string value = "line\nbreak \xC3\xBC and 'quotes' \"too\"";
    {
        auto prefs = Open();
        prefs->SetString(key, value);
        prefs->SetString("", "empty key");
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->Find(key), value);
    EXPECT_EQ(reopened->Find(""), "empty key");
}

TEST_F(PlayerPrefsTest, TheDatabaseIsInWalModeAndMarkedAsOurs) {
    { Open()->SetString("a", "1"); }
    sqlite3* db = nullptr;
    // The store opened above is already closed, since its temporary pointer ends with that
    // statement. This separate connection therefore shows what the file itself holds.
    ASSERT_EQ(sqlite3_open_v2(DatabaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns the first column of the first row. A query that fails gives an empty string, which
    // then shows up as a mismatch in the checks below.
    auto text = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    };
    // SQLite records WAL mode in the file, so a fresh connection sees it without setting it.
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(text("PRAGMA application_id"), std::to_string(PrefsDatabase::kApplicationId));
    EXPECT_EQ(text("SELECT value FROM prefs WHERE key = 'a'"), "1");
    sqlite3_close(db);
}

TEST_F(PlayerPrefsTest, OneStorePerFileInAProcess) {
    auto first = Open();
    // Another spelling of the same folder, so the store has to compare resolved paths. Two stores
    // on one file would each have a memory copy that misses the other's changes.
    auto second = PlayerPrefs::Open(_folder.Path() / "." / "");
    EXPECT_EQ(first.get(), second.get());
    first->SetString("shared", "yes");
    EXPECT_EQ(second->GetString("shared"), "yes");
}

TEST_F(PlayerPrefsTest, AFileHeldByAnotherConnectionIsLeftAlone) {
    { Open()->SetString("a", "1"); }
    std::string before = ReadFileBytes(DatabaseFile());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write, so the file is
    // held before the store tries it.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    auto prefs = Open();
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::MemoryOnly);
    EXPECT_TRUE(Logged("in use by another process")) << (_log.empty() ? "" : _log.front());
    // In this state the store still takes and returns values for the run, but they must not reach
    // the file held by the other connection.
    prefs->SetString("b", "2");
    prefs->Save();
    EXPECT_EQ(prefs->GetString("b"), "2");
    // Released so that the last Open below makes a new store instead of returning this one.
    prefs.reset();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(MovedAside().empty());
    // A file in use is not a damaged one: it must be neither moved nor changed, and it opens
    // normally once the other connection has gone.
    EXPECT_EQ(ReadFileBytes(DatabaseFile()), before);
    EXPECT_EQ(Open()->GetString("a"), "1");
}

// Ways a file at the database's place can be unusable; each is moved aside unchanged and the store starts
// from defaults.
struct Damage {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Puts the unusable file at the given path, closing its own connections before it returns.
    void (*make)(const fs::path& file);
    // Text that the store's one log line must contain, which shows that the file was refused for
    // the intended cause.
    const char* reason;
};

void MakeGarbage(const fs::path& file) { WriteFileBytes(file, "these are not the bytes of any database\n"); }

// A sound SQLite file with no application id set; only its tables show that it is not the store's.
void MakeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

// The table has the name the store uses, so the application id has to decide. 1234 is 0x4d2, which
// is the form the expected log text has.
void MakeOtherApplicationsDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA application_id=1234; CREATE TABLE prefs(key TEXT, value TEXT);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

// Starts from a file the store wrote itself, so that the layout version is the only thing wrong
// with it.
void MakeNewerLayout(const fs::path& file) {
    { PlayerPrefs::Open(file.parent_path())->SetString("a", "1"); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version=9;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void MakeCorruptPages(const fs::path& file) {
    {
        auto prefs = PlayerPrefs::Open(file.parent_path());
        // 2000 values of 100 bytes take over 200000 bytes, so the middle of the file lies far from
        // the header page.
        for (int i = 0; i < 2000; ++i) prefs->SetString(fmt::format("key{}", i), std::string(100, 'v'));
    }
    // The 3000 bytes overwritten next are less than a page and touch two at most. The header stays
    // intact, so the file still opens as a database and the damage has to be found by the
    // integrity check.
    std::string bytes = ReadFileBytes(file);
    // Pages are 4096 bytes; scribble over the middle of the file, past the header page.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFileBytes(file, bytes);
}

void MakeTruncated(const fs::path& file) {
    {
        auto prefs = PlayerPrefs::Open(file.parent_path());
        for (int i = 0; i < 2000; ++i) prefs->SetString(fmt::format("key{}", i), std::string(100, 'v'));
    }
    // The first page survives and still describes a database three times as long, so SQLite finds
    // pages missing.
    fs::resize_file(file, fs::file_size(file) / 3);
}

class PlayerPrefsDamageTest : public PlayerPrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PlayerPrefsDamageTest, IsMovedAsideUnchangedAndTheGameStartsFromDefaults) {
    GetParam().make(DatabaseFile());
    // Taken before the store sees the file, to prove later that moving it changed nothing.
    std::string damaged = ReadFileBytes(DatabaseFile());
    ASSERT_FALSE(damaged.empty());

    auto prefs = Open();
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::Recovered);
    EXPECT_TRUE(prefs->Entries().empty());
    std::vector<fs::path> moved = MovedAside();
    // An assertion that stops the test, since moved[0] is read next.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFileBytes(moved[0]), damaged);
    // A single line must tell the whole story: the cause, where the file went and that the game
    // starts from defaults.
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].find(GetParam().reason), std::string::npos) << _log[0];
    EXPECT_NE(_log[0].find("moved it aside to " + moved[0].string()), std::string::npos) << _log[0];
    EXPECT_NE(_log[0].find("starting from defaults"), std::string::npos) << _log[0];

    prefs->SetString("after", "recovery");
    // Without this, the next Open would return the same store, still in the Recovered state.
    prefs.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->State(), PlayerPrefs::OpenState::Loaded);
    EXPECT_EQ(reopened->GetString("after"), "recovery");
    // Checked again after the new database was written and reopened, as neither may touch the file
    // set aside.
    EXPECT_EQ(ReadFileBytes(moved[0]), damaged);
}

// The application id and the layout version remain those the store wrote; only the extra column
// gives the table away.
void MakeTableOfAnotherShape(const fs::path& file) {
    { PlayerPrefs::Open(file.parent_path())->SetString("a", "1"); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, value TEXT, changed INTEGER);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, PlayerPrefsDamageTest,
    ::testing::Values(Damage{"Garbage", MakeGarbage, "file is not a database"},
                      Damage{"ForeignTables", MakeForeignDatabase, "a database of another program"},
                      Damage{"ForeignApplicationId", MakeOtherApplicationsDatabase, "application id 0x000004d2"},
                      Damage{"NewerLayout", MakeNewerLayout, "an unknown layout version 9"},
                      Damage{"CorruptPages", MakeCorruptPages, "damaged, the integrity check reports"},
                      Damage{"Truncated", MakeTruncated, "malformed"},
                      Damage{"TableOfAnotherShape", MakeTableOfAnotherShape, "its prefs table has another shape"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rounds follow each other at once, so names built from the time alone could collide. A
// collision would lose one of the contents or leave fewer than three files.
TEST_F(PlayerPrefsTest, MovingAsideNeverReplacesAnEarlierDamagedFile) {
    std::vector<std::string> contents = {"first damaged file", "second damaged file", "third damaged file"};
    for (const std::string& content : contents) {
        // Takes the place of the new database that the previous round's recovery created. That
        // store is closed by then, as its pointer was a temporary.
        WriteFileBytes(DatabaseFile(), content);
        EXPECT_EQ(Open()->State(), PlayerPrefs::OpenState::Recovered);
    }
    std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), contents.size());
    std::vector<std::string> found;
    for (const fs::path& file : moved) found.push_back(ReadFileBytes(file));
    // Files sorted by name need not be in the order they were written, so both lists are sorted by
    // content.
    std::sort(found.begin(), found.end());
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(found, contents);
}

TEST_F(PlayerPrefsTest, ALeftoverWalMovesWithItsDatabase) {
    MakeForeignDatabase(DatabaseFile());
    // A log left behind at the old name would lie beside the new database, where SQLite looks for
    // that database's own log.
    WriteFileBytes(fs::path(DatabaseFile().string() + "-wal"), "leftover log");
    auto prefs = Open();
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::Recovered);
    std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFileBytes(fs::path(moved[0].string() + "-wal")), "leftover log");
    // The open store may have a log of its own at this name, so the file may exist; it just must
    // not be the old one.
    EXPECT_FALSE(fs::exists(fs::path(DatabaseFile().string() + "-wal")) &&
                 ReadFileBytes(fs::path(DatabaseFile().string() + "-wal")) == "leftover log");
}

TEST_F(PlayerPrefsTest, WithoutAUsableFolderValuesLiveInMemory) {
    // An ordinary file stands where a parent folder is needed, so the folder cannot be created,
    // not even by root.
    WriteFileBytes(_folder.Path() / "plain-file", "x");
    PlayerPrefs::Options options;
    options.log = [this](std::string_view line) { _log.emplace_back(line); };
    auto prefs = PlayerPrefs::Open(_folder.Path() / "plain-file" / "sub", options);
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::MemoryOnly);
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_TRUE(Logged("kept in memory only"));
    prefs->SetString("a", "1");
    prefs->Save();
    EXPECT_EQ(prefs->GetString("a"), "1");
}

TEST_F(PlayerPrefsTest, AnUnreadableFileIsNotMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    { Open()->SetString("a", "1"); }
    // A file that cannot be read gives no proof of damage, so the store has to leave it where it
    // is and keep its values in memory.
    fs::permissions(DatabaseFile(), fs::perms::none);
    auto prefs = Open();
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::MemoryOnly);
    EXPECT_TRUE(MovedAside().empty());
    fs::permissions(DatabaseFile(), fs::perms::owner_read | fs::perms::owner_write);
}

// Links at the database's place or a companion's are never followed: the link itself is moved aside inside
// the folder, and what it points at stays as it was, where it was.
TEST_F(PlayerPrefsTest, ALinkIsMovedAsideAndWhatItPointsAtIsLeftAlone) {
    // A second folder for the link's target, to show that neither a moved file nor a new database
    // ends up there.
    StorageTestFolder outside;
    const fs::path target = outside.Path() / "precious.txt";
    for (const char* link : {"prefs.sqlite3", "prefs.sqlite3-wal"}) {
        SCOPED_TRACE(link);
        { Open()->SetString("kept", "1"); }
        WriteFileBytes(target, "not the store's to touch");
        // The log file is normally gone once the store has closed; remove does not mind a missing
        // file, so the same line serves both names.
        fs::remove(_folder.Path() / link);
        fs::create_symlink(target, _folder.Path() / link);
        // Otherwise the message from the first pass would satisfy the check in the second.
        _log.clear();
        auto prefs = Open();
        EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::Recovered);
        prefs->SetString("after", "recovery");
        EXPECT_TRUE(prefs->Save());
        prefs.reset();
        EXPECT_EQ(ReadFileBytes(target), "not the store's to touch");
        std::vector<fs::path> inOutside;
        for (const auto& entry : fs::directory_iterator(outside.Path())) inOutside.push_back(entry.path());
        // The target must be alone in its folder: following the link could have created a
        // database, a log or a renamed file beside it.
        EXPECT_EQ(inOutside, std::vector<fs::path>{target});
        EXPECT_FALSE(fs::is_symlink(DatabaseFile()));
        // Expected for both links: when only the log's place holds a link, the database is moved
        // aside as well.
        EXPECT_TRUE(Logged("moved it aside to " + _folder.Path().string() + "/prefs.sqlite3.damaged-"));
        EXPECT_EQ(Open()->GetString("after"), "recovery");
        // Empties the folder so that the next link starts again from a newly created store.
        for (const auto& entry : fs::directory_iterator(_folder.Path())) fs::remove(entry.path());
    }
}

// A rollback journal left beside the database would keep every connection read-only: it is moved aside (kept,
// not played back) and the store opens with its entries.
TEST_F(PlayerPrefsTest, AStrayJournalIsMovedAsideAndTheStoreOpens) {
    { Open()->SetString("money", "120"); }
    const fs::path journal(DatabaseFile().string() + "-journal");
    std::string bytes(3000, '\0');
    // A repeating pattern that starts with 7 and 138, which is not a journal's header, and which
    // can be compared byte for byte later.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    WriteFileBytes(journal, bytes);

    auto prefs = Open();
    // Loaded, not Recovered: the database itself was sound and keeps its entries.
    EXPECT_EQ(prefs->State(), PlayerPrefs::OpenState::Loaded);
    EXPECT_EQ(prefs->GetString("money"), "120");
    EXPECT_TRUE(Logged("stray rollback journal")) << (_log.empty() ? "" : _log.front());
    prefs->SetString("money", "130");
    EXPECT_TRUE(prefs->Save());
    prefs.reset();
    EXPECT_FALSE(fs::exists(journal));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(_folder.Path())) {
        // The journal gets a .stray- name of its own, so MovedAside would not find it.
        if (entry.path().filename().string().starts_with("prefs.sqlite3-journal.stray-")) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0]), bytes);
    EXPECT_EQ(Open()->GetString("money"), "130");
}

// A file that cannot be written is moved aside and its entries carried into a new database. Run in a child
// process without privileges, for permissions do not hold back root.
TEST_F(PlayerPrefsTest, AReadOnlyFileIsMovedAsideAndItsEntriesCarriedOver) {
    { Open()->SetString("money", "120"); }
    const std::string before = ReadFileBytes(DatabaseFile());
    // Moving a file and creating a new one need write access to the folder, not to the file. The
    // child may run under another user id, so the folder is opened to everyone while the file
    // stays read-only.
    fs::permissions(_folder.Path(), fs::perms::all);
    fs::permissions(DatabaseFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, since a failed expectation would be recorded only
    // in its own copy of the test. It leaves with _exit on every path, so that it runs neither the
    // fixture's cleanup, which the parent still needs to do itself, nor the rest of the tests.
    if (child == 0) {
        // Sets the real, effective and saved ids together, so the child cannot get root back. When
        // the tests do not run as root, there is nothing to give up.
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(10);
        std::vector<std::string> log;
        PlayerPrefs::Options options;
        options.log = [&](std::string_view line) { log.emplace_back(line); };
        auto prefs = PlayerPrefs::Open(_folder.Path(), options);
        if (prefs->State() != PlayerPrefs::OpenState::Recovered) _exit(11);
        if (prefs->GetString("money") != "120") _exit(12);
        // One line must name both the cause and the number of entries carried over, here the
        // single "money".
        if (log.size() != 1 || log[0].find("the file is read-only") == std::string::npos ||
            log[0].find("carried its 1 entries into a new database") == std::string::npos)
            _exit(13);
        prefs->SetString("iron", "5");
        if (!prefs->Save()) _exit(14);
        // Released so that the next Open reads the new database, which has to load as an ordinary
        // one with old and new entries.
        prefs.reset();
        auto again = PlayerPrefs::Open(_folder.Path(), options);
        if (again->State() != PlayerPrefs::OpenState::Loaded) _exit(15);
        if (again->GetString("money") != "120" || again->GetString("iron") != "5") _exit(16);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's check that failed (see the test's code)";
    std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFileBytes(moved[0]), before);
}

// On a full disk a change stays queued: Save says it failed, the writer keeps trying, and once there is room
// again the change is written without being made again.
TEST_F(PlayerPrefsTest, AFailedCommitIsReportedKeptAndRetriedUntilItIsWritten) {
    // Declared before the stores that use it, so it is destroyed after them and stays registered
    // while they are open.
    test::MemoryVfs vfs("ironkeep-full-disk");
    PlayerPrefs::Options options;
    options.log = [this](std::string_view line) { _log.emplace_back(line); };
    options.vfs = vfs.name();
    // Waits of a few milliseconds let the writer retry several times without slowing the test.
    options.retryFirst = std::chrono::milliseconds(1);
    options.retryMax = std::chrono::milliseconds(4);
    {
        auto prefs = PlayerPrefs::Open(_folder.Path(), options);
        ASSERT_EQ(prefs->State(), PlayerPrefs::OpenState::Created);
        prefs->SetString("money", "10");
        EXPECT_TRUE(prefs->Save());
        EXPECT_FALSE(prefs->SaveFailing());

        vfs.SetDiskFull(true);
        prefs->SetString("money", "20");
        prefs->SetString("iron", "3");
        // Save has to come back with a failure while the disk is full, not wait until there is
        // room.
        EXPECT_FALSE(prefs->Save());
        EXPECT_TRUE(prefs->SaveFailing());
        EXPECT_TRUE(prefs->HasUnwrittenChanges());
        EXPECT_TRUE(Logged("cannot commit 2 changes")) << (_log.empty() ? "" : _log.back());
        EXPECT_TRUE(Logged("keeping them and trying again"));
        // The same value again: the memory copy already holds it, and the queued change is still the writer's.
        prefs->SetString("money", "20");
        // Setting an equal value must not hide the failure: the store's memory already holds 20,
        // but the file does not.
        EXPECT_FALSE(prefs->Save());

        vfs.SetDiskFull(false);
        // Nothing was set since the disk got room, so this succeeds only if the queued changes
        // were kept and are now written.
        EXPECT_TRUE(prefs->Save());
        EXPECT_FALSE(prefs->SaveFailing());
        EXPECT_FALSE(prefs->HasUnwrittenChanges());
        EXPECT_TRUE(Logged("succeed again"));
    }
    // The same options are needed, as the database exists only in the memory of this layer and not
    // in the real folder.
    auto reopened = PlayerPrefs::Open(_folder.Path(), options);
    EXPECT_EQ(reopened->GetString("money"), "20");
    EXPECT_EQ(reopened->GetString("iron"), "3");
}

TEST_F(PlayerPrefsTest, TheDefaultStoreIsReplaceable) {
    auto mine = Open();
    // The store that was the default is kept so that it can be put back at the end.
    auto previous = PlayerPrefs::SetDefault(mine);
    EXPECT_EQ(&PlayerPrefs::Default(), mine.get());
    PlayerPrefs::Default().SetString("through default", "1");
    PlayerPrefs::SaveDefault();
    EXPECT_EQ(mine->GetString("through default"), "1");
    // Puts the earlier default back and gets this test's store in return. Left in place, it would
    // outlive the fixture that its log callback points to.
    EXPECT_EQ(PlayerPrefs::SetDefault(std::move(previous)), mine);
}

}  // namespace
}  // namespace ik
