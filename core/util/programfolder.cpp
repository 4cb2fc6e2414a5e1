#include "core/util/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace jxc {

namespace {

constexpr char kSettingsRelative[] = "data/sys.ini";

QString absoluteClean(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

QString applicationFolder() {
    // applicationDirPath() needs an application object; tools without one skip this place.
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::applicationDirPath();
}

QString userDataFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return absoluteClean(base + QStringLiteral("/jxc"));
}

bool insideBuildTree(const QString& appFolder) {
    const QString build = QFileInfo(QStringLiteral(JXC_BUILD_DIR)).canonicalFilePath();
    const QString app = QFileInfo(appFolder).canonicalFilePath();
    return !build.isEmpty() && !app.isEmpty() &&
           (app == build || app.startsWith(build + QLatin1Char('/')));
}

// The message for a program folder that could not be made because of failedPath (a file or
// folder inside it, or the folder itself): it names the nearest path that is there and is not
// a writable folder.
QString folderError(const QString& target, const QString& failedPath) {
    QString path = absoluteClean(failedPath);
    for (;;) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) break;
        const QString parent = QFileInfo(path).path();
        if (parent == path) break;
        path = parent;
    }
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(target);
    const QString blocking = QDir::toNativeSeparators(path);
    if (info.exists() || info.isSymLink()) {
        if (!info.isDir()) return QString::fromUtf8(kPathNotFolderMessage).arg(folder, blocking);
        if (!info.isWritable())
            return QString::fromUtf8(kFolderNotWritableMessage).arg(folder, blocking);
    }
    return QString::fromUtf8(kFolderFailedMessage).arg(folder);
}

// One copy of the template: remembers what it made so that a failed copy takes it back.
class TemplateCopy {
public:
    bool makeFolder(const QString& path) {
        QStringList missing;
        for (QString p = absoluteClean(path); !QFileInfo::exists(p);) {
            missing.prepend(p);
            const QString parent = QFileInfo(p).path();
            if (parent == p) break;
            p = parent;
        }
        if (!QFileInfo(path).isDir() && missing.isEmpty()) return fail(path);
        for (const QString& folder : missing) {
            if (!QDir().mkdir(folder)) return fail(folder);
            made_.append(folder);
        }
        return true;
    }

    bool copyFile(const QString& from, const QString& to) {
        if (QFileInfo::exists(to)) return true;
        if (!makeFolder(QFileInfo(to).absolutePath())) return false;
        if (!QFile::copy(from, to)) return fail(to);
        made_.append(to);
        // A template installed read-only would otherwise give a settings file nobody can save.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        return true;
    }

    // Removes what this copy made, the newest first.
    void takeBack() {
        for (auto it = made_.crbegin(); it != made_.crend(); ++it) {
            if (QFileInfo(*it).isDir())
                QDir().rmdir(*it);
            else
                QFile::remove(*it);
        }
        made_.clear();
    }

    const QString& failedPath() const { return failed_; }

private:
    bool fail(const QString& path) {
        if (failed_.isEmpty()) failed_ = path;
        return false;
    }
    QStringList made_;
    QString failed_;
};

}  // namespace

QString resolveProgramFolder(const QString& homeOption, QString* error) {
    if (error) error->clear();
    if (!homeOption.isEmpty()) return absoluteClean(homeOption);
    const QString home = qEnvironmentVariable("JXC_HOME");
    if (!home.isEmpty()) return absoluteClean(home);
    const QString appFolder = applicationFolder();
    if (!appFolder.isEmpty() && !settingsFileMissing(appFolder)) return absoluteClean(appFolder);
    const QString folder = userDataFolder();
    copyTemplate(folder, error);
    return folder;
}

QString templateFolder() {
    const QString fromEnv = qEnvironmentVariable("JXC_TEMPLATE");
    if (!fromEnv.isEmpty()) return absoluteClean(fromEnv);
    const QString appFolder = applicationFolder();
    if (!appFolder.isEmpty()) {
        const QString installed = absoluteClean(appFolder + QStringLiteral("/../share/jxc"));
        if (QFileInfo(installed).isDir() || !insideBuildTree(appFolder)) return installed;
    }
    return absoluteClean(QStringLiteral(JXC_RESOURCES_DIR));
}

bool copyTemplate(const QString& target, QString* error) {
    if (error) error->clear();
    if (!settingsFileMissing(target)) return true;
    const QString source = templateFolder();
    const QDir sourceDir(source);
    if (!QFileInfo(sourceDir.filePath(kSettingsRelative)).isFile()) {
        if (error)
            *error =
                QString::fromUtf8(kTemplateMissingMessage).arg(QDir::toNativeSeparators(source));
        return false;
    }

    TemplateCopy copy;
    bool ok = copy.makeFolder(target);
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString file = it.next();
        const QString relative = sourceDir.relativeFilePath(file);
        // The sources of the resource files are build inputs, not part of a program folder;
        // the placeholders that keep empty folders in the source tree are not needed.
        if (relative == QStringLiteral("resourcelibs") ||
            relative.startsWith(QStringLiteral("resourcelibs/")) ||
            it.fileName() == QStringLiteral(".gitkeep"))
            continue;
        if (relative == kSettingsRelative) continue;
        const QString to = QDir(target).filePath(relative);
        ok = it.fileInfo().isDir() ? copy.makeFolder(to) : copy.copyFile(file, to);
    }
    // Last, so that a folder is taken as complete only when everything else got there.
    ok = ok && copy.copyFile(sourceDir.filePath(kSettingsRelative), settingsPath(target));
    if (ok && !settingsFileMissing(target)) return true;
    copy.takeBack();
    if (error)
        *error = folderError(absoluteClean(target),
                             copy.failedPath().isEmpty() ? target : copy.failedPath());
    return false;
}

QString settingsPath(const QString& folder) {
    return QDir(folder).filePath(kSettingsRelative);
}

QString databasePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("txl.mdb"));
}

QString gridLayoutPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("code/sys.ini"));
}

bool settingsFileMissing(const QString& folder) {
    return !QFileInfo(settingsPath(folder)).isFile();
}

}  // namespace jxc
