/*
 * Stores string pairs in one SQLite file: it judges whether a file may be used, moves an unusable
 * one aside, loads the rows into a map and writes batches of changes as transactions. Inspect and
 * ReadEntries work on short-lived read-only connections, while Open sets up the lasting one in _db
 * with the prepared statements that Commit reuses. Commit and Checkpoint therefore refuse to work
 * while _db is null. A hook set by Open records the WAL size in _walPages at each commit, and a
 * successful Checkpoint sets it back to zero. Close releases everything Open acquired, and Open's
 * own failure paths go through it.
 */
#include "engine/storage/PrefsDatabase.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace ik {
namespace {

namespace fs = std::filesystem;

// The companions SQLite keeps beside a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kSideSuffixes = {"-wal", "-shm", "-journal"};

// Extended result codes carry the primary code in their low byte, so the mask folds them together:
// SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT. Anything else, such as a busy
// file or an I/O error, says nothing against the contents and becomes Unavailable.
PrefsDatabase::Verdict VerdictOf(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return PrefsDatabase::Verdict::Damaged;
        default:
            return PrefsDatabase::Verdict::Unavailable;
    }
}

// Must run before the connection is closed or used for another call, because sqlite3_errmsg tells
// of the latest one. Without a connection the general text for the code is used.
std::string Describe(sqlite3* db, int code) {
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || (code & 0xff) == SQLITE_BUSY) {
        return "in use by another process";
    }
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return fmt::format("{} (SQLite code {})", message ? message : sqlite3_errstr(code), code);
}

// A connection that closes itself; used for the read-only look before the real open.
struct Connection {
    sqlite3* db = nullptr;
    // SQLite usually hands out a connection even when opening fails, so it has to be closed in
    // that case too; closing null does nothing.
    ~Connection() { sqlite3_close_v2(db); }
};

// Declared after a Connection in the same scope, it is destroyed first, so the query ends before
// its connection closes.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs a query whose first column of the first row is wanted as text; `found` is false when it gives no row.
int QueryText(sqlite3* db, const char* sql, std::string& out, bool* found = nullptr) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.stmt);
    if (found) *found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        // The length is asked for after the text, since it then counts the bytes of that text
        // form. Taking it explicitly keeps zero bytes inside a value; a NULL column gives an empty
        // string.
        out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A query without rows counts as success and leaves `out` as it was, so callers give it a starting
// value.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(s.stmt, 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

PrefsDatabase::Status Fail(PrefsDatabase::Verdict verdict, std::string reason) { return {verdict, std::move(reason)}; }

// Looks at the entry itself, so a link whose target is gone still counts as existing and its name
// as taken.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Renames without ever replacing `to`: the kernel refuses when it exists. Filesystems without that option get
// a check followed by a plain rename.
bool RenameNoReplace(const fs::path& from, const fs::path& to, std::string& error) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Saved at once, because later calls may overwrite errno.
    int err = errno;
    // These codes mean that the call or its flag is not supported here. Others, such as EEXIST or
    // EACCES, are real refusals and go straight to the error text.
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        if (Exists(to)) {
            err = EEXIST;
        } else if (std::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        } else {
            err = errno;
        }
    }
    error = fmt::format("cannot rename {} to {}: {}", from.string(), to.string(), std::strerror(err));
    return false;
}

// The local time as yyyymmdd-hhmmss, for the names of files moved aside.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // 3 February 2025, 04:05:06 becomes 20250203-040506, so names sort by time.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

}  // namespace

PrefsDatabase::~PrefsDatabase() { Close(); }

