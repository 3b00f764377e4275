/*
 * Puts a thin layer between SQLite and the system's file functions in order to count forced syncs.
 * Installing it copies the default file system object, replaces its xOpen and registers the copy
 * as the new default. Each file opened afterwards carries kMethods, whose functions look up the
 * system's file object and pass the call on; xSync also raises the process-wide counter. Callers
 * read that counter before and after a piece of work and take the difference.
 */
#include "countingvfs.h"

#include <sqlite3.h>
#include <stdexcept>

namespace tv::bench {

namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_counting;
std::uint64_t g_syncs = 0;

// Our file object, with the system's file object right behind it in the same allocation.
struct File {
    // Must stay the first member: SQLite knows the object only as a sqlite3_file pointer, and
    // real() casts that pointer back to File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const sqlite3_io_methods* m(sqlite3_file* f) { return real(f)->pMethods; }

int xClose(sqlite3_file* f) { return m(f)->xClose(real(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return m(f)->xRead(real(f), p, n, at); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) { return m(f)->xWrite(real(f), p, n, at); }
int xTruncate(sqlite3_file* f, sqlite3_int64 n) { return m(f)->xTruncate(real(f), n); }
int xSync(sqlite3_file* f, int flags)
{
    // Counted before the call is passed on, so a sync that fails counts too.
    ++g_syncs;
    return m(f)->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* n) { return m(f)->xFileSize(real(f), n); }
int xLock(sqlite3_file* f, int l) { return m(f)->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return m(f)->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return m(f)->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return m(f)->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return m(f)->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return m(f)->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p)
{
    return m(f)->xShmMap(real(f), page, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return m(f)->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { m(f)->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int remove) { return m(f)->xShmUnmap(real(f), remove); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return m(f)->xFetch(real(f), at, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return m(f)->xUnfetch(real(f), at, p); }

// The entries follow the member order of sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and the fetch functions are present.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // Points just past our own part, into the space that szOsFile reserves for the system's
    // object.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // The system's function gets its own file system object, not the counting one SQLite passed
    // in.
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    const sqlite3_io_methods* got = file->real->pMethods;
    // Every method we forward exists from version 3 on, which the unix file system hands out.
    if (got && got->iVersion < 3) {
        // SQLite does not call xClose on a file whose pMethods is null, so the system's file has
        // to be closed here.
        got->xClose(file->real);
        file->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    // Follows the system's pMethods even when rc is an error: SQLite closes a file after a failed
    // open if its pMethods is set.
    file->base.pMethods = got ? &kMethods : nullptr;
    return rc;
}

} // namespace

void installCountingVfs()
{
    // After the first call the default is the counting file system itself; wrapping it again would
    // make xOpen call itself without end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real)
        throw std::runtime_error("SQLite has no default file system");
    // The copy keeps the system's other functions and the data they rely on, such as pAppData.
    g_counting = *g_real;
    g_counting.zName = "tarvelo-counting";
    // SQLite allocates this many bytes per file: our part plus the system's.
    g_counting.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_counting.xOpen = xOpen;
    // The 1 makes it the default, so connections that name no file system use it.
    if (sqlite3_vfs_register(&g_counting, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register SQLite's counting file system");
}

std::uint64_t sqliteSyncs() { return g_syncs; }

} // namespace tv::bench
