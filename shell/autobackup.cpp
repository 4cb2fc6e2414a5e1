/*
 * Makes, checks, lists, rotates and reports the automatic backups. makeBackup copies the database
 * into a dot-prefixed temporary file in the folder and runs checkFile on it (fileSoundness, then
 * the journal's chain). Only a copy that passes is renamed to its timestamped name, with a ".txt"
 * note written beside it, and then rotate deletes what beyondRotation picks from listBackups.
 * listBackups reads those notes back, so hasBackupOn and state count a backup as checked only when
 * its note says it passed. The kSection settings hold the folder and the last run's outcome,
 * written by recordResult and read by state.
 */
#include "shell/autobackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "core/db/database.h"
#include "core/services/journal.h"
#include "core/util/inifile.h"
#include "shell/backup.h"

namespace jxc::autobackup {

namespace {

constexpr char kSection[] = "autobackup";
const QString kStampFormat = QStringLiteral("yyyyMMdd_HHmmss");

// Swaps the last four characters, the ".mdb", for ".txt", so "txl_X.mdb" has its note in
// "txl_X.txt".
QString checkFileOf(const QString& backup) {
    return backup.left(backup.size() - 4) + QStringLiteral(".txt");
}

}  // namespace

QString folder(const IniFile& ini) {
    return ini.readString(kSection, QStringLiteral("folder")).trimmed();
}

void setFolder(IniFile& ini, const QString& folder) {
    ini.writeString(kSection, QStringLiteral("folder"), QDir::cleanPath(folder.trimmed()));
}

QString fileNameFor(const QDateTime& moment) {
    return QStringLiteral("txl_") + moment.toString(kStampFormat) + QStringLiteral(".mdb");
}

// fileSoundness fails the check with its own reason. After that, only a DbError while opening or
// verifying the journal fails it; whatever verify reports otherwise only goes into the text.
Check checkFile(const QString& file, const std::function<bool()>& goOn) {
    Check c;
    int tables = 0;
    qint64 rows = 0;
    if (const QString wrong = fileSoundness(file, &tables, &rows, goOn); !wrong.isEmpty()) {
        c.text = wrong;
        return c;
    }
    QString chain;
    try {
        db::Database copy;
        copy.openReadOnly(file);
        chain = journal::checkMessage(journal::verify(copy));
    } catch (const db::DbError& e) {
        c.text = QStringLiteral("日志读不出：") + e.message();
        return c;
    }
    c.ok = true;
    c.text = QStringLiteral("完整性 ok，%1 张表 %2 行，%3").arg(tables).arg(rows).arg(chain);
    return c;
}

Result makeBackup(const QString& database, const QString& folder, const QDateTime& moment,
                  const Options& options) {
    Result r;
    bool stopped = false;
    // Once progress has answered false, stopped stays set and every later call returns false. With
    // no progress callback, tell always returns true.
    const auto tell = [&](int percent) {
        if (options.progress && !options.progress(percent)) stopped = true;
        return !stopped;
    };
    if (folder.isEmpty()) {
        r.message = QStringLiteral("没有设置备份文件夹");
        return r;
    }
    if (!QDir().mkpath(folder)) {
        r.message = QStringLiteral("不能创建备份文件夹：") + QDir::toNativeSeparators(folder);
        return r;
    }
    const QString name = fileNameFor(moment);
    const QString file = QDir(folder).filePath(name);
    const QString temporary = QDir(folder).filePath(QStringLiteral(".") + name + ".tmp");
    // Leftovers of an earlier run under the temporary name, with their side files, are removed so
    // the copy starts from nothing.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temporary + suffix);
    try {
        db::Database source;
        source.openReadOnly(database);
        // The file is read from one snapshot, held for the whole copy: other programs' writes
        // go on beside it instead of making the copy start over at each of them. A server's copy
        // takes its own snapshot.
        if (!source.isServer()) source.beginSnapshot();
        // The copy is four fifths of the work, its check the rest.
        source.backupTo(temporary, [&](int done, int total) {
            // Pages map onto 0..80, so 50 of 200 pages reports 20. A total of zero reports 0.
            return tell(total > 0 ? done * 80 / total : 0);
        });
        // Ends the snapshot begun above. If backupTo throws, this is skipped and the connection
        // goes out of scope with the catch.
        if (!source.isServer()) source.rollback();
    } catch (const db::DbError& e) {
        QFile::remove(temporary);
        r.message = QStringLiteral("备份失败：") + e.message();
        return r;
    }
    // The hook sees the copy before the check, so whatever it does to the file is what gets
    // checked.
    if (options.beforeCheck) options.beforeCheck(temporary);
    // A stop asked for during the copy or here leaves stopped set, and the copy is deleted.
    if (!tell(85)) {
        QFile::remove(temporary);
        r.message = QStringLiteral("备份已取消");
        return r;
    }
    // -1 says there is no measure while fileSoundness's handler asks. A false answer interrupts
    // the check, and stopped then tells a cancellation apart from a failed check.
    const Check check = checkFile(temporary, [&] { return tell(-1); });
    if (!check.ok) {
        QFile::remove(temporary);
        r.message = stopped ? QStringLiteral("备份已取消")
                            : QStringLiteral("备份未通过检查，没有保留：") + check.text;
        return r;
    }
    // QFile::rename does not overwrite, so a backup of the same second is removed first.
    QFile::remove(file);
    if (!QFile::rename(temporary, file)) {
        QFile::remove(temporary);
        r.message = QStringLiteral("不能写入备份文件：") + QDir::toNativeSeparators(file);
        return r;
    }
    // listBackups reads the first line "通过" as checked. If the note cannot be written, the backup
    // stays but is listed as unchecked, with "没有检查记录".
    QFile note(checkFileOf(file));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        note.write((QStringLiteral("通过\n") + check.text + u'\n').toUtf8());
    r.ok = true;
    r.file = file;
    r.message = check.text;
    // Rotation runs after the new backup has its name, so the new backup is counted among those
    // kept.
    r.removed = rotate(folder);
    tell(100);
    return r;
}

QList<Stored> listBackups(const QString& folder) {
    // The entryList glob is loose. The pattern requires exactly 8 and 6 digits, and a stamp that
    // is not a real moment fails isValid and is skipped.
    static const QRegularExpression pattern(QStringLiteral("^txl_(\\d{8}_\\d{6})\\.mdb$"));
    QList<Stored> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("txl_*.mdb")}, QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch()) continue;
        Stored s;
        s.file = dir.filePath(name);
        s.moment = QDateTime::fromString(m.captured(1), kStampFormat);
        if (!s.moment.isValid()) continue;
        QFile note(checkFileOf(s.file));
        if (note.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(note.readAll()).split(u'\n');
            s.checked = lines.value(0) == QStringLiteral("通过");
            s.check = lines.value(1);
        } else {
            s.check = QStringLiteral("没有检查记录");
        }
        out << s;
    }
    // Newest first, which beyondRotation and state rely on.
    std::sort(out.begin(), out.end(),
              [](const Stored& a, const Stored& b) { return a.moment > b.moment; });
    return out;
}

