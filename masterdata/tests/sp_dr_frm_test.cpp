// The goods import window driven offscreen: its pages, its refusals and its opening from the
// goods list.

#include <gmock/gmock.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "core/sheet/tests/testworkbooks.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/grid/datagrid.h"
#include "masterdata/goods.h"
#include "masterdata/goodsimport.h"
#include "masterdata/h_sp_fenlei.h"
#include "masterdata/sp_dr_frm.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;
using sheet::test::Rows;

namespace {

class ImportWindow : public test::GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        if (HasFatalFailure()) return;
        addCategory("S1", "", "酒水");
        // The first sheet has a header row and two data rows, one with a numeric price and a
        // remark, one with the price as the text "4" and no remark. The second sheet exists so
        // that step 1 lists two sheets and has to default to the first.
        const QList<sheet::test::TestSheet> book{{"商品", Rows{{"商品名称", "进价", "备注"},
                                                               {"青岛啤酒", 3.5, "整箱"},
                                                               {"燕京啤酒", "4", QVariant()}}},
                                                 {"说明", Rows{{"此页不导入"}}}};
        // Both files hold the same book. The .XLS one has an upper-case extension, which the main
        // walk-through uses to show that the extension check ignores case.
        xlsx = dir.write("goods.xlsx", sheet::test::xlsxOf(book));
        xls = dir.write("GOODS.XLS", sheet::test::xlsOf(book));
    }
    // Reads the wizard step from the stacked page control: 0 is the file step and 3 is the import
    // step.
    static int page(const Tsp_dr_frm& w) { return w.PageControl1->currentIndex(); }

    QString xlsx, xls;
};

