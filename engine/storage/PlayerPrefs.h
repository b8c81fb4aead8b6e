#pragma once
// The device's player-preference storage: a flat, persistent string-to-string store.
//
// Reads are served from an in-memory copy loaded when the store opens. Writes update that copy at once and are
// handed to a writer thread that owns the store's one SQLite connection and commits them in small
// transactions, so the game thread never waits on the disk (a WAL checkpoint can hold a commit for most of a
// frame). Save waits until everything handed over so far is committed.
//
// The hand-off takes no lock: a change is pushed onto a lock-free list that the writer takes whole, and the
// writer gives the changes it committed back on a second list, from which the game thread frees them. So a set
// never waits for the writer, and every string is freed by the thread that made it.
//
// A change stays the writer's until it is committed: when a commit fails (a full disk), the writer keeps the
// changes, tries again with a growing pause, and Save reports the failure.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/storage/PrefsDatabase.h"

namespace ik {

/// A persistent string key/value store with an in-memory copy and a background writer.
class PlayerPrefs {
public:
    /// Receives the store's log lines ("#PlayerPrefs: ..."), always on the thread that uses the store.
    using LogSink = std::function<void(std::string_view line)>;

    /// How the store came up.
    enum class OpenState {
        Loaded,      ///< an existing database was loaded
        Created,     ///< there was no database; a new one was made
        Recovered,   ///< a damaged or foreign file was moved aside and a new database was made
        MemoryOnly,  ///< no database could be used: values live in memory only and are lost at exit
    };

    /// Settings of Open.
    struct Options {
        std::string fileName = "prefs.sqlite3";  ///< the database file inside the folder
        LogSink log;                             ///< where log lines go; empty means the engine log
        size_t changesPerTransaction = 256;      ///< the most changes the writer puts in one transaction
        /// How long the writer lets changes gather after the first one before committing them; Save and
        /// closing cut it short. Bounds how old an uncommitted change can get, far below the 50 ms that a
        /// change may wait before it must be on disk.
        std::chrono::milliseconds gatherTime{5};
        /// WAL size in pages at which the writer checkpoints once no change is waiting.
        int checkpointPages = 1000;
        /// WAL size in pages at which the writer checkpoints even with changes waiting.
        int forcedCheckpointPages = 8000;
        /// The pause after a failed commit before the next try; it doubles with every failure up to `retryMax`.
        std::chrono::milliseconds retryFirst{50};
        /// The longest pause between tries of a failing commit.
        std::chrono::milliseconds retryMax{2000};
        /// The SQLite file layer the database is opened with (empty: the default one). For tests.
        std::string vfs;
    };

    /// Opens the store kept in `folder` (created when missing). A store already open on the same file in
    /// this process is returned as is. Never fails: without a usable database the store runs in memory.
    static std::shared_ptr<PlayerPrefs> Open(const std::filesystem::path& folder, Options options);

    /// Open with the default options.
    static std::shared_ptr<PlayerPrefs> Open(const std::filesystem::path& folder);

    /// The process-wide store the game uses; opened in DataFolder::Resolve() at first use unless one was set.
    static PlayerPrefs& Default();

    /// Makes `prefs` the process-wide store (empty: the next Default() opens the user's folder again).
    /// Returns the store it replaces.
    static std::shared_ptr<PlayerPrefs> SetDefault(std::shared_ptr<PlayerPrefs> prefs);

    /// Saves the process-wide store if one is open; for application pause and exit. False when it failed.
    static bool SaveDefault();

    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    /// Commits everything queued, stops the writer and closes the database.
    ~PlayerPrefs();

    /// The value under `key`, or `defaultValue` when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// The value under `key`, or nothing when there is none.
    std::optional<std::string> Find(std::string_view key) const;

    /// Stores `value` under `key`.
    void SetString(std::string_view key, std::string_view value);

    /// Whether an entry exists under `key`.
    bool HasKey(std::string_view key) const;

    /// Removes the entry under `key`, if any.
    void DeleteKey(std::string_view key);

    /// Removes every entry.
    void DeleteAll();

