/*
 * Keeps one process-wide log path behind a mutex and appends timestamped UTF-8 lines to that file.
 * Once the file passes 1 MiB it is rolled to a single ".1" copy. Until setProgramLog gives a path,
 * lines are dropped.
 */
#include "core/util/programlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <mutex>

namespace jxc {

namespace {

std::mutex mutex;
QString logPath;
// A log that grows past this is moved aside (jxc.log.1) and begins anew.
constexpr qint64 kLogLimit = 1024 * 1024;

}  // namespace

void setProgramLog(const QString& path) {
    std::lock_guard lock(mutex);
    logPath = path;
}

void writeProgramLog(const QString& text) {
    std::lock_guard lock(mutex);
    if (logPath.isEmpty()) return;
    QFile file(logPath);
    // The size is checked before each write, so a file can end one line past the limit; the old .1
    // goes first because QFile::rename will not overwrite.
    if (file.exists() && file.size() > kLogLimit) {
        QFile::remove(logPath + ".1");
        QFile::rename(logPath, logPath + ".1");
    }
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    file.write(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")).toUtf8() +
        text.toUtf8() + '\n');
}

QString programLogPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("data/jxc.log"));
}

}  // namespace jxc
