#pragma once
// Where the program keeps its database, settings, pictures and templates.

#include <QString>

namespace jxc {

inline constexpr char kMissingIniMessage[] = "缺少本系统的Ini文件，项目不能启动";

// The program folder, as an absolute path without a trailing '/':
// 1. homeOption (the --home DIR of the command line) when not empty;
// 2. else $JXC_HOME when set;
// 3. else the executable's folder when it holds data/sys.ini;
// 4. else $XDG_DATA_HOME/jxc (~/.local/share/jxc when that variable is unset or not
//    absolute), filled from the template folder when it holds no data/sys.ini yet.
// The folder is not checked in cases 1 and 2: a missing settings file there is reported by
// the start-up (settingsFileMissing).
QString resolveProgramFolder(const QString& homeOption);

// The delivered template of a program folder: $JXC_TEMPLATE when set, else
// <executable's folder>/../share/jxc when it exists, else the source tree's resources folder.
QString templateFolder();

// Copies the template folder into target (created when missing) when target holds no
// data/sys.ini. Files already in target are left alone, and data/sys.ini is copied last, so
// an interrupted copy is completed on the next start. Copies are made writable by their
// owner. True when target holds data/sys.ini afterwards.
bool copyTemplate(const QString& target);

QString settingsPath(const QString& folder);    // folder/data/sys.ini
QString databasePath(const QString& folder);    // folder/txl.mdb
QString gridLayoutPath(const QString& folder);  // folder/code/sys.ini

// True when the folder has no data/sys.ini; the program then shows kMissingIniMessage and ends.
bool settingsFileMissing(const QString& folder);

}  // namespace jxc
