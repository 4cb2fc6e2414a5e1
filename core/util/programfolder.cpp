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

bool copyFile(const QString& from, const QString& to) {
    if (QFileInfo::exists(to)) return true;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) return false;
    // A template installed read-only would otherwise give a settings file nobody can save.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    return true;
}

}  // namespace

QString resolveProgramFolder(const QString& homeOption) {
    if (!homeOption.isEmpty()) return absoluteClean(homeOption);
    const QString home = qEnvironmentVariable("JXC_HOME");
    if (!home.isEmpty()) return absoluteClean(home);
    const QString appFolder = applicationFolder();
    if (!appFolder.isEmpty() && !settingsFileMissing(appFolder)) return absoluteClean(appFolder);
    const QString folder = userDataFolder();
    copyTemplate(folder);
    return folder;
}

QString templateFolder() {
    const QString fromEnv = qEnvironmentVariable("JXC_TEMPLATE");
    if (!fromEnv.isEmpty()) return absoluteClean(fromEnv);
    const QString appFolder = applicationFolder();
    if (!appFolder.isEmpty()) {
        const QString installed = appFolder + QStringLiteral("/../share/jxc");
        if (QFileInfo(installed).isDir()) return absoluteClean(installed);
    }
    return absoluteClean(QStringLiteral(JXC_RESOURCES_DIR));
}

bool copyTemplate(const QString& target) {
    if (!settingsFileMissing(target)) return true;
    const QString source = templateFolder();
    const QDir sourceDir(source);
    if (!QFileInfo(sourceDir.filePath(kSettingsRelative)).isFile()) return false;
    if (!QDir().mkpath(target)) return false;

    bool ok = true;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = sourceDir.relativeFilePath(file);
        // The sources of the resource files are build inputs, not part of a program folder.
        if (relative.startsWith(QStringLiteral("resourcelibs/"))) continue;
        if (relative == kSettingsRelative) continue;
        ok = copyFile(file, QDir(target).filePath(relative)) && ok;
    }
    // Last, so that a folder is taken as complete only when everything else got there.
    ok = ok && copyFile(sourceDir.filePath(kSettingsRelative), settingsPath(target));
    return ok && !settingsFileMissing(target);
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
