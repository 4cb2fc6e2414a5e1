#pragma once
// Backup copies of the database and their restore, without widgets.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

inline constexpr char kBackupFileName[] = "qavrun.dat";

// The name of a backup's folder: the moment of the backup as "yyyy_MM_dd hh_mm_ss".
QString backupTimestamp(const QDateTime& moment);

// The backup path as the user typed it, trimmed, with backslashes as separators and one
// trailing separator removed.
QString normalizedBackupPath(const QString& typed);

// Creates the folder and every missing folder above it; false when one cannot be created.
bool createFolderPath(const QString& path);

enum class BackupStatus { Ok, EmptyPath, CannotCreatePath, NoDataFolder, CopyFailed, Cancelled };

struct BackupResult {
    BackupStatus status = BackupStatus::Ok;
    QString file;   // the copy written, when Ok
    QString error;  // the engine's text, when CopyFailed
};

// How far a backup or a restore got: 0..100, or below 0 while it goes on without a measure (a
// server's copy). A backup stops when it answers false; a restore does not heed the answer.
using Progress = std::function<bool(int percent)>;

// Writes a consistent copy of the open database of dm() to
// <backupPath>/<timestamp>/qavrun.dat, replacing a copy of that name. The copy is taken through
// the engine's online backup on a connection of its own, from one snapshot (from a server: one
// snapshot into a file of the same schema), so it holds every committed row even while other
// programs write to the database, and the program's connection is left alone. progress, when
// given, receives the stages (40, 50, 70, 100) as the backup window shows them and, between 70
// and 100, how far the copy got; false from it stops the copy (Cancelled), leaving neither the
// file nor a folder made for it.
// It may run on a worker thread: what it reads of dm() is read on the thread dm() belongs to.
BackupResult backupDatabase(const QString& backupPath, const QDateTime& moment,
                            const Progress& progress = {});

// The tables a file must hold to count as a database of this program.
const QStringList& requiredTables();

// Whether the file opens as a database and holds this program's tables; the file is only read.
bool isProgramDatabase(const QString& file);

// Reads a database file, only reading it: the engine's own integrity check, then every row of
// every table counted. Empty when the file is sound, else what is wrong; tables and rows receive
// the counts. goOn, when given, is asked now and then while it reads; false stops the reading,
// which then counts as not sound.
QString fileSoundness(const QString& file, int* tables, qint64* rows,
                      const std::function<bool()>& goOn = {});

struct RestoreResult {
    bool ok = false;
    QString keptCopy;  // the database as it was before, kept beside it
    QString error;
};

// Replaces the database of dm() with the backup file and opens it again. The file is checked
// first; a file that is not a database of this program changes nothing. The current database
// is copied beside itself ("txl.mdb.<timestamp>.bak") before it is replaced, and put back when
// the replacement fails. A damaged database (one that could not be opened, or whose pages
// cannot be read) is kept as a plain copy of its file and replaced without being read.
// On a server the backup's rows replace the server's in one transaction (checked row counts
// and money sums), so a failure leaves the server's data as it was.
// It may run on a worker thread: the copies run on the caller's thread, while the closing and
// opening of the connection of dm() and the journal's entry run on the thread dm() belongs to,
// the caller waiting for them (that thread's event loop must turn meanwhile). progress hears how
// far it got; a restore once begun is not stopped.
RestoreResult restoreDatabase(const QString& backupFile, const QDateTime& moment,
                              const Progress& progress = {});

}  // namespace jxc
