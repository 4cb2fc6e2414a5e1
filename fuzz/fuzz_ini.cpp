// Any sys.ini is read without a crash: every section, key and typed value, and a value written
// into it afterwards reads back as written.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/util/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QDir::temp().filePath(
        QStringLiteral("jxc-fuzz-ini-%1.ini").arg(QCoreApplication::applicationPid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    jxc::IniFile ini(path);
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readInteger(section, key);
            ini.readFloat(section, key);
            ini.readBool(section, key);
        }
        ini.readSection(section);
    }
    ini.writeString("fuzz", "key", "值 = 1");
    if (ini.readString("fuzz", "key") != QStringLiteral("值 = 1")) std::abort();
    return 0;
}