// The checks run from the file's type through its ids and table shape to its contents, and the
// first that fails decides the verdict. Damaged covers foreign files as well as corrupt ones;
// Unavailable means that the file could not be judged.
PrefsDatabase::Status PrefsDatabase::Inspect(const fs::path& path) {
    std::error_code ec;
    // The link itself, never what it points at: a link could lead the store to write or move a file anywhere.
    fs::file_status status = fs::symlink_status(path, ec);
    // Tested before `ec`, because a missing file may set the error code as well.
    if (status.type() == fs::file_type::not_found) return {Verdict::Missing, {}};
    if (ec) return Fail(Verdict::Unavailable, fmt::format("cannot look at the file: {}", ec.message()));
    if (fs::is_symlink(status)) return Fail(Verdict::Damaged, "a symbolic link (the store never follows links)");
    if (!fs::is_regular_file(status)) return Fail(Verdict::Damaged, "not a regular file");
    // SQLite finds these files by name beside the database, so each must be a regular file or
    // absent.
    for (std::string_view suffix : kSideSuffixes) {
        fs::file_status side = fs::symlink_status(fs::path(path.string() + std::string(suffix)), ec);
        if (side.type() == fs::file_type::not_found) continue;
        if (fs::is_symlink(side) || !fs::is_regular_file(side)) {
            return Fail(Verdict::Damaged, fmt::format("its companion file {}{} is not a regular file (a link?)",
                                                      path.filename().string(), suffix));
        }
    }

    Connection c;
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) return Fail(VerdictOf(rc), Describe(c.db, rc));
    sqlite3_extended_result_codes(c.db, 1);
    // Waits up to 200 ms for another connection's lock before reporting the file as busy.
    sqlite3_busy_timeout(c.db, 200);

    int64_t applicationId = 0;
    // SQLite opens lazily: this is the first real read, so a file that is no database is usually
    // found out here and not at the open above.
    if ((rc = QueryInt(c.db, "PRAGMA application_id", applicationId)) != SQLITE_OK) {
        return Fail(VerdictOf(rc), Describe(c.db, rc));
    }
    int64_t version = 0;
    if ((rc = QueryInt(c.db, "PRAGMA user_version", version)) != SQLITE_OK) {
        return Fail(VerdictOf(rc), Describe(c.db, rc));
    }
    if (applicationId == 0) {
        // An empty file, or one whose making stopped before the first commit, is ours to fill; a database with
        // tables but without our id belongs to some other program.
        int64_t objects = 0;
        if ((rc = QueryInt(c.db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) {
            return Fail(VerdictOf(rc), Describe(c.db, rc));
        }
        if (objects != 0 || version != 0) {
            return Fail(Verdict::Damaged, "a database of another program (no ironkeep application id)");
        }
        // There is no table to check yet; Open sees the same zero id and creates it.
        return {Verdict::Usable, {}};
    }
    if (applicationId != kApplicationId) {
        // The id is a signed 32-bit number, so the cast prints a negative one as its eight hex
        // digits: -1 becomes 0xffffffff.
        return Fail(Verdict::Damaged, fmt::format("a database of another program (application id {:#010x})",
                                                  static_cast<uint32_t>(applicationId)));
    }
    if (version != kLayoutVersion) {
        return Fail(Verdict::Damaged, fmt::format("an unknown layout version {}", version));
    }
    {
        // The statement is never stepped. Preparing it is enough, since SQLite resolves the table
        // and column names at that point.
        Statement s;
        rc = sqlite3_prepare_v2(c.db, "SELECT key, value FROM prefs LIMIT 0", -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A missing table or column is reported as plain SQLITE_ERROR, which VerdictOf would
            // call Unavailable; here it means a wrong layout.
            return Fail(rc == SQLITE_ERROR ? Verdict::Damaged : VerdictOf(rc),
                        fmt::format("no usable prefs table: {}", Describe(c.db, rc)));
        }
    }
    // The table must be the one the store makes: writes rely on its key being the primary key, and a table of
    // another shape would take none of them.
    {
        std::string shape;
        rc = QueryText(c.db,
                       "SELECT group_concat(name || ':' || lower(type) || ':' || \"notnull\" || ':' || pk, ',') "
                       "FROM (SELECT * FROM pragma_table_info('prefs') ORDER BY cid)",
                       shape);
        if (rc != SQLITE_OK) return Fail(VerdictOf(rc), Describe(c.db, rc));
        // Each column reads name:type:notnull:pk in declared order, so `key TEXT PRIMARY KEY NOT
        // NULL` gives key:text:1:1 and `value TEXT NOT NULL` gives value:text:1:0. A change to the
        // CREATE TABLE in Open must be matched here, or the store would reject its own files.
        if (shape != "key:text:1:1,value:text:1:0") {
            return Fail(Verdict::Damaged,
                        fmt::format("its prefs table has another shape ({}) than this game's (key, value)", shape));
        }
    }
    std::string check;
    // Only the first row is read. That is enough, because a file without findings gives the single
    // row "ok".
    if ((rc = QueryText(c.db, "PRAGMA quick_check", check)) != SQLITE_OK) {
        return Fail(VerdictOf(rc), Describe(c.db, rc));
    }
    if (check != "ok") {
        // The report can run to many lines; the first few findings say enough for the log.
        for (char& ch : check) {
            if (ch == '\n') ch = ';';
        }
        if (check.size() > 160) check = check.substr(0, 160) + "...";
        return Fail(Verdict::Damaged, fmt::format("damaged, the integrity check reports: {}", check));
    }
    // The connection above is read-only and so never tests write permission; the system is asked
    // directly. Coming last, it lets damage be reported ahead of a missing permission.
    if (access(path.c_str(), W_OK) != 0) {
        return Fail(Verdict::ReadOnly, "the file is read-only (no permission to write it)");
    }
    return {Verdict::Usable, {}};
}

bool PrefsDatabase::ReadEntries(const fs::path& path, EntryMap& entries, std::string& error) {
    Connection c;
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    Statement s;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(c.db, "SELECT key, value FROM prefs", -1, &s.stmt, nullptr);
    entries.clear();
    // `rc` carries the outcome of the open, the prepare and each step. It is set back to SQLITE_OK
    // after a row to keep the loop going, so the loop ends with SQLITE_DONE after the last row or
    // with the first error.
    while (rc == SQLITE_OK && (rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        size_t keyLength = static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
        size_t valueLength = static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1));
        entries.insert_or_assign(std::string(key ? key : "", keyLength), std::string(value ? value : "", valueLength));
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) return true;
    error = Describe(c.db, rc);
    // Rows read before the failure are dropped, so the caller never gets a partial map.
    entries.clear();
    return false;
}

