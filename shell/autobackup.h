#pragma once
// Automatic, checked backups: a copy of the books at the first start of each day and at exit, into
// a folder of the owner's choosing (a second disk, a USB stick, a share). Each copy is taken
// through the engine's online backup on a connection of its own, written under a temporary name,
// checked, and only then given its name; the last 7 days, 4 weeks and 12 months are kept.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {
class IniFile;
}

namespace jxc::autobackup {

// The folder of the automatic backups (data/sys.ini [autobackup] folder); empty: none are made.
QString folder(const IniFile& ini);
void setFolder(IniFile& ini, const QString& folder);

// A backup's file name for its moment: "txl_yyyyMMdd_HHmmss.mdb"; what its check found is kept
// beside it under the same name with ".txt".
QString fileNameFor(const QDateTime& moment);

// What the check of a copy found.
struct Check {
    bool ok = false;
    QString text;  // "完整性 ok，38 张表 1234 行，日志完整（共 12 条记录）" or why it failed
};
// Checks a database file: the engine's integrity check, every row of every table read and
// counted, this program's tables present, and the journal's chain walked. A broken chain does not
// fail the copy (the copy is the evidence) but is named in the text. goOn, when given, is asked now
// and then while the file is read; false stops the check, which then fails.
Check checkFile(const QString& file, const std::function<bool()>& goOn = {});

struct Options {
    // Called with the temporary copy before it is checked (tests damage it here).
    std::function<void(const QString& temporaryFile)> beforeCheck;
    // 0..80 as the copy goes on, 85 as its check begins, -1 now and then while the check reads
    // (it has no measure), 100 at the end; false stops the backup (nothing is kept).
    std::function<bool(int percent)> progress;
};

struct Result {
    bool ok = false;
    QString file;         // the backup kept
    QString message;      // the check's text, or why nothing was kept
    QStringList removed;  // older backups the rotation removed
};
// Makes a checked backup of the database (a file, or a server's connection string) at the moment
// into the folder, then rotates the folder. Opens a connection of its own, so it runs on a worker
// thread while the program goes on. A copy that fails its check is removed.
Result makeBackup(const QString& database, const QString& folder, const QDateTime& moment,
                  const Options& options = {});

// A backup in the folder.
struct Stored {
    QString file;
    QDateTime moment;
    bool checked = false;  // its check passed
    QString check;         // what its check found
};
// The backups in the folder, newest first.
QList<Stored> listBackups(const QString& folder);

// The backups the rotation removes from a folder's list (newest first): it keeps the newest of
// each of the 7 latest days, of the 4 latest weeks and of the 12 latest months that have one.
QList<Stored> beyondRotation(const QList<Stored>& backups);
// Removes those backups (with their check texts); returns the files removed.
QStringList rotate(const QString& folder);

// Whether the folder holds a checked backup of that day.
bool hasBackupOn(const QString& folder, const QDate& day);

// Records the outcome of a run in the settings, for the status bar and the owner's page.
void recordResult(IniFile& ini, const Result& result, const QDateTime& moment);

// What the status bar and the owner's page say of the backups.
struct State {
    enum class Kind { NotSet, Ok, Failed, Missing };
    Kind kind = Kind::NotSet;
    QString text;
    bool needsAttention() const { return kind == Kind::Failed || kind == Kind::Missing; }
};
// From the settings and the folder: the last run failed; or no checked backup since yesterday; or
// the last checked backup's time.
State state(const IniFile& ini, const QDate& today);
// The same from the folder's backups as listed (newest first): the windows list the folder on a
// worker thread and decide here.
State state(const IniFile& ini, const QList<Stored>& backups, const QDate& today);

}  // namespace jxc::autobackup
