#pragma once
// The single SQLite connection behind a preference store. It is opened, loaded and then handed to the store's
// writer thread, which is its only user from then on.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ik {

/// One database file of preferences: table `prefs(key, value)` in WAL mode, held under an exclusive lock.
class PrefsDatabase {
public:
    /// Hash that lets the entry map be searched with a string_view.
    struct KeyHash {
        using is_transparent = void;
        /// Hash of the key's bytes.
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    /// Every entry of the store, key to value.
    using EntryMap = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    /// One change waiting to be committed.
    struct Change {
        /// What the change does.
        enum class Kind : uint8_t { Set, Delete, DeleteAll };
        Kind kind = Kind::Set;  ///< set `key` to `value`, delete `key`, or delete every entry
        std::string key;        ///< the entry's key (unused by DeleteAll)
        std::string value;      ///< the new value (Set only)
        uint64_t sequence = 0;  ///< position in the order of changes, counted from 1
    };

    /// What was found when looking at a file, or why it cannot be used.
    enum class Verdict {
        Missing,      ///< no file yet: a new database will be made
        Usable,       ///< a preference database of this game (or an empty file)
        Damaged,      ///< not a database, corrupt, or another program's database: to be moved aside
        Unavailable,  ///< cannot be used right now (locked by another process, no permission, I/O error)
        ReadOnly,     ///< a database of this game that cannot be written: its entries are carried over
    };

    /// A verdict with its reason, worded for the log.
    struct Status {
        Verdict verdict = Verdict::Usable;  ///< what was found
        std::string reason;                 ///< why, when not Usable
    };

    /// The file's application id ("IkPf"): tells our databases from any other SQLite file.
    static constexpr int32_t kApplicationId = 0x496B5066;
    /// Layout version of the table.
    static constexpr int kLayoutVersion = 1;

    /// A database not yet open.
    PrefsDatabase() = default;
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;
    /// Closes the connection if open.
    ~PrefsDatabase();

    /// Looks at the file at `path` through a read-only connection, without changing it. A symbolic link, at the
    /// file's place or at a companion's, is never followed: it counts as damaged (and is moved aside itself).
    static Status Inspect(const std::filesystem::path& path);

    /// Reads every entry of a database of this game through a read-only connection (a file that cannot be
    /// written keeps its entries this way). False with `error` when it cannot.
    static bool ReadEntries(const std::filesystem::path& path, EntryMap& entries, std::string& error);

    /// A rollback journal beside the database: the store only ever writes a WAL, so a "-journal" left there is
    /// stray and would keep every connection read-only. It is renamed to "<name>-journal.stray-<time>[-n]"
    /// (kept, never played back). Returns the new path, or empty when there was none or (with `error` set) when
    /// it could not be moved.
    static std::filesystem::path MoveStrayJournal(const std::filesystem::path& path, std::string& error);

    /// Renames the file and its -wal, -shm and -journal companions to "<name>.damaged-<time>[-n]", never
    /// replacing an existing file. Returns the new path of the main file, or empty with `error` set.
    static std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error);

    /// Opens (creating when missing) the database, takes its lock and loads every entry into `entries`.
    /// `vfs` names the SQLite file layer to use (null: the default one; tests pass their own).
    Status Open(const std::filesystem::path& path, EntryMap& entries, const char* vfs = nullptr);

    /// Applies `changes` in order in one transaction; on failure rolls back and returns false with `error`.
    bool Commit(std::span<const Change> changes, std::string& error);
    /// The same for changes held elsewhere (the writer commits them where the game thread made them).
    bool Commit(std::span<const Change* const> changes, std::string& error);

    /// Copies the committed changes from the WAL into the database file, with the file syncs that make the
    /// copy safe against a power cut; the WAL then starts again from its beginning. False with `error`.
    bool Checkpoint(std::string& error);

    /// Pages the WAL holds since the last checkpoint.
    int WalPages() const { return _walPages; }

    /// Checkpoints, releases the lock and closes the connection; harmless when not open.
    void Close();

    /// Whether a connection is open.
    bool IsOpen() const { return _db != nullptr; }

private:
    bool Prepare(const char* sql, sqlite3_stmt** statement, std::string& error);
    bool Run(sqlite3_stmt* statement, std::string& error);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* _db = nullptr;
    int _walPages = 0;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

}  // namespace ik
