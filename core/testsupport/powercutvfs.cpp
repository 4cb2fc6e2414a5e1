/*
 * Registers, as SQLite's default VFS, a wrapper over the previous default that simulates a power
 * cut for tests. Files opened by name as a main database, WAL or main journal are tracked: each
 * write and truncation of them is logged with the bytes it overwrote, until a sync of the same
 * path drops the log as durable. When the sync or write count set by cutAtSync or cutAtWrite is
 * reached, cut() rewrites each logged file to a state the disk could hold after the cut. From then
 * on most calls fail until restorePower(). The wrapped file handle lives in the block SQLite
 * allocates, right after the File header.
 */
#include "core/testsupport/powercutvfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <cstring>
#include <stdexcept>

namespace jxc::test {

namespace {

// One write (or truncation) that has not been synced: what the region held before and what was
// written, so that the disk's state at the cut can be made from any subset of them.
struct Pending {
    // Undoing a change puts before back at offset and truncates to oldSize; the truncation also
    // removes any growth the change caused.
    sqlite3_int64 offset = 0;
    QByteArray before;          // the bytes the region held (within the old size)
    QByteArray after;           // the bytes written; empty for a truncation
    sqlite3_int64 oldSize = 0;  // the file's size before
    bool truncation = false;
    sqlite3_int64 newSize = 0;  // a truncation's new size
};

struct FileLog {
    QList<Pending> pending;
};

}  // namespace

struct PowerCutVfs::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    QHash<QString, FileLog> logs;  // by path: unsynced writes survive the file's closing
    QSet<QString> databases;       // main database files, whose -shm goes at the power's return
    int syncs = 0;
    int writes = 0;
    // Zero means no cut. Otherwise the cut comes at the n-th tracked sync or write counted since
    // cutAtSync or cutAtWrite.
    int cutSync = 0;
    int cutWrite = 0;
    Loss loss = Loss::All;
    std::mt19937 rng;
    // Set by cut(). While it is true, opens, reads, writes, syncs and taking locks fail with
    // errors.
    bool off = false;

    void cut();
};

namespace {

struct File {
    // base comes first, so the sqlite3_file* that SQLite passes in can be cast to File*.
    sqlite3_file base;
    PowerCutVfs::State* state;
    // Points just past this header, into the space that szOsFile reserves for the wrapped VFS's
    // own file.
    sqlite3_file* real;
    QString* path;  // null for files that are not tracked (temporary files)
};

PowerCutVfs::State* stateOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->state;
}
sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// Plain POSIX access to a file by its path, apart from SQLite's own handles.
void writeAt(int fd, sqlite3_int64 offset, const char* data, qsizetype size) {
    while (size > 0) {
        // pwrite may write less than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n <= 0) throw std::runtime_error("power cut: cannot write the disk state");
        data += n;
        size -= n;
        offset += n;
    }
}

int xClose(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    // The pending log is kept in State by path, so closing does not drop the file's unsynced
    // writes.
    delete file->path;
    file->path = nullptr;
    return rc;
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (stateOf(f)->off) return SQLITE_IOERR_READ;
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}

