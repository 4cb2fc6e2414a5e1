#include "shell/backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

BackupResult backupDatabase(const QString& backupPath, const QDateTime& moment,
                            const std::function<void(int)>& progress) {
    const auto step = [&](int value) {
        if (progress) progress(value);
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
    if (!QFileInfo(dm().programFolder() + "/data").isDir())
        return {BackupStatus::NoDataFolder, {}, {}};
    const QString folder = path + "/" + stamp;
    if (!createFolderPath(folder)) {
        step(0);
        return {BackupStatus::CannotCreatePath, {}, {}};
    }
    step(70);
    const QString file = folder + "/" + kBackupFileName;
    // A second backup within the same second replaces the first copy.
    if (QFileInfo::exists(file) && !QFile::remove(file))
        return {BackupStatus::CopyFailed, {}, QStringLiteral("不能替换文件: %1").arg(file)};
    try {
        dm().db().backupTo(file);
    } catch (const db::DbError& e) {
        QFile::remove(file);
        return {BackupStatus::CopyFailed, {}, e.message()};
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

// Copies one database file into another through the engine's backup, page by page under its
// locks. The source is opened read-only: a restore never changes the backup it reads.
QString copyDatabaseFile(const QString& source, const QString& target) {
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
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return dest.error() + ": " + target;
    return {};
}

}  // namespace

QString fileSoundness(const QString& file, int* tables, qint64* rows) {
    *tables = 0;
    *rows = 0;
    Connection c;
    if (sqlite3_open_v2(file.toUtf8().constData(), &c.handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return QStringLiteral("不能打开：") + c.error();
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

// On a server the backup's rows replace the server's in one transaction: the other workstations
// stay connected and see the old data or the restored data, never a mixture, and a failure
// leaves the server as it was.
RestoreResult restoreOnServer(const QString& backupFile, RestoreResult result) {
    try {
        db::Database source;
        source.openFile(backupFile);
        db::replaceDatabase(source, dm().db());
    } catch (const db::DbError& e) {
        result.error = e.message();
        return result;
    }
    try {
        dm().openDatabase();
        noteRestore(backupFile, result.keptCopy);
        result.ok = true;
    } catch (const db::DbError& e) {
        result.error = e.message();
    }
    return result;
}

// Puts the backup in place of a damaged database file: the copy is made beside the file and
// then renamed over it, because SQLite cannot write into a file it cannot read. The damaged
// file's write-ahead log goes first, or SQLite would replay its frames onto the copy.
QString replaceDatabaseFile(const QString& source, const QString& target) {
    const QString fresh = target + ".restoring";
    QFile::remove(fresh);
    QString error = copyDatabaseFile(source, fresh);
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

RestoreResult restoreDatabase(const QString& backupFile, const QDateTime& moment) {
    RestoreResult result;
    if (!isProgramDatabase(backupFile)) {
        result.error = QStringLiteral("不是本系统的数据库: %1").arg(backupFile);
        return result;
    }
    const QString target = dm().databasePath();
    const QString kept = target + "." + backupTimestamp(moment) + ".bak";
    // A database that could not be opened, or whose pages cannot be read, is damaged: it is
    // kept as a plain file copy and replaced without being read.
    bool damaged = !dm().db().isOpen();
    if (!damaged) {
        try {
            if (QFileInfo::exists(kept)) QFile::remove(kept);
            dm().db().backupTo(kept);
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
    if (dm().db().isServer()) return restoreOnServer(backupFile, result);
    dm().db().close();
    result.error =
        damaged ? replaceDatabaseFile(backupFile, target) : copyDatabaseFile(backupFile, target);
    if (result.error.isEmpty()) {
        try {
            dm().openDatabase();
            noteRestore(backupFile, kept);
            result.ok = true;
            return result;
        } catch (const db::DbError& e) {
            result.error = e.message();
        }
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
    try {
        dm().openDatabase();
    } catch (const db::DbError&) {
    }
    return result;
}

}  // namespace jxc
