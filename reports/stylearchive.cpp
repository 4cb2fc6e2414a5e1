#include "reports/stylearchive.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace jxc::reports {

namespace {

// Archive names come from outside: refuse any that would land outside the report folder.
bool safeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return false;
    for (const QString& part : QString(name).replace(u'\\', u'/').split(u'/'))
        if (part == "..") return false;
    return true;
}

QString extract(const QString& archive, const QString& target) {
    const QString shown = QFileInfo(archive).fileName();
    const QString damaged = QString("模板样式文件 %1 已损坏，报表模板没有改动。").arg(shown);
    if (!QFileInfo::exists(archive))
        return QString("找不到模板样式文件 %1，报表模板没有改动。").arg(shown);
    int error = 0;
    zip_t* zip =
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) return damaged;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    QString failure;
    qint64 unpacked = 0;
    for (zip_int64_t i = 0; i < count && failure.isEmpty(); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            failure = damaged;
            break;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (!safeEntryName(name)) {
            failure = damaged;
            break;
        }
        const QString path = QDir(target).filePath(QString(name).replace(u'\\', u'/'));
        if (name.endsWith(u'/') || name.endsWith(u'\\')) {
            QDir().mkpath(path);
            continue;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        zip_file_t* entry = zip_fopen_index(zip, i, 0);
        QFile out(path);
        if (!entry || !out.open(QIODevice::WriteOnly)) {
            if (entry) zip_fclose(entry);
            failure = entry ? QString("无法写入报表文件夹，报表模板没有改动。") : damaged;
            break;
        }
        char buffer[65536];
        zip_int64_t read = 0;
        while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            // Counted as read, not as stored: the sizes in the archive's directory are its own
            // claim.
            unpacked += read;
            if (unpacked > kMaxUnpackedBytes) break;
            out.write(buffer, read);
        }
        // A read error here is where a corrupted entry (bad CRC, truncated data) shows. The entry
        // is closed on every path: it holds the decompressor's buffers.
        const bool closed = zip_fclose(entry) == 0;
        if (unpacked > kMaxUnpackedBytes || read < 0 || !closed) failure = damaged;
        out.close();
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (failure.isEmpty() &&
            zip_file_get_external_attributes(zip, i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const unsigned mode = (attributes >> 16) & 0777;
            // Stored modes are kept, but a file the owner could not read or replace later
            // would lock the shop out of its own templates.
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
            if (mode & 0040) permissions |= QFile::ReadGroup;
            if (mode & 0020) permissions |= QFile::WriteGroup;
            if (mode & 0004) permissions |= QFile::ReadOther;
            if (mode & 0002) permissions |= QFile::WriteOther;
            if (mode & 0100) permissions |= QFile::ExeOwner;
            QFile::setPermissions(path, permissions);
        }
    }
    // Read only: nothing to write back, and zip_discard frees the archive on every path.
    zip_discard(zip);
    return failure;
}

}  // namespace

QString unpackArchives(const QString& reportFolder, const QStringList& archives) {
    if (!QDir().mkpath(reportFolder)) return "无法写入报表文件夹，报表模板没有改动。";
    // The temporary folder sits inside the report folder so that moving files into place is
    // a rename on the same file system.
    QTemporaryDir staging(QDir(reportFolder).filePath(".unpack-XXXXXX"));
    if (!staging.isValid()) return "无法写入报表文件夹，报表模板没有改动。";
    for (const QString& archive : archives)
        if (const QString failure = extract(archive, staging.path()); !failure.isEmpty())
            return failure;

    QDirIterator it(staging.path(), QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir stagingDir(staging.path());
    QStringList files;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = stagingDir.relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir(reportFolder).mkpath(relative);
        else
            files << relative;
    }
    for (const QString& relative : files) {
        const QString target = QDir(reportFolder).filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFileInfo(target).isDir()) QDir(target).removeRecursively();
        QFile::remove(target);
        if (!QFile::rename(stagingDir.filePath(relative), target))
            return "无法写入报表文件 " + relative;
    }
    return {};
}

}  // namespace jxc::reports