int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    File* file = reinterpret_cast<File*>(f);
    PowerCutVfs::State* s = file->state;
    if (s->off) return SQLITE_IOERR_WRITE;
    sqlite3_file* real = file->real;
    if (file->path) {
        Pending p;
        p.offset = offset;
        real->pMethods->xFileSize(real, &p.oldSize);
        // Only the part inside the old size is saved: a 4096-byte write at 3072 into a 4096-byte
        // file keeps 1024 bytes, and a write past the end keeps none.
        const sqlite3_int64 kept =
            std::max<sqlite3_int64>(0, std::min<sqlite3_int64>(amount, p.oldSize - offset));
        if (kept > 0) {
            p.before.resize(qsizetype(kept));
            real->pMethods->xRead(real, p.before.data(), int(kept), offset);
        }
        p.after = QByteArray(static_cast<const char*>(data), amount);
        s->logs[*file->path].pending << p;
    }
    const int rc = real->pMethods->xWrite(real, data, amount, offset);
    if (file->path) ++s->writes;
    // The write has already reached the file and is logged, so cut() decides its fate with the
    // others. The count also includes writes that failed.
    if (rc == SQLITE_OK && file->path && s->cutWrite > 0 && s->writes == s->cutWrite) {
        s->cut();
        return SQLITE_IOERR_WRITE;
    }
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    File* file = reinterpret_cast<File*>(f);
    PowerCutVfs::State* s = file->state;
    if (s->off) return SQLITE_IOERR_TRUNCATE;
    sqlite3_file* real = file->real;
    if (file->path) {
        Pending p;
        p.truncation = true;
        // The bytes beyond the new size are saved so that undoing the truncation can put them
        // back.
        p.offset = size;
        p.newSize = size;
        real->pMethods->xFileSize(real, &p.oldSize);
        if (p.oldSize > size) {
            p.before.resize(qsizetype(p.oldSize - size));
            real->pMethods->xRead(real, p.before.data(), int(p.before.size()), size);
        }
        s->logs[*file->path].pending << p;
    }
    return real->pMethods->xTruncate(real, size);
}

int xSync(sqlite3_file* f, int flags) {
    File* file = reinterpret_cast<File*>(f);
    PowerCutVfs::State* s = file->state;
    if (s->off) return SQLITE_IOERR_FSYNC;
    if (file->path) {
        ++s->syncs;
        // The cut comes before the sync takes effect, so all of the file's pending changes stay at
        // risk.
        if (s->cutSync > 0 && s->syncs == s->cutSync) {
            s->cut();
            return SQLITE_IOERR_FSYNC;
        }
    }
    // The disk here is the log of unsynced writes; what the operating system would do with a
    // real sync adds nothing to the simulation but time.
    if (file->path) {
        // A tracked sync makes its changes durable by forgetting them; the real file already holds
        // them.
        s->logs.remove(*file->path);
        return SQLITE_OK;
    }
    return file->real->pMethods->xSync(file->real, flags);
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    if (stateOf(f)->off) return SQLITE_IOERR_FSTAT;
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int xLock(sqlite3_file* f, int level) {
    if (stateOf(f)->off) return SQLITE_IOERR_LOCK;
    return realOf(f)->pMethods->xLock(realOf(f), level);
}

int xUnlock(sqlite3_file* f, int level) {
    // Unlocking, and below it the barrier and unmapping, pass through even after the cut, so
    // connections can still let go of their files.
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}

int xCheckReservedLock(sqlite3_file* f, int* out) {
    if (stateOf(f)->off) return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}

int xFileControl(sqlite3_file* f, int op, void* arg) {
    // SQLITE_NOTFOUND reports the control as unhandled rather than as an error.
    if (stateOf(f)->off) return SQLITE_NOTFOUND;
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (stateOf(f)->off) return SQLITE_IOERR_SHMMAP;
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // After the cut only taking a lock fails; releasing one still works.
    if (stateOf(f)->off && (flags & SQLITE_SHM_LOCK)) return SQLITE_IOERR_SHMLOCK;
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}

int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}

PowerCutVfs::State* stateOf(sqlite3_vfs* vfs) {
    return static_cast<PowerCutVfs::State*>(vfs->pAppData);
}

int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    PowerCutVfs::State* s = stateOf(vfs);
    File* file = reinterpret_cast<File*>(f);
    // pMethods stays null until the real open succeeds, which tells SQLite not to call xClose on a
    // failed open.
    file->base.pMethods = nullptr;
    file->state = s;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->path = nullptr;
    if (s->off) return SQLITE_CANTOPEN;
    const int rc = s->real->xOpen(s->real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    const bool tracked =
        name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL));
    if (tracked) {
        file->path = new QString(QString::fromUtf8(name));
        if (flags & SQLITE_OPEN_MAIN_DB) s->databases.insert(*file->path);
    }
    file->base.pMethods = &s->methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    PowerCutVfs::State* s = stateOf(vfs);
    if (s->off) return SQLITE_IOERR_DELETE;
    const int rc = s->real->xDelete(s->real, name, syncDir);
    // A deleted file's unsynced writes no longer matter.
    if (rc == SQLITE_OK) s->logs.remove(QString::fromUtf8(name));
    return rc;
}

int xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return stateOf(vfs)->real->xAccess(stateOf(vfs)->real, name, flags, out);
}
int xFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return stateOf(vfs)->real->xFullPathname(stateOf(vfs)->real, name, n, out);
}
void* xDlOpen(sqlite3_vfs* vfs, const char* name) {
    return stateOf(vfs)->real->xDlOpen(stateOf(vfs)->real, name);
}
void xDlError(sqlite3_vfs* vfs, int n, char* out) {
    stateOf(vfs)->real->xDlError(stateOf(vfs)->real, n, out);
}
void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return stateOf(vfs)->real->xDlSym(stateOf(vfs)->real, handle, symbol);
}
void xDlClose(sqlite3_vfs* vfs, void* handle) {
    stateOf(vfs)->real->xDlClose(stateOf(vfs)->real, handle);
}
int xRandomness(sqlite3_vfs* vfs, int n, char* out) {
    return stateOf(vfs)->real->xRandomness(stateOf(vfs)->real, n, out);
}
int xSleep(sqlite3_vfs* vfs, int us) {
    return stateOf(vfs)->real->xSleep(stateOf(vfs)->real, us);
}
int xCurrentTime(sqlite3_vfs* vfs, double* out) {
    return stateOf(vfs)->real->xCurrentTime(stateOf(vfs)->real, out);
}
int xGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    return stateOf(vfs)->real->xGetLastError(stateOf(vfs)->real, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return stateOf(vfs)->real->xCurrentTimeInt64(stateOf(vfs)->real, out);
}

}  // namespace

// The disk's state at the cut: every unsynced change is first undone, newest first, back to
// what the last sync left; then the changes that reached the disk are done again in their
// order, in full or (torn) their first half.
void PowerCutVfs::State::cut() {
    off = true;
    for (auto it = logs.constBegin(); it != logs.constEnd(); ++it) {
        const QList<Pending>& pending = it.value().pending;
        if (pending.isEmpty()) continue;
        const int fd = ::open(QFile::encodeName(it.key()).constData(), O_RDWR);
        // A file that cannot be opened, for instance one already deleted, keeps whatever the real
        // writes left in it.
        if (fd < 0) continue;
        // The log is undone newest first. A write that grew an empty file to 4096 bytes, then a
        // 100-byte write at 0, are undone by restoring the 100 bytes, truncating to 4096, then
        // truncating to 0.
        for (qsizetype i = pending.size() - 1; i >= 0; --i) {
            const Pending& p = pending[i];
            if (!p.before.isEmpty()) writeAt(fd, p.offset, p.before.constData(), p.before.size());
            if (::ftruncate(fd, off_t(p.oldSize)) != 0)
                throw std::runtime_error("power cut: cannot truncate");
        }
        std::uniform_int_distribution<int> fate(0, 2);  // 0 kept, 1 lost, 2 torn
        for (qsizetype i = 0; i < pending.size(); ++i) {
            const Pending& p = pending[i];
            int f = 0;
            // All loses every change; Random draws each change's fate from the seeded generator;
            // TornLast keeps every change and tears the last.
            switch (loss) {
                case Loss::All:
                    f = 1;
                    break;
                case Loss::Random:
                    f = fate(rng);
                    break;
                case Loss::TornLast:
                    f = i + 1 == pending.size() ? 2 : 0;
                    break;
            }
            if (f == 1) continue;
            // A truncation that is kept or torn is done in full.
            if (p.truncation) {
                if (::ftruncate(fd, off_t(p.newSize)) != 0)
                    throw std::runtime_error("power cut: cannot truncate");
                continue;
            }
            if (f == 0) {
                writeAt(fd, p.offset, p.after.constData(), p.after.size());
                continue;
            }
            // Torn: the first half arrived; a write that made the file longer leaves the
            // length it asked for, the rest of it zeros.
            const qsizetype half = p.after.size() / 2;
            writeAt(fd, p.offset, p.after.constData(), half);
            const sqlite3_int64 end = p.offset + p.after.size();
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_size < end && ::ftruncate(fd, off_t(end)) != 0)
                throw std::runtime_error("power cut: cannot extend");
        }
        ::close(fd);
    }
    // Nothing is pending after the cut: each logged file now holds its state after the cut.
    logs.clear();
}

