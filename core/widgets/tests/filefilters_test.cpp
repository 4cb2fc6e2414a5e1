// File names typed into a save dialog: the chosen type's extension is added only when the name
// has none.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QTreeView>

#include "core/testsupport/tempfolder.h"
#include "core/testsupport/uirules.h"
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

// Qt's own file dialog, as the program opens it: folders, types, sizes and dates in Chinese and
// dates as yyyy-MM-dd, whatever language the system speaks.
TEST(FileDialogTexts, TypesAndDatesAreShownInChinese) {
    test::TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("备份"));
    folder.write(QStringLiteral("月报.xlsx"), QByteArray(2048, 'x'));
    QFileDialog dialog(nullptr, QStringLiteral("导出xls"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QAbstractItemView* view = nullptr;
    for (QTreeView* v : dialog.findChildren<QTreeView*>())
        if (v->isVisible()) view = v;
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 200 && view->model()->rowCount(view->rootIndex()) < 2; ++i)
        QTest::qWait(10);
    ASSERT_EQ(view->model()->rowCount(view->rootIndex()), 2);
    QStringList types;
    for (int r = 0; r < 2; ++r) {
        types << view->model()->index(r, 2, view->rootIndex()).data().toString();
        EXPECT_TRUE(QDate::fromString(
                        view->model()->index(r, 3, view->rootIndex()).data().toString().left(10),
                        QStringLiteral("yyyy-MM-dd"))
                        .isValid());
    }
    types.sort();
    EXPECT_EQ(types, (QStringList{QStringLiteral("XLSX 文件"), QStringLiteral("文件夹")}));
    EXPECT_THAT(test::uiViolations(&dialog, {.keyboard = false}), ::testing::IsEmpty());
}