    /// Waits until every change made so far is committed to disk and returns true; returns false once a try to
    /// commit them has failed (the changes stay queued and the writer keeps trying). True for a store in memory.
    bool Save();

    /// Whether the last commit failed, so that changes are waiting to be written (the game shows it).
    bool SaveFailing() const { return _failing.load(std::memory_order_relaxed); }

    /// Whether some change made so far is not yet committed. Never waits.
    bool HasUnwrittenChanges() const;

    /// Every entry, sorted by key.
    std::vector<std::pair<std::string, std::string>> Entries() const;

    /// How the store came up.
    OpenState State() const { return _state; }

    /// Whether changes reach a database (false when running in memory only).
    bool IsPersistent() const { return _state != OpenState::MemoryOnly; }

    /// The database file (also set when running in memory only, for messages).
    const std::filesystem::path& DatabasePath() const { return _path; }

private:
    using Change = PrefsDatabase::Change;
    /// A change on its way to the writer and back.
    struct Node {
        Change change;
        Node* next = nullptr;
    };

    PlayerPrefs(std::filesystem::path path, Options options);

    void OpenDatabase(const std::filesystem::path& folder);
    /// Hands a change to the writer. Called with _mutex held, so sequence numbers follow the list's order.
    void HandOver(Change change);
    /// Frees some of the changes the writer has given back (all of them when `all`).
    void FreeReturned(bool all = false);
    void Wake();
    void WriterLoop();
    /// Commits what the writer holds; false when a commit failed (what failed stays held).
    bool CommitHeld();
    /// Gives committed or superseded changes back to the game thread.
    void GiveBack(std::vector<Node*>& nodes);
    /// Waits until `until`, or less when the store is closing or a Save is waiting.
    void PauseUntil(std::chrono::steady_clock::time_point until);
    void CheckpointIfDue();
    void Coalesce(const std::vector<const Change*>& changes, size_t begin, size_t end, std::vector<const Change*>& out);
    void Log(std::string_view text) const;
    void DeferLog(std::string text);
    void EmitDeferredLog();

    std::filesystem::path _path;
    Options _options;
    OpenState _state = OpenState::MemoryOnly;

    mutable std::mutex _mutex;              // guards the copy and the numbering; the writer never takes it
    PrefsDatabase::EntryMap _entries;       // the in-memory copy every read comes from
    uint64_t _queued = 0;                   // sequence number of the last change handed over
    std::atomic<Node*> _incoming{nullptr};  // handed over, not yet taken by the writer (newest first)
    std::atomic<Node*> _returned{nullptr};  // committed, waiting for the game thread to free them
    Node* _freeing = nullptr;               // taken from _returned, freed a few at a time (game side)
    std::atomic<uint64_t> _committed{0};    // sequence number of the last change the writer finished
    std::atomic<uint32_t> _wakeCount{0};    // moved to wake the writer, which waits on it
    std::atomic<bool> _stopping{false};
    std::atomic<int> _flushWaiters{0};      // Save calls waiting: the writer stops gathering for them
    std::atomic<uint64_t> _attempts{0};     // commit rounds the writer has begun
    std::atomic<uint64_t> _outcome{0};      // (number of the last round finished << 1) | whether it failed
    std::atomic<bool> _failing{false};      // the last commit failed
    std::mutex _logMutex;                   // guards _deferredLog only
    std::vector<std::string> _deferredLog;  // lines the writer left for the game thread
    std::atomic<bool> _hasDeferredLog{false};

    std::atomic<int> _gameCpu{-1};  // the processor the store's user last ran on

    // Writer thread only.
    int _avoidedCpu = -1;
    PrefsDatabase _database;
    std::unordered_set<std::string_view> _seen;
    std::vector<size_t> _kept;
    std::vector<const Change*> _batch;
    std::vector<const Change*> _chunk;
    std::vector<Node*> _held;      // taken from _incoming, oldest first, not yet committed
    std::vector<Node*> _giveBack;  // committed or superseded, to go back to the game thread
    size_t _failedCommits = 0;
    size_t _failedCheckpoints = 0;
    std::thread _writer;
};

}  // namespace ik
