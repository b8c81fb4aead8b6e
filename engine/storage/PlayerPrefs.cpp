#include "engine/storage/PlayerPrefs.h"

#include <fmt/format.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace ik {
namespace {

namespace fs = std::filesystem;

// One store per database file in this process: a second connection to the same file is exactly what the
// exclusive lock is there to refuse, so a second Open shares the first store instead.
std::mutex g_openMutex;
std::map<fs::path, std::weak_ptr<PlayerPrefs>>& OpenStores() {
    // Never destroyed: a store held by a static (the default store) closes during static teardown, after a
    // static map here would already be gone.
    static auto* stores = new std::map<fs::path, std::weak_ptr<PlayerPrefs>>;
    return *stores;
}

std::mutex g_defaultMutex;
std::shared_ptr<PlayerPrefs>& DefaultStore() {
    // The default store is closed at exit and may still log then, so the engine log's sink must outlive it:
    // statics are destroyed in the reverse order of their making, and touching the sink first makes it older.
    static std::shared_ptr<PlayerPrefs> store = [] {
        Log::SetSink(Log::SetSink({}));
        return std::shared_ptr<PlayerPrefs>();
    }();
    return store;
}

// The processor this thread runs on, or -1 where that cannot be asked.
int CurrentCpu() {
#ifdef __linux__
    return sched_getcpu();
#else
    return -1;
#endif
}

// Keeps the calling thread off one processor (and lets it use every other one it may use). A writer woken by
// the game thread tends to be placed on the game thread's own processor, where its commits would take turns
// with the game's frames; moving it elsewhere keeps them apart. Harmless where it cannot be done.
void AvoidCpu(int cpu) {
#ifdef __linux__
    static const cpu_set_t allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    cpu_set_t set = allowed;
    if (cpu >= 0 && cpu < CPU_SETSIZE) CPU_CLR(cpu, &set);
    if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
#else
    (void)cpu;
#endif
}

// The writer yields to the game on wake-up: it is a background task and should not preempt a frame.
void MarkAsBackgroundThread() {
#ifdef __linux__
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace

PlayerPrefs::PlayerPrefs(fs::path path, Options options) : _path(std::move(path)), _options(std::move(options)) {
    if (_options.changesPerTransaction == 0) _options.changesPerTransaction = 1;
}

std::shared_ptr<PlayerPrefs> PlayerPrefs::Open(const fs::path& folder, Options options) {
    std::error_code ec;
    fs::path file = folder / options.fileName;
    if (!folder.empty()) {
        // The folder is named canonically (two spellings share one store); the file's own name is kept as it
        // is, so that a link at its place is looked at, never followed.
        fs::create_directories(folder, ec);
        fs::path canonical = ec ? fs::path() : fs::weakly_canonical(folder, ec);
        if (!ec && !canonical.empty()) file = canonical / options.fileName;
    }

    std::lock_guard lock(g_openMutex);
    auto& stores = OpenStores();
    if (auto it = stores.find(file); it != stores.end()) {
        if (auto existing = it->second.lock()) return existing;
    }
    std::shared_ptr<PlayerPrefs> prefs(new PlayerPrefs(file, std::move(options)));
    prefs->OpenDatabase(folder);
    if (prefs->IsPersistent()) stores[file] = prefs;
    return prefs;
}

std::shared_ptr<PlayerPrefs> PlayerPrefs::Open(const fs::path& folder) { return Open(folder, Options()); }

void PlayerPrefs::OpenDatabase(const fs::path& folder) {
    if (folder.empty()) {
        Log("no data folder could be found (no home folder); preferences are kept in memory only");
        return;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log(fmt::format("cannot use the data folder {}; preferences are kept in memory only", folder.string()));
        return;
    }
    std::string error;
    if (fs::path stray = PrefsDatabase::MoveStrayJournal(_path, error); !stray.empty()) {
        Log(
            fmt::format("{} had a stray rollback journal beside it, which would keep it read-only; moved the "
                        "journal aside to {} (not played back)",
                        _path.string(), stray.string()));
    } else if (!error.empty()) {
        Log(
            fmt::format("{} has a stray rollback journal beside it that cannot be moved aside ({}); preferences "
                        "are kept in memory only",
                        _path.string(), error));
        return;
    }

    bool movedAside = false;
    std::optional<PrefsDatabase::EntryMap> carried;  // the entries of a file that could not be written
    const char* vfs = _options.vfs.empty() ? nullptr : _options.vfs.c_str();
    // A second round runs only when damage shows up during the load itself, after the file was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PrefsDatabase::Status found = PrefsDatabase::Inspect(_path);
        bool existed = found.verdict != PrefsDatabase::Verdict::Missing;
        if (found.verdict == PrefsDatabase::Verdict::Usable || found.verdict == PrefsDatabase::Verdict::Missing) {
            found = _database.Open(_path, _entries, vfs);
        }
        if (found.verdict == PrefsDatabase::Verdict::Usable) {
            _state = movedAside ? OpenState::Recovered : existed ? OpenState::Loaded : OpenState::Created;
            _writer = std::thread([this] { WriterLoop(); });
            if (carried) {
                // Written through the writer like any change, so that a failure is retried and reported.
                std::lock_guard lock(_mutex);
                for (auto& [key, value] : *carried) {
                    _entries.insert_or_assign(key, value);
                    HandOver(Change{Change::Kind::Set, key, value});
                }
            }
            return;
        }
        if (found.verdict == PrefsDatabase::Verdict::Unavailable) {
            Log(fmt::format("cannot open {}: {}; preferences are kept in memory only", _path.string(), found.reason));
            return;
        }
        if (found.verdict == PrefsDatabase::Verdict::ReadOnly) {
            PrefsDatabase::EntryMap entries;
            if (!PrefsDatabase::ReadEntries(_path, entries, error)) {
                Log(fmt::format("cannot write {} ({}) nor read it ({}); preferences are kept in memory only",
                                _path.string(), found.reason, error));
                return;
            }
            carried = std::move(entries);
        }
        fs::path movedTo = PrefsDatabase::MoveAside(_path, error);
        if (movedTo.empty()) {
            Log(fmt::format("cannot use {} ({}) and cannot move it aside ({}); preferences are kept in memory only",
                            _path.string(), found.reason, error));
            return;
        }
        if (carried) {
            Log(
                fmt::format("cannot write {} ({}); moved it aside to {} and carried its {} entries into a new "
                            "database",
                            _path.string(), found.reason, movedTo.string(), carried->size()));
        } else {
            Log(fmt::format("cannot use {} ({}); moved it aside to {} and starting from defaults", _path.string(),
                            found.reason, movedTo.string()));
        }
        movedAside = true;
    }
    Log(fmt::format("cannot make a new database at {}; preferences are kept in memory only", _path.string()));
}

PlayerPrefs::~PlayerPrefs() {
    if (_writer.joinable()) {
        _stopping.store(true);
        Wake();
        _writer.join();
    }
    FreeReturned(true);
    _database.Close();
    EmitDeferredLog();
    std::lock_guard lock(g_openMutex);
    auto& stores = OpenStores();
    if (auto it = stores.find(_path); it != stores.end() && it->second.expired()) stores.erase(it);
}

PlayerPrefs& PlayerPrefs::Default() {
    std::lock_guard lock(g_defaultMutex);
    auto& store = DefaultStore();
    if (!store) store = Open(DataFolder::Resolve());
    return *store;
}

std::shared_ptr<PlayerPrefs> PlayerPrefs::SetDefault(std::shared_ptr<PlayerPrefs> prefs) {
    std::lock_guard lock(g_defaultMutex);
    std::swap(DefaultStore(), prefs);
    return prefs;
}

bool PlayerPrefs::SaveDefault() {
    std::shared_ptr<PlayerPrefs> store;
    {
        std::lock_guard lock(g_defaultMutex);
        store = DefaultStore();
    }
    return !store || store->Save();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _entries.find(key);
    return it != _entries.end() ? it->second : std::string(defaultValue);
}

std::optional<std::string> PlayerPrefs::Find(std::string_view key) const {
    std::lock_guard lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    return it->second;
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _entries.find(key) != _entries.end();
}

void PlayerPrefs::Wake() {
    _wakeCount.fetch_add(1);
    _wakeCount.notify_one();
}

void PlayerPrefs::HandOver(Change change) {
    change.sequence = ++_queued;
    Node* node = new Node{std::move(change), nullptr};
    Node* head = _incoming.load(std::memory_order_relaxed);
    do {
        node->next = head;
    } while (!_incoming.compare_exchange_weak(head, node));  // ordered before Save's look at the rounds
    _gameCpu.store(CurrentCpu(), std::memory_order_relaxed);
    // Only the first change of a batch finds the list empty; the writer is awake for the others.
    if (!head) Wake();
}

// A few at a time, so that a set after a large commit does not pay for freeing all of it at once.
void PlayerPrefs::FreeReturned(bool all) {
    std::lock_guard lock(_mutex);
    if (!_freeing && _returned.load(std::memory_order_relaxed))
        _freeing = _returned.exchange(nullptr, std::memory_order_acquire);
    for (int freed = 0; _freeing && (all || freed < 16); ++freed) delete std::exchange(_freeing, _freeing->next);
    if (all) {
        Node* node = _returned.exchange(nullptr, std::memory_order_acquire);
        while (node) delete std::exchange(node, node->next);
    }
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    EmitDeferredLog();
    FreeReturned();
    std::lock_guard lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(std::string(key), std::string(value));
    } else if (it->second == value) {
        return;  // the database already has (or is about to have) this value
    } else {
        it->second.assign(value);
    }
    if (!_writer.joinable()) return;
    HandOver(Change{Change::Kind::Set, std::string(key), std::string(value)});
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    EmitDeferredLog();
    FreeReturned();
    std::lock_guard lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    _entries.erase(it);
    if (!_writer.joinable()) return;
    HandOver(Change{Change::Kind::Delete, std::string(key), {}});
}