// An empty result means either that there was no journal or that it could not be moved. `error` is
// written only in the second case, so it should be empty on entry for the caller to tell them
// apart.
fs::path PrefsDatabase::MoveStrayJournal(const fs::path& path, std::string& error) {
    const fs::path journal(path.string() + "-journal");
    std::error_code ec;
    if (fs::symlink_status(journal, ec).type() == fs::file_type::not_found) return {};
    const std::string base = journal.filename().string() + ".stray-" + TimeStamp();
    // The first try uses the bare name, the next ones add -2, -3 and so on up to -999.
    for (int n = 1; n < 1000; ++n) {
        fs::path target = journal.parent_path() / (n > 1 ? fmt::format("{}-{}", base, n) : base);
        if (Exists(target)) continue;
        if (RenameNoReplace(journal, target, error)) return target;
        return {};
    }
    error = "no free name to move it to";
    return {};
}

fs::path PrefsDatabase::MoveAside(const fs::path& path, std::string& error) {
    const std::string stamp = TimeStamp();

    // A name is free only when its companion names are free too, because the side files will move
    // to them.
    auto taken = [](const fs::path& candidate) {
        if (Exists(candidate)) return true;
        for (std::string_view suffix : kSideSuffixes) {
            if (Exists(fs::path(candidate.string() + std::string(suffix)))) return true;
        }
        return false;
    };
    fs::path target;
    for (int n = 1; n < 1000; ++n) {
        std::string name = path.filename().string() + ".damaged-" + stamp;
        if (n > 1) name += fmt::format("-{}", n);
        target = path.parent_path() / name;
        if (!taken(target)) break;
        // Cleared so that running out of names leaves the target empty, which is what the check
        // after the loop looks for.
        target.clear();
    }
    if (target.empty()) {
        error = "no free name to move it to";
        return {};
    }
    // The main file goes first: when this rename is refused, nothing has moved yet.
    if (!RenameNoReplace(path, target, error)) return {};
    // The companions go under the new name so that the moved database still opens with its last commits.
    for (std::string_view suffix : kSideSuffixes) {
        fs::path from(path.string() + std::string(suffix));
        if (!Exists(from)) continue;
        if (!RenameNoReplace(from, fs::path(target.string() + std::string(suffix)), error)) {
            // A journal left beside a new database would be replayed into it: put the main file back instead.
            std::string ignored;
            // `error` keeps the reason the companion could not move; the result of moving back
            // does not overwrite it.
            RenameNoReplace(target, path, ignored);
            return {};
        }
    }
    return target;
}