PowerCutVfs::PowerCutVfs() : state_(new State) {
    State& s = *state_;
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real) throw std::runtime_error("no default SQLite VFS");
    // Version 2 of the VFS structure, so the system-call hooks of version 3 stay null.
    s.vfs.iVersion = 2;
    // Room for the File header and then the wrapped VFS's file, which xOpen places right after the
    // header.
    s.vfs.szOsFile = int(sizeof(File)) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = "jxc-powercut";
    s.vfs.pAppData = state_;
    s.vfs.xOpen = xOpen;
    s.vfs.xDelete = xDelete;
    s.vfs.xAccess = xAccess;
    s.vfs.xFullPathname = xFullPathname;
    s.vfs.xDlOpen = xDlOpen;
    s.vfs.xDlError = xDlError;
    s.vfs.xDlSym = xDlSym;
    s.vfs.xDlClose = xDlClose;
    s.vfs.xRandomness = xRandomness;
    s.vfs.xSleep = xSleep;
    s.vfs.xCurrentTime = xCurrentTime;
    s.vfs.xGetLastError = xGetLastError;
    s.vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The version 2 methods include the shared-memory calls that WAL mode uses, but no
    // memory-mapped fetch.
    s.methods.iVersion = 2;
    s.methods.xClose = xClose;
    s.methods.xRead = xRead;
    s.methods.xWrite = xWrite;
    s.methods.xTruncate = xTruncate;
    s.methods.xSync = xSync;
    s.methods.xFileSize = xFileSize;
    s.methods.xLock = xLock;
    s.methods.xUnlock = xUnlock;
    s.methods.xCheckReservedLock = xCheckReservedLock;
    s.methods.xFileControl = xFileControl;
    s.methods.xSectorSize = xSectorSize;
    s.methods.xDeviceCharacteristics = xDeviceCharacteristics;
    s.methods.xShmMap = xShmMap;
    s.methods.xShmLock = xShmLock;
    s.methods.xShmBarrier = xShmBarrier;
    s.methods.xShmUnmap = xShmUnmap;
    // The 1 makes this the default VFS, so connections opened without naming a VFS go through it.
    sqlite3_vfs_register(&s.vfs, 1);
}

PowerCutVfs::~PowerCutVfs() {
    // Unregistering comes before the delete, so SQLite does not reach the freed state.
    sqlite3_vfs_unregister(&state_->vfs);
    delete state_;
}

void PowerCutVfs::cutAtSync(int n, Loss loss, std::uint32_t seed) {
    // The counters restart, so n counts tracked syncs from this call; an n of 0 means no cut at a
    // sync.
    state_->syncs = 0;
    state_->writes = 0;
    state_->cutSync = n;
    state_->cutWrite = 0;
    state_->loss = loss;
    state_->rng.seed(seed);
}

void PowerCutVfs::cutAtWrite(int n, Loss loss, std::uint32_t seed) {
    // Resets everything with no sync target, then sets the write target.
    cutAtSync(0, loss, seed);
    state_->cutWrite = n;
}

bool PowerCutVfs::powerIsOff() const {
    return state_->off;
}

void PowerCutVfs::restorePower() {
    // Each database file opened since the last restore loses its -shm file, so its shared-memory
    // index from before the cut is not reused.
    for (const QString& db : std::as_const(state_->databases))
        QFile::remove(db + "-shm");
    state_->databases.clear();
    state_->logs.clear();
    state_->off = false;
    // No cut stays pending after the power returns.
    cutAtSync(0, Loss::All);
}

int PowerCutVfs::syncs() const {
    return state_->syncs;
}

int PowerCutVfs::writes() const {
    return state_->writes;
}

}  // namespace jxc::test