QList<Stored> beyondRotation(const QList<Stored>& backups) {
    // Newest first: the first backup met in a period is that period's newest.
    QSet<QString> keep;
    // One pass per kind of period, each starting again from the newest. A file kept by any of the
    // three passes survives. With backups on 10 distinct days, the day pass keeps the newest of 7
    // days, and the 3 older days can still survive as the newest of their week or month.
    const auto keepNewest = [&](int periods, const std::function<QString(const QDate&)>& period) {
        QSet<QString> seen;
        for (const Stored& s : backups) {
            const QString p = period(s.moment.date());
            if (seen.contains(p)) continue;
            if (seen.size() == periods) break;
            seen.insert(p);
            keep.insert(s.file);
        }
    };
    keepNewest(7, [](const QDate& d) { return d.toString(Qt::ISODate); });
    keepNewest(4, [](const QDate& d) {
        int year = 0;
        // weekNumber gives the ISO week together with its own year, so days around New Year fall
        // into the right week's key.
        const int week = d.weekNumber(&year);
        return QStringLiteral("%1-W%2").arg(year).arg(week);
    });
    keepNewest(12, [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); });
    QList<Stored> out;
    for (const Stored& s : backups)
        if (!keep.contains(s.file)) out << s;
    return out;
}

QStringList rotate(const QString& folder) {
    QStringList removed;
    for (const Stored& s : beyondRotation(listBackups(folder))) {
        // The note goes whether or not the backup itself could be removed. Only backups actually
        // removed are reported.
        if (QFile::remove(s.file)) removed << s.file;
        QFile::remove(checkFileOf(s.file));
    }
    return removed;
}

bool hasBackupOn(const QString& folder, const QDate& day) {
    // Unchecked backups, which failed their note or have none, do not count for the day.
    for (const Stored& s : listBackups(folder))
        if (s.checked && s.moment.date() == day) return true;
    return false;
}

void recordResult(IniFile& ini, const Result& result, const QDateTime& moment) {
    ini.writeString(kSection, QStringLiteral("last"), moment.toString(Qt::ISODate));
    ini.writeBool(kSection, QStringLiteral("lastok"), result.ok);
    // Newlines become spaces so the message stays a single settings value.
    ini.writeString(kSection, QStringLiteral("lastmessage"),
                    QString(result.message).replace(u'\n', u' '));
}

State state(const IniFile& ini, const QDate& today) {
    const QString dir = folder(ini);
    // Without a folder, nothing is listed and the overload reports NotSet.
    return state(ini, dir.isEmpty() ? QList<Stored>() : listBackups(dir), today);
}

State state(const IniFile& ini, const QList<Stored>& backups, const QDate& today) {
    State s;
    const QString dir = folder(ini);
    if (dir.isEmpty()) {
        s.text = QStringLiteral("未设置自动备份");
        return s;
    }
    const QString last = ini.readString(kSection, QStringLiteral("last"));
    // lastok defaults to true, so a missing key is not a failure. A failed last run outranks any
    // backups present.
    if (!last.isEmpty() && !ini.readBool(kSection, QStringLiteral("lastok"), true)) {
        s.kind = State::Kind::Failed;
        s.text = QStringLiteral("备份失败（%1）：%2")
                     .arg(QDateTime::fromString(last, Qt::ISODate)
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                          ini.readString(kSection, QStringLiteral("lastmessage")));
        return s;
    }
    for (const Stored& b : backups) {
        if (!b.checked) continue;
        // Newest first, so the first checked backup more than one day before today ends the
        // search. A checked backup from yesterday gives Ok; one from two days ago gives Missing.
        if (b.moment.date().daysTo(today) > 1) break;
        s.kind = State::Kind::Ok;
        s.text = QStringLiteral("已备份 ") + b.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        return s;
    }
    s.kind = State::Kind::Missing;
    // The Missing text names the newest backup, whether checked or not.
    s.text = backups.isEmpty()
                 ? QStringLiteral("还没有自动备份")
                 : QStringLiteral("最近的备份是 ") +
                       backups.first().moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                       QStringLiteral("，已超过一天");
    return s;
}

}  // namespace jxc::autobackup