// On success the connection stays open, the layout exists, `entries` holds all rows and the
// statements are ready. A null `vfs` selects SQLite's default file layer.
PrefsDatabase::Status PrefsDatabase::Open(const fs::path& path, EntryMap& entries, const char* vfs) {
    Close();
    int rc =
        sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, vfs);
    // The status is built before Close, since Describe needs the connection for its message.
    auto failed = [&](int code) {
        Status status{VerdictOf(code), Describe(_db, code)};
        Close();
        return status;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 200);
    // SQLite falls back to reading when the file cannot be opened for writing; every commit would then fail.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        Close();
        return {Verdict::ReadOnly, "the file is read-only (no permission to write it)"};
    }

    // The exclusive lock keeps every other connection, in this process or another, away from the file while
    // the store runs; it also keeps the WAL index in this process's memory.
    if ((rc = Exec(_db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return failed(rc);
    std::string mode;
    if ((rc = QueryText(_db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(rc);
    if (mode != "wal") {
        Status status{Verdict::Unavailable, fmt::format("cannot switch to WAL mode (journal mode is {})", mode)};
        Close();
        return status;
    }
    // In WAL mode the NORMAL level syncs at checkpoints only, never at a commit: once written a commit survives
    // the process being killed, and a power cut can lose the last commits but never damage the file. Every
    // sync runs here, on the writer's thread. Checkpoints are the writer's to schedule, not the commits': the
    // WAL hook replaces the automatic one.
    if ((rc = Exec(_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc);
    // The hook keeps `this`, so the object must stay at its address while the database is open.
    sqlite3_wal_hook(_db, &PrefsDatabase::OnWalCommit, this);
    // Takes the lock at once, so making the table, setting the ids and loading the rows form one
    // unit. If a step fails, closing the connection rolls it back, and a new file keeps its zero
    // id, which Inspect still accepts.
    if ((rc = Exec(_db, "BEGIN EXCLUSIVE")) != SQLITE_OK) return failed(rc);
    int64_t applicationId = 0;
    if ((rc = QueryInt(_db, "PRAGMA application_id", applicationId)) != SQLITE_OK) return failed(rc);
    if (applicationId == 0) {
        rc = Exec(_db,
                  "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                  "WITHOUT ROWID");
        if (rc != SQLITE_OK) return failed(rc);
        std::string pragmas =
            fmt::format("PRAGMA application_id={}; PRAGMA user_version={}", kApplicationId, kLayoutVersion);
        if ((rc = Exec(_db, pragmas.c_str())) != SQLITE_OK) return failed(rc);
    }
    {
        // The scope finalizes the SELECT before the COMMIT below.
        Statement s;
        if ((rc = sqlite3_prepare_v2(_db, "SELECT key, value FROM prefs", -1, &s.stmt, nullptr)) != SQLITE_OK) {
            return failed(rc);
        }
        entries.clear();
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
            size_t keyLength = static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
            size_t valueLength = static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1));
            entries.insert_or_assign(std::string(key ? key : "", keyLength),
                                     std::string(value ? value : "", valueLength));
        }
        if (rc != SQLITE_DONE) {
            entries.clear();
            return failed(rc);
        }
    }
    if ((rc = Exec(_db, "COMMIT")) != SQLITE_OK) return failed(rc);

    std::string error;
    // Comes after the table exists, because preparing resolves its name. The chain stops at the
    // first failure, so `error` names that one, and Close finalizes those already made.
    bool prepared = Prepare("BEGIN", &_begin, error) && Prepare("COMMIT", &_commit, error) &&
                    Prepare("ROLLBACK", &_rollback, error) &&
                    Prepare(
                        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                        &_upsert, error) &&
                    Prepare("DELETE FROM prefs WHERE key = ?1", &_delete, error) &&
                    Prepare("DELETE FROM prefs", &_deleteAll, error);
    if (!prepared) {
        Status status{Verdict::Unavailable, error};
        Close();
        return status;
    }
    return {Verdict::Usable, {}};
}

bool PrefsDatabase::Prepare(const char* sql, sqlite3_stmt** statement, std::string& error) {
    // The persistent flag tells SQLite that the statement will be kept and reused for long.
    int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc == SQLITE_OK) return true;
    error = Describe(_db, rc);
    return false;
}

bool PrefsDatabase::Run(sqlite3_stmt* statement, std::string& error) {
    int rc = sqlite3_step(statement);
    // Reset on failure too, so the statement can run again. Clearing the bindings then drops the
    // pointers to the caller's strings, which Commit binds without a copy.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    error = Describe(_db, rc);
    return false;
}

bool PrefsDatabase::Commit(std::span<const Change> changes, std::string& error) {
    std::vector<const Change*> pointers;
    pointers.reserve(changes.size());
    for (const Change& change : changes) pointers.push_back(&change);
    return Commit(std::span<const Change* const>(pointers), error);
}

// Applies all changes or none, in the order given. Order matters: a Set followed by DeleteAll
// leaves no entry, while DeleteAll followed by the Set leaves one.
bool PrefsDatabase::Commit(std::span<const Change* const> changes, std::string& error) {
    if (!_db) {
        error = "the database is not open";
        return false;
    }
    if (!Run(_begin, error)) return false;
    for (const Change* pointer : changes) {
        const Change& change = *pointer;
        bool ok = true;
        switch (change.kind) {
            case Change::Kind::Set:
                // SQLITE_STATIC makes SQLite use the bytes in place, so the change must stay alive
                // and unaltered until Run has cleared the bindings.
                sqlite3_bind_text(_upsert, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
                sqlite3_bind_text(_upsert, 2, change.value.data(), static_cast<int>(change.value.size()),
                                  SQLITE_STATIC);
                ok = Run(_upsert, error);
                break;
            // Deleting a key that has no row still succeeds.
            case Change::Kind::Delete:
                sqlite3_bind_text(_delete, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
                ok = Run(_delete, error);
                break;
            case Change::Kind::DeleteAll:
                ok = Run(_deleteAll, error);
                break;
        }
        if (!ok) {
            // Some errors, such as a full disk, can make SQLite roll back by itself. The ROLLBACK
            // then fails harmlessly, and its message must not replace the first one.
            std::string ignored;
            Run(_rollback, ignored);
            return false;
        }
    }
    if (Run(_commit, error)) return true;
    std::string ignored;
    // A failed COMMIT may leave the transaction open, for example when the file is busy.
    // Autocommit is off while one is open; left that way, the next BEGIN would fail.
    if (!sqlite3_get_autocommit(_db)) Run(_rollback, ignored);
    return false;
}

int PrefsDatabase::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    // `pages` is the total now in the WAL, so it replaces the old count and is not added to it.
    static_cast<PrefsDatabase*>(self)->_walPages = pages;
    // Any other code would be reported as an error of the commit, although the changes are already
    // written.
    return SQLITE_OK;
}

bool PrefsDatabase::Checkpoint(std::string& error) {
    if (!_db) {
        error = "the database is not open";
        return false;
    }
    // A passive checkpoint copies what it can without waiting for other readers or writers.
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) error = Describe(_db, rc);
    if (rc != SQLITE_OK) return false;
    // Holds until the next commit, when the hook reports the size anew.
    _walPages = 0;
    return true;
}

void PrefsDatabase::Close() {
    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive while any
    // remain, and with it the file lock. Finalizing null does nothing, so this also serves a
    // half-finished Open, and the nulled pointers make a second Close harmless.
    for (sqlite3_stmt** s : {&_begin, &_commit, &_rollback, &_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

}  // namespace ik
