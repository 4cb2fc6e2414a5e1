// The program's log: lines with their time, kept to a bounded size, and nothing written when no
// log is set.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "core/testsupport/tempfolder.h"
#include "core/util/programlog.h"

namespace {

using namespace jxc;

QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ProgramLog, LinesCarryTheirTimeAndALongLogIsMovedAside) {
    test::TempFolder dir;
    const QString path = programLogPath(dir.path());
    EXPECT_TRUE(path.endsWith("/data/jxc.log"));
    setProgramLog({});
    writeProgramLog("nowhere");
    setProgramLog(dir.path("jxc.log"));
    writeProgramLog(QStringLiteral("已重新连接数据库服务器"));
    writeProgramLog("second");
    const QStringList lines = read(dir.path("jxc.log")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
                                                  "已重新连接数据库服务器$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();

    // Past a megabyte the log starts anew, the old one kept beside it.
    const QString line(2000, QChar('x'));
    for (int i = 0; i < 600; ++i)
        writeProgramLog(line);
    EXPECT_GT(QFile(dir.path("jxc.log.1")).size(), 1024 * 1024);
    EXPECT_LT(QFile(dir.path("jxc.log")).size(), 1024 * 1024);
    setProgramLog({});
}

}  // namespace