void PlayerPrefs::DeleteAll() {
    EmitDeferredLog();
    FreeReturned();
    std::lock_guard lock(_mutex);
    _entries.clear();
    if (!_writer.joinable()) return;
    HandOver(Change{Change::Kind::DeleteAll, {}, {}});
}

bool PlayerPrefs::Save() {
    bool saved = true;
    if (_writer.joinable()) {
        uint64_t target;
        {
            std::lock_guard lock(_mutex);
            target = _queued;
        }
        if (_committed.load() < target) {
            // A round that begins after this look takes every change made so far.
            const uint64_t round = _attempts.load();
            _flushWaiters.fetch_add(1);
            Wake();
            for (;;) {
                const uint64_t outcome = _outcome.load();
                if (_committed.load() >= target) break;
                if ((outcome >> 1) > round && (outcome & 1)) {
                    saved = false;
                    break;
                }
                _outcome.wait(outcome);
            }
            _flushWaiters.fetch_sub(1);
        }
    }
    FreeReturned();
    EmitDeferredLog();
    return saved;
}

bool PlayerPrefs::HasUnwrittenChanges() const {
    if (!_writer.joinable()) return false;
    std::lock_guard lock(_mutex);
    return _committed.load() < _queued;
}

std::vector<std::pair<std::string, std::string>> PlayerPrefs::Entries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    {
        std::lock_guard lock(_mutex);
        entries.assign(_entries.begin(), _entries.end());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

void PlayerPrefs::WriterLoop() {
    MarkAsBackgroundThread();
    auto retryDelay = _options.retryFirst;
    auto retryAt = std::chrono::steady_clock::now();
    int triesWhileClosing = 0;
    for (;;) {
        const uint32_t woken = _wakeCount.load();
        if (_held.empty() && !_incoming.load()) {
            if (_stopping.load()) return;  // stopping, and everything is committed
            _wakeCount.wait(woken);
            continue;
        }
        if (_failing.load()) {
            PauseUntil(retryAt);
        } else {
            // One commit for a few milliseconds of changes rather than one for each.
            PauseUntil(std::chrono::steady_clock::now() + _options.gatherTime);
        }
        const uint64_t round = _attempts.fetch_add(1) + 1;
        Node* taken = _incoming.exchange(nullptr);
        // The list is newest first: turn it round into the order the changes were made.
        const size_t heldBefore = _held.size();
        for (; taken; taken = taken->next) _held.push_back(taken);
        std::reverse(_held.begin() + static_cast<std::ptrdiff_t>(heldBefore), _held.end());

        const bool committed = CommitHeld();
        if (committed) {
            retryDelay = _options.retryFirst;
        } else {
            retryAt = std::chrono::steady_clock::now() + retryDelay;
            retryDelay = std::min(retryDelay * 2, _options.retryMax);
        }
        _failing.store(!committed);
        _outcome.store((round << 1) | (committed ? 0u : 1u));
        _outcome.notify_all();
        GiveBack(_giveBack);
        if (committed) {
            CheckpointIfDue();
        } else if (_stopping.load() && ++triesWhileClosing >= 3) {
            // Closing, and the disk still takes nothing: what is left cannot be kept.
            DeferLog(fmt::format("closing with {} changes that could not be written to {}; they are lost", _held.size(),
                                 _path.string()));
            _giveBack.swap(_held);
            GiveBack(_giveBack);
            return;
        } else if (_stopping.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void PlayerPrefs::PauseUntil(std::chrono::steady_clock::time_point until) {
    while (!_stopping.load() && _flushWaiters.load() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(1), until - std::chrono::steady_clock::now()));
    }
}

bool PlayerPrefs::CommitHeld() {
    _batch.clear();
    for (Node* n : _held) _batch.push_back(&n->change);
    // After a failure the held changes are cut to what they leave behind and go in one transaction, so that a
    // long wait for disk space neither grows the queue without end nor splits one moment over several commits.
    const size_t perTransaction = _failing.load() ? _batch.size() : _options.changesPerTransaction;
    size_t done = 0;
    bool committed = true;
    std::string error;
    for (size_t begin = 0; begin < _batch.size();) {
        int gameCpu = _gameCpu.load(std::memory_order_relaxed);
        if (gameCpu >= 0 && (gameCpu == CurrentCpu() || (_avoidedCpu >= 0 && _avoidedCpu != gameCpu))) {
            AvoidCpu(gameCpu);
            _avoidedCpu = gameCpu;
        }
        // Each transaction holds one stretch of consecutive changes, so after a crash the database shows the
        // store as it was at some moment, never a mix.
        const size_t end = std::min(_batch.size(), begin + perTransaction);
        Coalesce(_batch, begin, end, _chunk);
        if (!_database.Commit(std::span<const Change* const>(_chunk), error)) {
            committed = false;
            break;
        }
        _committed.store(_batch[end - 1]->sequence);
        done = end;
        begin = end;
    }
    _giveBack.insert(_giveBack.end(), _held.begin(), _held.begin() + static_cast<std::ptrdiff_t>(done));
    _held.erase(_held.begin(), _held.begin() + static_cast<std::ptrdiff_t>(done));
    if (committed) {
        if (_failedCommits > 0) {
            DeferLog(fmt::format("commits to {} succeed again after {} failed tries; every change is written",
                                 _path.string(), _failedCommits));
            _failedCommits = 0;
        }
        return true;
    }
    ++_failedCommits;
    // Only what the held changes leave behind is kept for the next try; the rest goes back to be freed.
    Coalesce(_batch, done, _batch.size(), _chunk);
    std::unordered_set<const Change*> kept(_chunk.begin(), _chunk.end());
    std::vector<Node*> still;
    for (Node* n : _held) (kept.count(&n->change) ? still : _giveBack).push_back(n);
    _held.swap(still);
    // The first failure, then every time the count of tries doubles: a full disk does not fill the log.
    if ((_failedCommits & (_failedCommits - 1)) == 0) {
        DeferLog(fmt::format("cannot commit {} changes to {} ({} failed tries): {}; keeping them and trying again",
                             _held.size(), _path.string(), _failedCommits, error));
    }
    return false;
}

void PlayerPrefs::GiveBack(std::vector<Node*>& nodes) {
    if (nodes.empty()) return;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
    Node* first = nodes.front();
    Node* last = nodes.back();
    nodes.clear();
    // The game thread made these changes, so it frees them too.
    Node* head = _returned.load(std::memory_order_relaxed);
    do {
        last->next = head;
    } while (!_returned.compare_exchange_weak(head, first, std::memory_order_release, std::memory_order_relaxed));
}

// A checkpoint holds the connection for a few milliseconds (more on a busy disk), so it runs when no change is
// waiting; only a WAL that keeps growing under a steady stream of changes is checkpointed regardless.
void PlayerPrefs::CheckpointIfDue() {
    int pages = _database.WalPages();
    if (pages < _options.checkpointPages) return;
    if (pages < _options.forcedCheckpointPages && _incoming.load()) return;
    std::string error;
    if (_database.Checkpoint(error)) {
        _failedCheckpoints = 0;
    } else if (_failedCheckpoints++ == 0) {
        DeferLog(fmt::format("cannot checkpoint {}: {}", _path.string(), error));
    }
}

// Keeps only what a stretch of changes leaves behind: the last DeleteAll, then the last change of each key
// after it, in their original order.
void PlayerPrefs::Coalesce(const std::vector<const Change*>& changes, size_t begin, size_t end,
                           std::vector<const Change*>& out) {
    out.clear();
    _kept.clear();
    _seen.clear();
    for (size_t i = end; i-- > begin;) {
        if (changes[i]->kind == Change::Kind::DeleteAll) {
            _kept.push_back(i);
            break;
        }
        if (_seen.insert(changes[i]->key).second) _kept.push_back(i);
    }
    _seen.clear();
    for (size_t k = _kept.size(); k-- > 0;) out.push_back(changes[_kept[k]]);
}

void PlayerPrefs::Log(std::string_view text) const {
    std::string line = fmt::format("#PlayerPrefs: {}", text);
    if (_options.log) {
        _options.log(line);
    } else {
        ik::Log::Warning("{}", line);
    }
}

// Log sinks belong to the game thread, so the writer leaves its lines here for the next call from there.
void PlayerPrefs::DeferLog(std::string text) {
    std::lock_guard lock(_logMutex);
    _deferredLog.push_back(std::move(text));
    _hasDeferredLog.store(true, std::memory_order_release);
}

void PlayerPrefs::EmitDeferredLog() {
    if (!_hasDeferredLog.load(std::memory_order_acquire)) return;
    std::vector<std::string> lines;
    {
        std::lock_guard lock(_logMutex);
        lines.swap(_deferredLog);
        _hasDeferredLog.store(false, std::memory_order_relaxed);
    }
    for (const std::string& line : lines) Log(line);
}

}  // namespace ik
