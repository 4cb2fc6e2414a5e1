/*
 * Wraps a QTemporaryDir that throws when it cannot be created, resolves paths inside it, and
 * writes files there, creating any missing parent folders.
 */
#include "core/testsupport/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace jxc::test {

TempFolder::TempFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::path(const QString& relative) const {
    return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
}

QString TempFolder::write(const QString& relative, const QByteArray& content) const {
    const QString file = path(relative);
    // Parent folders are made first because QFile::open does not create them.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.toStdString());
    f.write(content);
    return file;
}

}  // namespace jxc::test
