#pragma once
// Where the program keeps its database, settings, pictures and templates.

#include <QString>

namespace jxc {

inline constexpr char kMissingIniMessage[] = "缺少本系统的Ini文件，项目不能启动";
// When the per-user program folder cannot be made: "%1" the template folder, or the program
// folder and "%2" the path that stands in the way.
inline constexpr char kTemplateMissingMessage[] = "找不到程序文件夹的模板 \"%1\"，请重新安装本程序";
inline constexpr char kFolderNotWritableMessage[] =
    "不能建立程序文件夹 \"%1\"：文件夹 \"%2\" 不能写入";
inline constexpr char kPathNotFolderMessage[] = "不能建立程序文件夹 \"%1\"：\"%2\" 不是文件夹";
inline constexpr char kFolderFailedMessage[] =
    "不能建立程序文件夹 \"%1\"，请检查这个文件夹和它的上级文件夹";

// The program folder, as an absolute path without a trailing '/':
// 1. homeOption (the --home DIR of the command line) when not empty;
// 2. else $JXC_HOME when set;
// 3. else the executable's folder when it holds data/sys.ini;
// 4. else $XDG_DATA_HOME/jxc (~/.local/share/jxc when that variable is unset or not
//    absolute), filled from the template folder when it holds no data/sys.ini yet.
// The folder is not checked in cases 1 and 2: a missing settings file there is reported by
// the start-up (settingsFileMissing). When case 4 cannot make its folder, *error (when given)
// receives the message naming the folder that is wrong; otherwise it is cleared.
QString resolveProgramFolder(const QString& homeOption, QString* error = nullptr);

// The delivered template of a program folder: $JXC_TEMPLATE when set, else
// <executable's folder>/../share/jxc when it exists. A program run from its build folder (or a
// process without an application object) then falls back to the source tree's resources
// folder; an installed program does not, so a template missing from an install is reported
// as <executable's folder>/../share/jxc instead of being taken from elsewhere.
QString templateFolder();

// Copies the template folder (files and folders) into target (created when missing) when
// target holds no data/sys.ini. Files already in target are left alone, and data/sys.ini is
// copied last, so an interrupted copy is completed on the next start. Copies are made
// writable by their owner. True when target holds data/sys.ini afterwards. A copy that fails
// takes back every file and folder it made, so no half-made program folder is left, and
// *error (when given) receives the message that names the folder that is wrong.
bool copyTemplate(const QString& target, QString* error = nullptr);

QString settingsPath(const QString& folder);    // folder/data/sys.ini
QString databasePath(const QString& folder);    // folder/txl.mdb
QString gridLayoutPath(const QString& folder);  // folder/code/sys.ini

// True when the folder has no data/sys.ini; the program then shows kMissingIniMessage and ends.
bool settingsFileMissing(const QString& folder);

}  // namespace jxc
