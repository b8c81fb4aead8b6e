/*
 * Implements an SQLite file layer whose files are byte vectors held in a map by path. SQLite calls
 * the static functions through the two method tables filled in by the constructor; Of leads from
 * SQLite's pointers back to the object or to the open file's Handle. Writes and truncations change
 * only the current bytes, and a sync copies these to the durable ones. Those three calls pass
 * through Operate, which counts them and plays the power cut by setting each file back to its
 * durable bytes.
 */
#include "tests/engine/storage/MemoryVfs.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ik::test {

MemoryVfs::MemoryVfs(std::string name) : _name(std::move(name)) {
    // Null asks for SQLite's default layer, which serves the clock, sleep and randomness calls
    // below.
    _base = sqlite3_vfs_find(nullptr);
    _vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens and hands them to Open, which builds
    // the Handle in them.
    _vfs.szOsFile = sizeof(Handle);
    _vfs.mxPathname = 512;
    // SQLite keeps this pointer, so _name must not change while the layer is registered.
    _vfs.zName = _name.c_str();
    _vfs.pAppData = this;
    _vfs.xOpen = &MemoryVfs::Open;
    _vfs.xDelete = &MemoryVfs::Delete;
    _vfs.xAccess = &MemoryVfs::Access;
    _vfs.xFullPathname = &MemoryVfs::FullPathname;
    _vfs.xRandomness = &MemoryVfs::Randomness;
    _vfs.xSleep = &MemoryVfs::Sleep;
    _vfs.xCurrentTime = &MemoryVfs::CurrentTime;
    _vfs.xGetLastError = &MemoryVfs::GetLastError;
    _vfs.xCurrentTimeInt64 = &MemoryVfs::CurrentTimeInt64;
    // Version 1 methods: no shared memory, so WAL databases need the exclusive locking mode (the store's).
    _methods.iVersion = 1;
    _methods.xClose = &MemoryVfs::Close;
    _methods.xRead = &MemoryVfs::Read;
    _methods.xWrite = &MemoryVfs::Write;
    _methods.xTruncate = &MemoryVfs::Truncate;
    _methods.xSync = &MemoryVfs::Sync;
    _methods.xFileSize = &MemoryVfs::FileSize;
    _methods.xLock = &MemoryVfs::Lock;
    _methods.xUnlock = &MemoryVfs::Unlock;
    _methods.xCheckReservedLock = &MemoryVfs::CheckReservedLock;
    _methods.xFileControl = &MemoryVfs::FileControl;
    _methods.xSectorSize = &MemoryVfs::SectorSize;
    _methods.xDeviceCharacteristics = &MemoryVfs::DeviceCharacteristics;
    sqlite3_vfs_register(&_vfs, 0);
}

// SQLite refers to _vfs and _methods directly, so databases opened through this layer must be
// closed before the object goes.
MemoryVfs::~MemoryVfs() { sqlite3_vfs_unregister(&_vfs); }

// The files were already set back when the cut came, so only the flags change here. The operation
// count runs on, so a later CutPowerAt must name a number beyond operations().
void MemoryVfs::RestorePower() {
    _powerOff = false;
    _cutAt = -1;
}

// Callers must ask before they touch any bytes, because the operation that meets the cut is itself
// not done. With CutPowerAt(3), operations 1 and 2 succeed, and the third loses whatever was not
// synced and returns false. Calls after that fail without being counted. The default of -1 never
// matches, as the count starts at 1.
bool MemoryVfs::Operate() {
    if (_powerOff) return false;
    if (++_operations == _cutAt) {
        // Everything not synced is gone; the disk holds what it held at the last sync of each file.
        for (auto& [path, data] : _files) data->current = data->durable;
        _powerOff = true;
        return false;
    }
    return true;
}

int MemoryVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    MemoryVfs& self = Of(vfs);
    if (self._powerOff) return SQLITE_IOERR;
    // SQLite passes no name for temporary files; the counter gives each its own entry in the map.
    static int temporaries = 0;
    std::string path = name ? std::string(name) : "temporary-" + std::to_string(++temporaries);
    auto it = self._files.find(path);
    if (it == self._files.end()) {
        if (!(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
        // A new file's directory entry is taken as durable at once (the store syncs what matters in it).
        it = self._files.emplace(path, std::make_shared<Data>()).first;
    }
    // Built in SQLite's memory with placement new, since the Handle holds a shared_ptr that needs
    // constructing. The sqlite3_file comes first in it, which is what lets Of cast one to the
    // other.
    auto* handle = new (file) Handle{{}, &self, it->second, (flags & SQLITE_OPEN_READONLY) != 0};
    handle->base.pMethods = &self._methods;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
}

int MemoryVfs::Delete(sqlite3_vfs* vfs, const char* name, int) {
    MemoryVfs& self = Of(vfs);
    if (self._powerOff) return SQLITE_IOERR_DELETE;
    // Handles still open share the Data and can go on using it, as with an unlinked file on Unix.
    // The removal is final at once: a power cut does not bring the file back, and it is not
    // counted as an operation.
    self._files.erase(name);
    return SQLITE_OK;
}

int MemoryVfs::Access(sqlite3_vfs* vfs, const char* name, int, int* result) {
    MemoryVfs& self = Of(vfs);
    if (self._powerOff) return SQLITE_IOERR_ACCESS;
    // An empty file is reported as absent, whichever kind of access is asked about, while Exists
    // counts it as present.
    auto it = self._files.find(name);
    *result = it != self._files.end() && !it->second->current.empty();
    return SQLITE_OK;
}

int MemoryVfs::FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // The size includes the closing zero: with a size of 4, "abc" fits and "abcd" is refused.
    // Names are used as given, so two spellings of one path are two files.
    if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

int MemoryVfs::Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return Of(vfs)._base->xRandomness(Of(vfs)._base, size, out);
}

