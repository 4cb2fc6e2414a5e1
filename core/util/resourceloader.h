#pragma once
// The pictures and product texts of the two resource files Resuorce.dll and ResIntf.dll.

#include <QImage>
#include <QString>
#include <QStringList>

namespace jxc {

inline constexpr char kResourceFileName[] = "Resuorce.dll";
inline constexpr char kInterfaceFileName[] = "ResIntf.dll";

inline constexpr char kResourceFileMissingMessage[] = "程序依赖的文件: \"%1\" 没有找到";
inline constexpr char kResourceFileDamagedMessage[] = "不能加载文件: \"%1\", 可能文件已经损坏";
inline constexpr char kResourceMissingMessage[] = "文件 \"%1\" 中没有找到资源 \"%2\"";
inline constexpr char kResourceUnreadableMessage[] = "文件 \"%1\" 中的资源 \"%2\" 不能读取";

// What the resource files supply, held for the whole process.
struct ProgramResources {
    QImage splash;               // SPLASHBMP
    QImage login;                // LOGINBMP
    QImage tabUp;                // TAB_UP
    QImage tabDown;              // TAB_DOWN
    QImage buttonUp;             // BUTTON_UP
    QImage buttonDown;           // BUTTON_DOWN
    QStringList productInfo;     // name=value lines of VerInfo
    QStringList goodsFieldDefs;  // name=value lines of GOODSFIELDDEF

    // The product title with its version (softvernew), shown in the main window caption.
    QString productTitle() const;
};

// The value of the first "name=value" line whose name matches (letter case ignored); empty
// when there is none.
QString nameValue(const QStringList& lines, const QString& name);

// Loads the resource files into the process-wide ProgramResources.
//
// Each file is looked for in the current working folder, then in the executable's folder,
// then in the program folder given. The resource files are Qt binary resource files: a file
// that is missing, cannot be registered as a resource file, or lacks a resource throws
// std::runtime_error with the texts above ("%1" the file name, "%2" the resource name).
// Resuorce.dll is checked and loaded before ResIntf.dll. A failed load leaves the resources
// of an earlier load in place; the files are released again before load() returns.
class ResourceLoader {
public:
    static void load(const QString& programFolder = {});
    // The same, looking for each file in the given folders in order.
    static void loadFrom(const QStringList& folders);
    static bool isLoaded();
    static const ProgramResources& resources();
    static QString productTitle() { return resources().productTitle(); }
};

}  // namespace jxc
