#pragma once
// Bringing a database made by an earlier release up to the current tables, columns, permission
// items and settings captions. No widgets: the upgrade window shows the log lines.

#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

class Tdm;

// What became of an upgrade run.
struct UpgradeOutcome {
    bool ok = true;
    QString error;  // the sentence shown to the user when !ok: "升级失败：" + the reason
};

// The tables that every database of this program holds, from the first release on. A file
// without them is not this program's database and is left untouched.
const QStringList& coreTables();

// Runs every upgrade step in order on the data module's database and settings file, passing
// each log line to log as it is reached. Every step checks before it acts, so a run on a
// current database changes nothing, and a run stopped by an error can simply be repeated.
// Each group of statements (a table with its rows, a column with its initial values, a set of
// permission items) is one transaction: an error leaves no half-done group behind. The first
// error ends the run; goods categories that cannot be built are logged and the run goes on.
UpgradeOutcome upgradeDatabase(Tdm& dm, const std::function<void(const QString&)>& log);

}  // namespace jxc
