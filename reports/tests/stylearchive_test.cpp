// The style-archive unpacker on archives found by fuzzing; the sanitizer build runs these too,
// where an entry left open would show as a leak.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/testsupport/tempfolder.h"
#include "reports/stylearchive.h"

namespace {

using jxc::reports::unpackArchives;

struct Finding {
    const char* why;
    QByteArray archive;
};

TEST(StyleArchive, DamagedArchivesFoundByFuzzingAreRefusedAndLeaveTheFolderAlone) {
    const Finding findings[] = {
        // The first entry's deflated data is damaged: the read fails and the entry, with its
        // decompressor, must still be closed.
        {"damaged deflate data",
         QByteArray::fromHex(
             "504b030414000008080045628d5dbf5e666c16000000170000000d000000e68f90e8b4a7e58d952e"
             "667233b3c928c9cdb1abae7eda3bf569fff6ca5a1b7db00000504b030414000000080045628d5d00"
             "0000000200000000000000040000007375622f0300504b030414000000080045628d5da66bcb7e06"
             "000000c8000000090000007375622f612e747874aba8181e0000504b010214031400000808004562"
             "8d5dbf5e666c16000000170000000d0000000000000000000000800100000000e68f90e8b4a7e58d"
             "952e667233504b0102140314000000080045628d5d00000000020000000000000004000000000000"
             "0000001000fd41410000007375622f504b0102140314000000080045628d5da66bcb7e06000000c8"
             "0000000900000000000000000000008001650000007375622f612e747874504b0506000000000300"
             "0300a4000000920000000000")},
    };
    for (const Finding& f : findings) {
        SCOPED_TRACE(f.why);
        jxc::test::TempFolder dir;
        const QString archive = dir.write("style.zip", f.archive);
        const QString report = dir.path("report");
        EXPECT_EQ(unpackArchives(report, {archive}),
                  QString::fromUtf8("模板样式文件 style.zip 已损坏，报表模板没有改动。"));
        EXPECT_TRUE(QDir(report)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

}  // namespace
