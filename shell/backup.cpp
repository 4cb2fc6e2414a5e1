#include "shell/backup.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

#include "core/db/copy.h"
#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/services/journal.h"

namespace jxc {

QString backupTimestamp(const QDateTime& moment) {
    return moment.toString("yyyy_MM_dd hh_mm_ss");
}

QString normalizedBackupPath(const QString& typed) {
    QString path = typed.trimmed();
    path.replace('\\', '/');
    if (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

bool createFolderPath(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (info.exists()) return info.isDir();
    return QDir().mkpath(path);
}

namespace {

// dm() and its connection belong to the application's thread (the windows'): from another thread,
// f runs there while this one waits.
void onWindowThread(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        f();
    else
        QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

// What a backup or a restore needs to know of the program's connection.
struct Current {
    QString programFolder;
    QString target;  // the database file of the program folder
    QString name;    // what the connection opened: the file, or a server's connection string
    bool open = false;
    bool server = false;
    int busyTimeout = 0;
};

Current current() {
    Current c;
    onWindowThread([&c] {
        c.programFolder = dm().programFolder();
        c.target = dm().databasePath();
        c.open = dm().db().isOpen();
        if (!c.open) return;
        c.name = dm().db().fileName();
        c.server = dm().db().isServer();
        c.busyTimeout = dm().db().busyTimeout();
    });
    return c;
}

// Copies the open database into the file on a connection of its own, from one snapshot held for
// the whole copy: other programs' writes go on beside it instead of making the copy start over.
// progress hears the pages copied and their total (a server's copy says nothing); false stops
// the copy with DbError and leaves no file.
void snapshotCopy(const Current& c, const QString& file,
                  const std::function<bool(int done, int total)>& progress) {
    db::Database source;
    source.openReadOnly(c.name);
    if (!source.isServer()) source.beginSnapshot();
    source.backupTo(file, progress);
    if (!source.isServer()) source.rollback();
}

}  // namespace

BackupResult backupDatabase(const QString& backupPath, const QDateTime& moment,
                            const Progress& progress) {
    bool stopped = false;
    const auto step = [&](int value) {
        if (progress && !progress(value)) stopped = true;
        return !stopped;
    };
    const QString path = normalizedBackupPath(backupPath);
    if (path.isEmpty()) return {BackupStatus::EmptyPath, {}, {}};
    const bool created = createFolderPath(path);
    step(40);
    if (!created) {
        step(0);
        return {BackupStatus::CannotCreatePath, {}, {}};
    }
    const QString stamp = backupTimestamp(moment);
    step(50);
    const Current c = current();
    if (!QFileInfo(c.programFolder + "/data").isDir()) return {BackupStatus::NoDataFolder, {}, {}};
    const QString folder = path + "/" + stamp;
    const bool newFolder = !QFileInfo::exists(folder);
    if (!createFolderPath(folder)) {
        step(0);
        return {BackupStatus::CannotCreatePath, {}, {}};
    }
    step(70);
    const QString file = folder + "/" + kBackupFileName;
    // The copy is written under a name of its own and takes the backup's name once whole: a copy
    // stopped or failed half-way leaves nothing, and the one of that second it replaces stays.
    const QString partial = file + ".part";
    const auto cancelled = [&]() -> BackupResult {
        QFile::remove(partial);
        if (newFolder) QDir().rmdir(folder);
        return {BackupStatus::Cancelled, {}, {}};
    };
    if (stopped) return cancelled();
    if (!c.open) return {BackupStatus::CopyFailed, {}, QStringLiteral("数据库没有打开")};
    QFile::remove(partial);
    // A server's copy goes table by table without a measure.
    if (c.server) step(-1);
    try {
        snapshotCopy(c, partial, [&](int done, int total) {
            return step(total > 0 ? 70 + int(qint64(done) * 29 / total) : 70);
        });
    } catch (const db::DbError& e) {
        if (stopped) return cancelled();
        QFile::remove(partial);
        return {BackupStatus::CopyFailed, {}, e.message()};
    }
    // A second backup within the same second replaces the first copy.
    if ((QFileInfo::exists(file) && !QFile::remove(file)) || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {BackupStatus::CopyFailed, {}, QStringLiteral("不能替换文件: %1").arg(file)};
    }
    step(100);
    return {BackupStatus::Ok, file, {}};
}

const QStringList& requiredTables() {
    static const QStringList names{"company", "log",   "pass",   "logpass", "sp",   "ck",    "kc",
                                   "yewuzhu", "yewuc", "khinfo", "gy",      "gscc", "tceshi"};
    return names;
}

namespace {

// A connection of its own, closed on every path.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close_v2(handle); }
    QString error() const {
        return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
    }
};

bool tablesOf(const QString& file, QStringList& names) {
    Connection c;
    if (sqlite3_open_v2(file.toUtf8().constData(), &c.handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.handle, "select name from sqlite_master where type='table'", -1, &stmt,
                           nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Copies one database file into another through the engine's backup, a few pages at a time under
// its locks; progress hears the pages copied and their total. The source is opened read-only: a
// restore never changes the backup it reads.
QString copyDatabaseFile(const QString& source, const QString& target,
                         const std::function<void(int done, int total)>& progress = {}) {
    Connection src, dest;
    if (sqlite3_open_v2(source.toUtf8().constData(), &src.handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return src.error() + ": " + source;
    if (sqlite3_open_v2(target.toUtf8().constData(), &dest.handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return dest.error() + ": " + target;
    sqlite3_busy_timeout(dest.handle, 30000);
    sqlite3_busy_timeout(src.handle, 30000);
    sqlite3_backup* b = sqlite3_backup_init(dest.handle, "main", src.handle, "main");
    if (!b) return dest.error() + ": " + target;
    int rc;
    do {
        rc = sqlite3_backup_step(b, progress ? 256 : -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            progress(rc == SQLITE_DONE ? total : total - sqlite3_backup_remaining(b), total);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return dest.error() + ": " + target;
    return {};
}

}  // namespace

QString fileSoundness(const QString& file, int* tables, qint64* rows,
                      const std::function<bool()>& goOn) {
    *tables = 0;
    *rows = 0;
    Connection c;
    if (sqlite3_open_v2(file.toUtf8().constData(), &c.handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return QStringLiteral("不能打开：") + c.error();
    // Asked every few thousand steps of the engine; false interrupts the statement.
    if (goOn)
        sqlite3_progress_handler(
            c.handle, 100000,
            [](void* ask) { return (*static_cast<const std::function<bool()>*>(ask))() ? 0 : 1; },
            const_cast<std::function<bool()>*>(&goOn));
    // The rows of a one-column statement as text; false on an error.
    const auto column = [&c](const QByteArray& sql, QStringList& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.handle, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    };
    QStringList integrity;
    if (!column("pragma integrity_check", integrity) || integrity != QStringList{"ok"})
        return QStringLiteral("完整性检查未通过：") +
               (integrity.isEmpty() ? c.error() : integrity.mid(0, 3).join(QStringLiteral("；")));
    QStringList names;
    if (!column("select name from sqlite_master where type='table' and name not like 'sqlite_%'",
                names))
        return QStringLiteral("不能读出表：") + c.error();
    for (const QString& required : requiredTables())
        if (!names.contains(required, Qt::CaseInsensitive))
            return QStringLiteral("缺少表 ") + required;
    // Every row read: a page the integrity check passed but that cannot be read shows here.
    for (const QString& table : names) {
        QStringList count;
        if (!column(QStringLiteral("select count(*) from \"%1\"").arg(table).toUtf8(), count) ||
            count.isEmpty())
            return QStringLiteral("表 %1 读不出：").arg(table) + c.error();
        *rows += count.first().toLongLong();
    }
    *tables = int(names.size());
    return {};
}

bool isProgramDatabase(const QString& file) {
    if (!QFileInfo(file).isFile()) return false;
    QStringList names;
    if (!tablesOf(file, names)) return false;
    for (const QString& table : requiredTables())
        if (!names.contains(table, Qt::CaseInsensitive)) return false;
    return true;
}

namespace {

// The restored database's journal goes on from the backup's, with the restore as its next entry.
// The data is back whatever happens here; a journal that cannot be written now shows in the next
// check of the chain instead of failing the restore.
void noteRestore(const QString& backupFile, const QString& kept) {
    try {
        journal::append(dm().db(), {QString::fromUtf8(journal::kind::Restore),
                                    {},
                                    {},
                                    {},
                                    0,
                                    QStringLiteral("从 %1 恢复，恢复前的数据保存在 %2")
                                        .arg(QDir::toNativeSeparators(backupFile),
                                             QDir::toNativeSeparators(kept))});
    } catch (const db::DbError&) {
    }
}

// The program's connection opens the restored database again and the journal notes the restore;
// false with the error when it cannot.
bool reopen(const QString& backupFile, RestoreResult& result) {
    onWindowThread([&] {
        try {
            dm().openDatabase();
            noteRestore(backupFile, result.keptCopy);
            result.ok = true;
        } catch (const db::DbError& e) {
            result.error = e.message();
        }
    });
    return result.ok;
}

// On a server the backup's rows replace the server's in one transaction: the other workstations
// stay connected and see the old data or the restored data, never a mixture, and a failure
// leaves the server as it was.
RestoreResult restoreOnServer(const QString& backupFile, const Current& c, RestoreResult result) {
    try {
        db::Database source;
        source.openFile(backupFile);
        db::Database server;
        server.openAny(c.name);
        server.setBusyTimeout(c.busyTimeout);
        db::replaceDatabase(source, server);
    } catch (const db::DbError& e) {
        result.error = e.message();
        return result;
    }
    reopen(backupFile, result);
    return result;
}

// Puts the backup in place of a damaged database file: the copy is made beside the file and
// then renamed over it, because SQLite cannot write into a file it cannot read. The damaged
// file's write-ahead log goes first, or SQLite would replay its frames onto the copy.
QString replaceDatabaseFile(const QString& source, const QString& target,
                            const std::function<void(int, int)>& progress) {
    const QString fresh = target + ".restoring";
    QFile::remove(fresh);
    QString error = copyDatabaseFile(source, fresh, progress);
    if (error.isEmpty()) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const QString side = target + suffix;
            if (QFileInfo::exists(side) && !QFile::remove(side))
                error = QStringLiteral("不能删除文件: %1").arg(side);
        }
    }
    if (error.isEmpty() &&
        std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()))
        error = QStringLiteral("不能替换文件: %1").arg(target);
    QFile::remove(fresh);
    return error;
}

// Keeps the file as it is, with its write-ahead log, when the engine cannot read it.
QString keepDamagedFile(const QString& target, const QString& kept) {
    for (const char* suffix : {"", "-wal"}) {
        const QString from = target + suffix;
        const QString to = kept + suffix;
        QFile::remove(to);
        if (QFileInfo::exists(from) && !QFile::copy(from, to))
            return QStringLiteral("不能复制文件: %1").arg(from);
    }
    return {};
}

}  // namespace

RestoreResult restoreDatabase(const QString& backupFile, const QDateTime& moment,
                              const Progress& progress) {
    const auto step = [&](int value) {
        if (progress) progress(value);
    };
    RestoreResult result;
    if (!isProgramDatabase(backupFile)) {
        result.error = QStringLiteral("不是本系统的数据库: %1").arg(backupFile);
        return result;
    }
    const Current c = current();
    const QString target = c.target;
    const QString kept = target + "." + backupTimestamp(moment) + ".bak";
    // The database as it was is kept first (two fifths of the work), the backup then put in its
    // place.
    if (c.server) step(-1);
    // A database that could not be opened, or whose pages cannot be read, is damaged: it is
    // kept as a plain file copy and replaced without being read.
    bool damaged = !c.open;
    if (!damaged) {
        try {
            if (QFileInfo::exists(kept)) QFile::remove(kept);
            snapshotCopy(c, kept, [&](int done, int total) {
                step(total > 0 ? int(qint64(done) * 40 / total) : 0);
                return true;
            });
        } catch (const db::DbError& e) {
            if (!e.isDamaged()) {
                QFile::remove(kept);
                result.error = e.message();
                return result;
            }
            damaged = true;
        }
    }
    if (damaged) {
        result.error = keepDamagedFile(target, kept);
        if (!result.error.isEmpty()) return result;
    }
    result.keptCopy = kept;
    step(40);
    if (c.server) {
        result = restoreOnServer(backupFile, c, result);
        if (result.ok) step(100);
        return result;
    }
    onWindowThread([] { dm().db().close(); });
    const auto copyStep = [&](int done, int total) {
        step(total > 0 ? 40 + int(qint64(done) * 55 / total) : 40);
    };
    result.error = damaged ? replaceDatabaseFile(backupFile, target, copyStep)
                           : copyDatabaseFile(backupFile, target, copyStep);
    if (result.error.isEmpty() && reopen(backupFile, result)) {
        step(100);
        return result;
    }
    // Whatever the replacement left behind gives way to the database as it was.
    if (damaged) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(target + suffix);
        for (const char* suffix : {"", "-wal"})
            if (QFileInfo::exists(kept + suffix)) QFile::copy(kept + suffix, target + suffix);
    } else {
        copyDatabaseFile(kept, target);
    }
    onWindowThread([] {
        try {
            dm().openDatabase();
        } catch (const db::DbError&) {
        }
    });
    return result;
}

}  // namespace jxc
