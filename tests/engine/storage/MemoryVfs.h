#pragma once
// An SQLite file layer for tests that keeps every file in memory the way a disk with a write cache keeps it:
// a write changes what reads see at once, but only a sync makes it durable. A power cut throws away every write
// not yet synced and fails every later call until the power is back. It can also play a full disk.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ik::test {

/// The in-memory file layer, registered with SQLite under a name while the object lives.
class MemoryVfs {
public:
    /// Registers the layer as `name` (not as the default).
    explicit MemoryVfs(std::string name);
    /// Unregisters it.
    ~MemoryVfs();
    MemoryVfs(const MemoryVfs&) = delete;
    MemoryVfs& operator=(const MemoryVfs&) = delete;

    /// The name to open databases with.
    const char* name() const { return _name.c_str(); }

    /// Writes, syncs and truncations so far (each one is a point where the power can go).
    int operations() const { return _operations; }
    /// The power goes just before operation number `operation` (counted from 1); -1: never.
    void CutPowerAt(int operation) { _cutAt = operation; }
    /// Whether the power has gone.
    bool powerCut() const { return _powerOff; }
    /// Brings the power back: the files hold what was synced before the cut.
    void RestorePower();
    /// While true every write fails as on a full disk.
    void SetDiskFull(bool full) { _diskFull = full; }

    /// Whether a file of that name exists.
    bool Exists(const std::string& path) const { return _files.count(path) != 0; }

private:
    struct Data {
        std::vector<uint8_t> current;  // what reads see
        std::vector<uint8_t> durable;  // what survives a power cut
    };
    struct Handle {
        sqlite3_file base;
        MemoryVfs* vfs;
        std::shared_ptr<Data> data;
        bool readOnly;
    };

    // Counts one operation; false (and the power gone) when it is the one the power goes at.
    bool Operate();

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result);
    static int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out);
    static int Randomness(sqlite3_vfs* vfs, int size, char* out);
    static int Sleep(sqlite3_vfs* vfs, int micros);
    static int CurrentTime(sqlite3_vfs* vfs, double* now);
    static int GetLastError(sqlite3_vfs* vfs, int size, char* out);
    static int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now);

    static int Close(sqlite3_file* file);
    static int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset);
    static int Write(sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset);
    static int Truncate(sqlite3_file* file, sqlite3_int64 size);
    static int Sync(sqlite3_file* file, int flags);
    static int FileSize(sqlite3_file* file, sqlite3_int64* size);
    static int Lock(sqlite3_file* file, int level);
    static int Unlock(sqlite3_file* file, int level);
    static int CheckReservedLock(sqlite3_file* file, int* result);
    static int FileControl(sqlite3_file* file, int op, void* arg);
    static int SectorSize(sqlite3_file* file);
    static int DeviceCharacteristics(sqlite3_file* file);

    static MemoryVfs& Of(sqlite3_vfs* vfs) { return *static_cast<MemoryVfs*>(vfs->pAppData); }
    static Handle& Of(sqlite3_file* file) { return *reinterpret_cast<Handle*>(file); }

    std::string _name;
    sqlite3_vfs _vfs{};
    sqlite3_io_methods _methods{};
    sqlite3_vfs* _base = nullptr;
    std::map<std::string, std::shared_ptr<Data>> _files;
    int _operations = 0;
    int _cutAt = -1;
    bool _powerOff = false;
    std::atomic<bool> _diskFull{false};  // set by the test while a store's writer runs
};

}  // namespace ik::test