TEST_F(ImportWindow, WalksTheFourStepsAndImportsIntoTheCategory) {
    Tsp_dr_frm w;
    // The target category comes in as two dynamic properties, the same way the goods list hands it
    // over in the last test below.
    w.setProperty("categoryKey", "S1");
    w.setProperty("categoryName", "酒水");
    EXPECT_EQ(w.objectName(), "sp_dr_frm");
    EXPECT_EQ(w.windowTitle(), "商品导入");
    EXPECT_EQ(page(w), 0);
    EXPECT_TRUE(w.nextButton->isVisibleTo(&w));
    EXPECT_FALSE(w.importButton->isVisibleTo(&w));

    // Step 1: an upper-case extension is accepted.
    w.fileEdit->setText(xls);
    w.nextButton->click();
    // If step 1 refuses the file, the last message shown says why, so it is printed when the
    // assertion fails.
    ASSERT_EQ(page(w), 1) << messages.last().toStdString();
    EXPECT_EQ(w.sheetBox->count(), 2);
    EXPECT_EQ(w.sheetBox->currentText(), "商品");
    // The header row becomes the column titles, so only the two goods rows count; the first title
    // is then read back as column c0's title.
    EXPECT_EQ(w.sheetGrid->model()->rowCount(), 2);  // the data rows under the column names
    EXPECT_EQ(w.sheetGrid->columnTitle("c0"), "商品名称");
    EXPECT_EQ(w.sheetGrid->model()->index(0, 1).data().toString(), "3.5");

    // Step 2: one row per sheet column; a column titled as a goods field is proposed for it.
    w.nextButton->click();
    ASSERT_EQ(page(w), 2);
    // One mapping row for each of the three sheet columns.
    ASSERT_EQ(w.mappingList->rowCount(), 3);
    EXPECT_EQ(w.mappingList->horizontalHeaderItem(0)->text(), "导入Excel字段");
    EXPECT_EQ(w.mappingList->horizontalHeaderItem(1)->text(), "对应数据库字段");
    EXPECT_EQ(w.mappingList->item(1, 0)->text(), "进价");
    // The first two sheet titles match goods fields and are proposed for them; 备注 matches none and
    // is left empty.
    EXPECT_EQ(w.chosenCaptions(), (QStringList{"商品名称", "进价", ""}));
    auto* box = qobject_cast<QComboBox*>(w.mappingList->cellWidget(2, 1));
    ASSERT_NE(box, nullptr);
    // 1 empty entry + 22 goods fields + 2 units × 6 fields = 35.
    EXPECT_EQ(box->count(), 35);  // nothing, the 22 goods fields, two further units' six

    // Step 3: the refusals keep the page.
    w.choose(0, "");
    w.nextButton->click();
    EXPECT_EQ(messages.last(), "商品名称必须选择");
    EXPECT_EQ(page(w), 2);
    w.choose(0, "商品名称");
    // Two sheet columns mapped to 进价 are refused as a duplicate.
    w.choose(2, "进价");
    w.nextButton->click();
    EXPECT_EQ(messages.last(), "不能选择相同的字段");
    EXPECT_EQ(page(w), 2);
    // With the remark column mapped to 描述, the mapping is accepted; the remark is later found in
    // miaoshu.
    w.choose(2, "描述");
    w.nextButton->click();
    ASSERT_EQ(page(w), 3);
    EXPECT_FALSE(w.nextButton->isVisibleTo(&w));
    EXPECT_TRUE(w.importButton->isVisibleTo(&w));

    // Step 4.
    w.importButton->click();
    EXPECT_EQ(messages.last(), QString::fromUtf8(kImportDone));
    // After a finished import the button is disabled and the progress bar stands at its maximum.
    EXPECT_FALSE(w.importButton->isEnabled());
    EXPECT_EQ(w.progressBar->value(), w.progressBar->maximum());
    EXPECT_EQ(w.goodsGrid->model()->rowCount(), 2);
    // Both rows take spfl and leixing from the categoryKey and categoryName properties set at the
    // start.
    EXPECT_EQ(scalar("select count(*) from sp where spfl='S1' and leixing='酒水'").toInt(), 2);
    EXPECT_EQ(scalar("select miaoshu from sp where mingcheng='青岛啤酒'").toString(), "整箱");
    // The text "4" from the sheet is stored as the number 4.
    EXPECT_EQ(scalar("select jinjia from sp where mingcheng='燕京啤酒'").toDouble(), 4);
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(ImportWindow, StepOneRefusesWhatItCannotRead) {
    const QString text = dir.write("goods.csv", "名称,进价\n");
    const QString fake = dir.write("fake.xls", "<html><table></table></html>");
    struct Case {
        QString path;
        QString message;
    };
    // An empty path, a missing file and a folder all give the same message. The .csv case has its
    // extension put in front of the message. A .xls file holding HTML passes the extension check
    // but is refused by its content.
    const Case cases[] = {
        {"", "文件不存在"},
        {dir.path("missing.xls"), "文件不存在"},
        {dir.path(), "文件不存在"},  // a folder
        {text, ".csv您选择的文件类型不是xls文件"},
        {fake, QString::fromUtf8(sheet::kNotAWorkbook)},
    };
    for (const Case& c : cases) {
        // A fresh window for each case, so every refusal starts from page 0 and must leave it
        // there.
        Tsp_dr_frm w;
        w.fileEdit->setText(c.path);
        w.nextButton->click();
        EXPECT_EQ(messages.last(), c.message);
        EXPECT_EQ(page(w), 0);
    }
}

TEST_F(ImportWindow, AFailedImportSaysWhichRowAndStoresNothing) {
    const QString path = dir.write(
        "bad.xlsx", sheet::test::xlsxOf({{"S", Rows{{"名称"}, {"好"}, {QVariant(), 1}}}}));
    Tsp_dr_frm w;
    w.fileEdit->setText(path);
    w.nextButton->click();
    w.nextButton->click();
    w.choose(0, "商品名称");
    w.nextButton->click();
    ASSERT_EQ(page(w), 3);
    w.importButton->click();
    // Sheet row 1 is the header and row 2 ("好") is valid. Row 3 has no name in column A, so the
    // message names row 3, column A.
    EXPECT_THAT(messages.last().toStdString(),
                ::testing::HasSubstr("第3行，A列“名称”：商品名称为必填项"));
    // Even the valid row 2 is not stored: a failing row stores nothing from the sheet.
    EXPECT_THAT(messages.last().toStdString(), ::testing::HasSubstr("没有导入任何数据"));
    EXPECT_EQ(scalar("select count(*) from sp").toInt(), 0);
    EXPECT_EQ(w.goodsGrid->model()->rowCount(), 0);
}

TEST_F(ImportWindow, AnEmptySheetGoesNoFurther) {
    const QString path = dir.write(
        "empty.xlsx", sheet::test::xlsxOf({{"空", Rows{}}, {"只有列名", Rows{{"名称"}}}}));
    Tsp_dr_frm w;
    w.fileEdit->setText(path);
    w.nextButton->click();
    ASSERT_EQ(page(w), 1);
    // Both the sheet without rows and the sheet with only a header row stop at step 2 with the
    // no-rows message.
    for (int i = 0; i < 2; ++i) {
        w.sheetBox->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is emitted by hand to load the chosen sheet.
        emit w.sheetBox->activated(i);
        w.nextButton->click();
        EXPECT_EQ(messages.last(), QString::fromUtf8(kNoRowsToImport));
        EXPECT_EQ(page(w), 1);
    }
}

TEST_F(ImportWindow, KeepsTheLayoutRules) {
    Tsp_dr_frm w;
    w.show();
    // The first step is one path field: a record dialog's size, not a large empty box.
    EXPECT_THAT(test::uiViolations(&w, {.minWidth = 420}), ::testing::IsEmpty());
    EXPECT_LE(w.width(), 700);
    EXPECT_LE(w.height(), 320);
    EXPECT_GE(w.fileEdit->width(), 300) << "a path of usual length fits";
    // The centre is taken before the window grows, so the test can check that it grows around
    // about the same middle.
    const QPoint centre = w.frameGeometry().center();
    w.fileEdit->setText(xlsx);
    w.nextButton->click();
    // The worksheet gets the room of a list (as far as the screen allows), about the same
    // middle.
    ASSERT_EQ(page(w), 1);
    const QSize area = w.screen()->availableGeometry().size();
    // Bounded by the available screen area, so small screens still pass.
    EXPECT_GE(w.width(), std::min(900, area.width()));
    EXPECT_GE(w.height(), std::min(600, area.height()));
    // The centre may move by at most 4 pixels, measured as Manhattan length.
    EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 4);
    w.nextButton->click();
    w.nextButton->click();
    ASSERT_EQ(page(w), 3);
    // On the import step the layout rules are checked again with a minimum width of 720.
    EXPECT_THAT(test::uiViolations(&w, {.minWidth = 720}), ::testing::IsEmpty());
}

TEST_F(ImportWindow, TheGoodsListOpensItWithTheChosenCategory) {
    registerGoodsWindows();
    Tsp_jiben_frm list;
    QString key, name;
    // The dialogs are handled in the order they open. First the category chooser, which selects S1
    // and confirms. Then the import window, whose category properties are captured for the checks
    // below.
    onDialogs({[](QDialog* d) {
                   auto* chooser = qobject_cast<Th_sp_fenlei*>(d);
                   ASSERT_NE(chooser, nullptr);
                   chooser->selectKey("S1");
                   chooser->confirmButton->click();
               },
               [&](QDialog* d) {
                   key = d->property("categoryKey").toString();
                   name = d->property("categoryName").toString();
               }});
    list.RzToolButton5->click();
    // The chooser must open before the import window, and nothing else may open.
    EXPECT_EQ(opened, (QStringList{"h_sp_fenlei", "sp_dr_frm"}));
    EXPECT_EQ(key, "S1");
    EXPECT_EQ(name, "酒水");
}

}  // namespace
