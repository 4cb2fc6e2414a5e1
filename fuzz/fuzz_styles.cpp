// Any file put in the report folder as a template style archive is unpacked or refused as
// damaged, never a crash, and nothing lands outside the folder it is unpacked into.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "reports/stylearchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir dir;
    if (!dir.isValid()) std::abort();
    const QString archive = dir.filePath("style.zip");
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    jxc::reports::unpackArchives(dir.filePath("report"), {archive});
    // Only the archive itself and the report folder may be in the folder afterwards.
    const QStringList top =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : top)
        if (name != "style.zip" && name != "report") std::abort();
    return 0;
}