int MemoryVfs::Sleep(sqlite3_vfs* vfs, int micros) { return Of(vfs)._base->xSleep(Of(vfs)._base, micros); }

int MemoryVfs::CurrentTime(sqlite3_vfs* vfs, double* now) { return Of(vfs)._base->xCurrentTime(Of(vfs)._base, now); }

int MemoryVfs::GetLastError(sqlite3_vfs*, int, char*) { return 0; }

int MemoryVfs::CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return Of(vfs)._base->xCurrentTimeInt64(Of(vfs)._base, now);
}

int MemoryVfs::Close(sqlite3_file* file) {
    // Only the destructor runs, because the memory is SQLite's. The bytes stay in _files for the
    // next open.
    Of(file).~Handle();
    return SQLITE_OK;
}

int MemoryVfs::Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    Handle& h = Of(file);
    if (h.vfs->_powerOff) return SQLITE_IOERR_READ;
    const std::vector<uint8_t>& bytes = h.data->current;
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    // Reading 50 bytes at offset 80 of a 100-byte file gives 20 bytes, 30 zeros and a short read.
    // An offset past the end makes the difference negative, which the clamp turns into 0.
    const sqlite3_int64 available = std::clamp<sqlite3_int64>(size - offset, 0, amount);
    if (available > 0) std::memcpy(out, bytes.data() + offset, static_cast<size_t>(available));
    if (available == amount) return SQLITE_OK;
    // SQLite requires the missing part of a short read to be filled with zeros.
    std::memset(static_cast<char*>(out) + available, 0, static_cast<size_t>(amount - available));
    return SQLITE_IOERR_SHORT_READ;
}

int MemoryVfs::Write(sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset) {
    Handle& h = Of(file);
    if (h.readOnly) return SQLITE_READONLY;
    // Tested before Operate, so a write refused for lack of room is not counted and cannot set off
    // the power cut.
    if (h.vfs->_diskFull.load()) return SQLITE_FULL;
    if (!h.vfs->Operate()) return SQLITE_IOERR_WRITE;
    std::vector<uint8_t>& bytes = h.data->current;
    const auto end = static_cast<size_t>(offset) + static_cast<size_t>(amount);
    // A write past the end fills the gap with zeros: 4 bytes at offset 20 of a 10-byte file make
    // it 24 long. A write inside the file leaves its length alone.
    if (bytes.size() < end) bytes.resize(end, 0);
    std::memcpy(bytes.data() + offset, in, static_cast<size_t>(amount));
    return SQLITE_OK;
}

int MemoryVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
    Handle& h = Of(file);
    if (!h.vfs->Operate()) return SQLITE_IOERR_TRUNCATE;
    // The durable bytes keep their old length until the next sync, so a power cut undoes the
    // truncation.
    h.data->current.resize(static_cast<size_t>(size));
    return SQLITE_OK;
}

int MemoryVfs::Sync(sqlite3_file* file, int) {
    Handle& h = Of(file);
    if (!h.vfs->Operate()) return SQLITE_IOERR_FSYNC;
    // Covers this one file only; a database and its log become durable separately. If the power
    // goes at the sync itself, this copy is not reached.
    h.data->durable = h.data->current;
    return SQLITE_OK;
}

int MemoryVfs::FileSize(sqlite3_file* file, sqlite3_int64* size) {
    Handle& h = Of(file);
    if (h.vfs->_powerOff) return SQLITE_IOERR_FSTAT;
    *size = static_cast<sqlite3_int64>(h.data->current.size());
    return SQLITE_OK;
}

// Every lock is granted, so nothing here keeps two connections to the same file apart.
int MemoryVfs::Lock(sqlite3_file*, int) { return SQLITE_OK; }
int MemoryVfs::Unlock(sqlite3_file*, int) { return SQLITE_OK; }

int MemoryVfs::CheckReservedLock(sqlite3_file*, int* result) {
    *result = 0;
    return SQLITE_OK;
}

// Tells SQLite that the request is not handled here, so it falls back on its own behaviour.
int MemoryVfs::FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int MemoryVfs::SectorSize(sqlite3_file*) { return 512; }
// No promise at all: writes are not atomic, not ordered, and a sync is all that makes them durable.
int MemoryVfs::DeviceCharacteristics(sqlite3_file*) { return 0; }

}  // namespace ik::test
