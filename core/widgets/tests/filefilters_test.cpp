// File names typed into a save dialog: the chosen type's extension is added only when the name
// has none.

#include <gtest/gtest.h>

#include "core/widgets/filefilters.h"

using namespace jxc;

TEST(FileFilters, ANameWithoutExtensionGetsTheChosenTypes) {
    const struct {
        const char* typed;
        QString filter;
        const char* written;
    } cases[] = {
        {"/tmp/月报", filefilters::excel(), "/tmp/月报.xlsx"},
        {"/tmp/月报.xlsx", filefilters::excel(), "/tmp/月报.xlsx"},
        {"/tmp/月报.txt", filefilters::excel(), "/tmp/月报.txt"},  // the user's own choice wins
        {"/tmp/图片", filefilters::images(), "/tmp/图片.jpg"},     // the first of several
        {"/tmp/备份", filefilters::allFiles(), "/tmp/备份"},       // a filter without one
        {"", filefilters::excel(), ""},                            // the dialog was cancelled
    };
    for (const auto& c : cases)
        EXPECT_EQ(filefilters::withFilterSuffix(QString::fromUtf8(c.typed), c.filter),
                  QString::fromUtf8(c.written))
            << c.typed;
}

TEST(FileFilters, EveryFilterNamesItsTypeInChinese) {
    for (const QString& f :
         {filefilters::excel(), filefilters::excelToRead(), filefilters::text(),
          filefilters::html(), filefilters::pdf(), filefilters::odt(), filefilters::jpeg(),
          filefilters::bmp(), filefilters::png(), filefilters::images(),
          filefilters::reportTemplate(), filefilters::backupCopy(), filefilters::backupData(),
          filefilters::allFiles()}) {
        const QString name = f.left(f.indexOf('('));
        bool chinese = false;
        for (QChar c : name)
            if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) chinese = true;
        EXPECT_TRUE(chinese) << f.toStdString();
    }
}
