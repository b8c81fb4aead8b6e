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
    static std::map<fs::path, std::weak_ptr<PlayerPrefs>> stores;
    return stores;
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
        fs::create_directories(folder, ec);
        if (!ec) file = fs::weakly_canonical(file, ec);
        if (ec) file = folder / options.fileName;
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

    bool movedAside = false;
    // A second round runs only when damage shows up during the load itself, after the file was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PrefsDatabase::Status found = PrefsDatabase::Inspect(_path);
        bool existed = found.verdict != PrefsDatabase::Verdict::Missing;
        if (found.verdict == PrefsDatabase::Verdict::Usable || found.verdict == PrefsDatabase::Verdict::Missing) {
            found = _database.Open(_path, _entries);
        }
        if (found.verdict == PrefsDatabase::Verdict::Usable) {
            _state = movedAside ? OpenState::Recovered : existed ? OpenState::Loaded : OpenState::Created;
            _writer = std::thread([this] { WriterLoop(); });
            return;
        }
        if (found.verdict == PrefsDatabase::Verdict::Unavailable) {
            Log(fmt::format("cannot open {}: {}; preferences are kept in memory only", _path.string(), found.reason));
            return;
        }
        std::string error;
        fs::path movedTo = PrefsDatabase::MoveAside(_path, error);
        if (movedTo.empty()) {
            Log(fmt::format("cannot use {} ({}) and cannot move it aside ({}); preferences are kept in memory only",
                            _path.string(), found.reason, error));
            return;
        }
        Log(fmt::format("cannot use {} ({}); moved it aside to {} and starting from defaults", _path.string(),
                        found.reason, movedTo.string()));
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

void PlayerPrefs::SaveDefault() {
    std::shared_ptr<PlayerPrefs> store;
    {
        std::lock_guard lock(g_defaultMutex);
        store = DefaultStore();
    }
    if (store) store->Save();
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
    } while (!_incoming.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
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

void PlayerPrefs::Save() {
    if (_writer.joinable()) {
        uint64_t target;
        {
            std::lock_guard lock(_mutex);
            target = _queued;
        }
        if (_committed.load() < target) {
            _flushWaiters.fetch_add(1);
            Wake();
            for (uint64_t seen = _committed.load(); seen < target; seen = _committed.load()) _committed.wait(seen);
            _flushWaiters.fetch_sub(1);
        }
    }
    FreeReturned();
    EmitDeferredLog();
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
    for (;;) {
        const uint32_t woken = _wakeCount.load();
        if (!_incoming.load()) {
            if (_stopping.load()) return;  // stopping, and everything is committed
            _wakeCount.wait(woken);
            continue;
        }
        // One commit for a few milliseconds of changes rather than one for each.
        const auto until = std::chrono::steady_clock::now() + _options.gatherTime;
        while (!_stopping.load() && _flushWaiters.load() == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(1), until - std::chrono::steady_clock::now()));
        }
        Node* taken = _incoming.exchange(nullptr, std::memory_order_acquire);
        // The list is newest first: turn it round into the order the changes were made.
        Node* oldest = nullptr;
        while (taken) {
            Node* next = taken->next;
            taken->next = oldest;
            oldest = taken;
            taken = next;
        }
        _batch.clear();
        Node* last = nullptr;
        for (Node* n = oldest; n; n = n->next) {
            _batch.push_back(&n->change);
            last = n;
        }
        // Each transaction holds one stretch of consecutive changes, so after a crash the database shows the
        // store as it was at some moment, never a mix.
        for (size_t begin = 0; begin < _batch.size();) {
            int gameCpu = _gameCpu.load(std::memory_order_relaxed);
            if (gameCpu >= 0 && (gameCpu == CurrentCpu() || (_avoidedCpu >= 0 && _avoidedCpu != gameCpu))) {
                AvoidCpu(gameCpu);
                _avoidedCpu = gameCpu;
            }
            const size_t end = std::min(_batch.size(), begin + _options.changesPerTransaction);
            Coalesce(_batch, begin, end, _chunk);
            std::string error;
            if (_database.Commit(std::span<const Change* const>(_chunk), error)) {
                if (_failedCommits > 0) {
                    DeferLog(
                        fmt::format("commits to {} succeed again after {} failed", _path.string(), _failedCommits));
                    _failedCommits = 0;
                }
            } else if (_failedCommits++ == 0) {
                // The values stay in memory and the next change of each key writes it again.
                DeferLog(fmt::format("cannot commit {} changes to {}: {}", _chunk.size(), _path.string(), error));
            }
            _committed.store(_batch[end - 1]->sequence);
            _committed.notify_all();
            begin = end;
        }
        _batch.clear();
        _chunk.clear();
        // The game thread made these changes, so it frees them too.
        Node* head = _returned.load(std::memory_order_relaxed);
        do {
            last->next = head;
        } while (!_returned.compare_exchange_weak(head, oldest, std::memory_order_release, std::memory_order_relaxed));
        CheckpointIfDue();
    }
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
