// The label dialog's wiring, driven offscreen: counts, size, fields and preview, printing and the
// PDF file one label a page, refusals before anything prints, the kept choices, the keyboard.

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include "core/db/database.h"
#include "core/testsupport/filedialog.h"
#include "core/testsupport/programfoldertest.h"
#include "core/testsupport/uirules.h"
#include "core/util/inifile.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "labels/labelprintdialog.h"
#include "labels/tests/readback.h"

using namespace jxc;
using namespace jxc::labels;

namespace {

// Each test gets a program folder with its database, four goods items and a scripted message
// service that records what the dialog shows.
class LabelDialog : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A failure in the base setup leaves no database, so no goods are inserted.
        if (HasFatalFailure()) return;
        // Stock by label: SP1 has 1+2=3, SP2 has 2.5, which rounds up to 3, SP3 has -2, giving 0,
        // and SP4 has none, giving 0. This is where the {3, 3, 0, 0} counts come from. SP4 repeats
        // SP1's barcode, and SP2's code is not numeric, so it prints as Code 128.
        goods("SP1", "可口可乐", "6901234567892", {{"CK1", 1}, {"CK2", 2}});
        goods("SP2", "散装花生", "SP-0042a", {{"CK1", 2.5}});
        goods("SP3", "雪碧", "96385074", {{"CK1", -2}});
        goods("SP4", "矿泉水", "6901234567892", {});
    }
    // Every item gets the same spec, unit and prices (retail 3.5, wholesale level 2 at 2.8); only
    // code, name, barcode and stock differ.
    void goods(const QString& code, const QString& name, const QString& barcode,
               const QList<QPair<QString, double>>& stock) {
        db().exec(
            "insert into sp (bianhao, mingcheng, guige, danwei, tiaoxingma, lsjia, pfjia2) "
            "values (?, ?, '500ml', '瓶', ?, 3.5, 2.8)",
            {code, name, barcode});
        for (const auto& [warehouse, quantity] : stock)
            db().exec("insert into kc (spbianhao, ckbianhao, kcshuliang) values (?, ?, ?)",
                      {code, warehouse, quantity});
    }
    // The rows follow the order of the codes given; unknown codes have no row.
    std::unique_ptr<LabelPrintDialog> dialog(const QStringList& codes = {"SP1", "SP2", "SP3",
                                                                         "SP4"}) {
        return std::make_unique<LabelPrintDialog>(loadLabelGoods(db(), codes));
    }
    // One count per row, read from the dialog's jobs, so edits in the table are seen as the dialog
    // sees them.
    static QList<int> counts(const LabelPrintDialog& d) {
        QList<int> out;
        for (const LabelJob& j : d.jobs())
            out << j.count;
        return out;
    }
    // A printer that writes a PDF file, standing for the one chosen in the print dialog; the
    // chosen printer puts its own paper (A4) in place, as a real one may.
    std::function<bool(QPrinter&)> pdfPrinter(const QString& path, bool* asked) {
        // Stands in for an accepted print dialog and records that it was asked. The test can then
        // check that the dialog was or was not consulted.
        return [path, asked](QPrinter& printer) {
            *asked = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
    }
    // The release goes to whichever widget holds focus after the press, since Tab moves focus and
    // Esc hides the dialog.
    static void key(int k, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        // ASSERT in a helper only leaves the helper, so the test keeps running.
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        if (QApplication::focusWidget())
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        // The item view closes its editor on Enter in a queued call.
        QApplication::processEvents();
    }

    ScriptedMessageService messages;
};

TEST_F(LabelDialog, CountsSizeAndFieldsMakeTheLabelsThatAreExported) {
    JXC_SKIP_WITHOUT_ZBAR();
    auto d = dialog();
    ASSERT_EQ(d->goodsTable->rowCount(), 4);
    EXPECT_EQ(d->goodsTable->item(0, 0)->text(), "可口可乐");
    // Column 3 shows SP1's stock summed over both warehouses.
    EXPECT_EQ(d->goodsTable->item(0, 3)->text(), "3");
    EXPECT_EQ(counts(*d), (QList<int>{1, 1, 1, 1}));
    EXPECT_EQ(d->totalLabel->text(), "共 4 张");
    // By stock: the sum over the warehouses, a piece begun counts, nothing below zero.
    d->byStockBox->click();
    EXPECT_EQ(counts(*d), (QList<int>{3, 3, 0, 0}));
    EXPECT_EQ(d->totalLabel->text(), "共 6 张");
    d->byStockBox->click();
    EXPECT_EQ(counts(*d), (QList<int>{1, 1, 1, 1}));
    // The third click leaves by-stock on, so the export below holds 3+3 = 6 labels, and SP3 and
    // SP4 print nothing.
    d->byStockBox->click();

    d->sizeBox->setCurrentText("50×30 mm");
    EXPECT_EQ(d->options().sizeMm, QSizeF(50, 30));
    EXPECT_FALSE(d->widthBox->isEnabled());
    d->sizeBox->setCurrentText("自定义");
    EXPECT_TRUE(d->widthBox->isEnabled());
    d->widthBox->setValue(70);
    d->heightBox->setValue(35);
    EXPECT_EQ(d->options().sizeMm, QSizeF(70, 35));
    // The preview shows the current row's label in the label's proportions.
    const QSizeF shown = d->preview->pixmap().deviceIndependentSize();
    // 70×35 mm gives the expected 2:1 ratio.
    EXPECT_NEAR(shown.width() / shown.height(), 2.0, 0.02);

    d->specBox->click();
    d->priceLevelBox->setCurrentText("批发价2");
    LabelOptions o = d->options();
    EXPECT_FALSE(o.spec);
    EXPECT_TRUE(o.unit && o.name && o.price && o.barcode);
    EXPECT_EQ(o.priceColumn, "pfjia2");
    d->priceBox->click();
    // With price off, the price level has no meaning and is greyed out.
    EXPECT_FALSE(d->priceLevelBox->isEnabled());
    EXPECT_FALSE(d->options().price);

    // "导出PDF": a name typed without its extension gets it; one page per label.
    auto seen = test::answerNextFileDialog(dir.path("标签"));
    // The answered name lacks ".pdf"; the export must add it, as the expected path below shows.
    ASSERT_TRUE(d->exportPdf());
    EXPECT_EQ(seen->filters, QStringList{filefilters::pdf()});
    const QString pdf = dir.path("标签.pdf");
    EXPECT_EQ(messages.shown(), QStringList{"已导出 6 张标签：" + pdf});
    test::expectLabelPages(pdf, dir.path("pages"), QSizeF(70, 35),
                           {"EAN-13:6901234567892", "EAN-13:6901234567892", "EAN-13:6901234567892",
                            "CODE-128:SP-0042a", "CODE-128:SP-0042a", "CODE-128:SP-0042a"});
}

TEST_F(LabelDialog, PrintingPutsOneLabelOnEachPageOfTheLabelsSize) {
    JXC_SKIP_WITHOUT_ZBAR();
    auto d = dialog({"SP1", "SP2"});
    // Setting the count through the table's edit role is what the dialog reads as the row's count:
    // SP1 once and SP2 twice make three pages.
    d->goodsTable->item(1, LabelPrintDialog::kCountColumn)->setData(Qt::EditRole, 2);
    d->sizeBox->setCurrentText("60×40 mm");
    const QString pdf = dir.path("printed.pdf");
    bool asked = false;
    d->choosePrinter = pdfPrinter(pdf, &asked);
    d->printButton->click();
    EXPECT_TRUE(asked);
    // A successful print shows no message, unlike the export.
    EXPECT_THAT(messages.shown(), ::testing::IsEmpty());
    // Pages are 60×40 mm even though the printer chose A4, so the dialog sets the label size after
    // the printer choice.
    test::expectLabelPages(pdf, dir.path("pages"), QSizeF(60, 40),
                           {"EAN-13:6901234567892", "CODE-128:SP-0042a", "CODE-128:SP-0042a"});

    // The print dialog cancelled: nothing is printed.
    QFile::remove(pdf);
    d->choosePrinter = [](QPrinter&) { return false; };
    EXPECT_FALSE(d->print());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LabelDialog, FaultyLabelsAreRefusedBeforeAPrinterOrFileIsChosen) {
    // The correct check digit is 2, so 3 makes the code invalid.
    db().exec("update sp set tiaoxingma='6901234567893' where bianhao='SP1'");
    auto d = dialog({"SP2", "SP1"});
    // SP1 is row 1 because the dialog was built with SP2 first; selecting it shows the fault in
    // the preview note.
    d->goodsTable->setCurrentCell(1, LabelPrintDialog::kCountColumn);
    EXPECT_EQ(d->previewNote->text(), "条形码校验位错误：可口可乐（6901234567893）");
    bool asked = false;
    d->choosePrinter = pdfPrinter(dir.path("x.pdf"), &asked);
    EXPECT_FALSE(d->print());
    EXPECT_FALSE(d->exportPdfTo(dir.path("y.pdf")));
    // Both refusals come before any printer or file choice, and each call shows the message once,
    // hence two entries.
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages.shown(), (QStringList{"条形码校验位错误：可口可乐（6901234567893）",
                                             "条形码校验位错误：可口可乐（6901234567893）"}));
    EXPECT_FALSE(QFile::exists(dir.path("y.pdf")));

    // No label of that goods item, or none with a barcode: the rest prints.
    messages.clear();
    // With SP1's count at 0, its faulty code is not printed, so SP2's labels export.
    d->goodsTable->item(1, LabelPrintDialog::kCountColumn)->setData(Qt::EditRole, 0);
    EXPECT_TRUE(d->exportPdfTo(dir.path("y.pdf")));
    d->goodsTable->item(0, LabelPrintDialog::kCountColumn)->setData(Qt::EditRole, 0);
    messages.clear();
    // With every count at 0, the refusal names that as the reason.
    EXPECT_FALSE(d->exportPdfTo(dir.path("z.pdf")));
    EXPECT_EQ(messages.shown(), QStringList{"没有要打印的标签：每种商品的张数都是0"});
}

TEST_F(LabelDialog, TheChoicesAreThereTheNextTime) {
    {
        auto d = dialog();
        d->sizeBox->setCurrentText("自定义");
        d->widthBox->setValue(45);
        d->heightBox->setValue(25);
        d->unitBox->click();
        d->priceLevelBox->setCurrentText("批发价");
        d->byStockBox->click();
        d->closeButton->click();
    }
    // "批发价" is stored as the column name pfjia.
    EXPECT_EQ(dm().settings().readString("biaoqian", "jiagelie"), "pfjia");
    auto d = dialog();
    EXPECT_EQ(d->sizeBox->currentText(), "自定义");
    EXPECT_EQ(d->options().sizeMm, QSizeF(45, 25));
    EXPECT_FALSE(d->unitBox->isChecked());
    EXPECT_EQ(d->priceLevelBox->currentText(), "批发价");
    EXPECT_TRUE(d->byStockBox->isChecked());
    // By-stock comes back on, so the counts are by stock again.
    EXPECT_EQ(counts(*d), (QList<int>{3, 3, 0, 0}));
    // A size offered comes back as that size.
    d->sizeBox->setCurrentText("60×40 mm");
    d->closeButton->click();
    // The preset size returns as itself, not as a custom size with its numbers.
    EXPECT_EQ(dialog()->sizeBox->currentText(), "60×40 mm");
}

TEST_F(LabelDialog, CountsAreTypedIntoTheFocusedRowAndTheWindowFits) {
    // Shown and activated for real so that focus and key events behave as for a user.
    auto d = dialog();
    d->show();
    d->activateWindow();
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    // enterHasMeaning: Enter commits a count in the table, so the UI rules accept its use there.
    EXPECT_THAT(test::uiViolations(d.get(), {.minWidth = 420, .enterHasMeaning = true}),
                ::testing::IsEmpty());
    // Focus starts on the table, the viewport's parent.
    ASSERT_EQ(QApplication::focusWidget(), d->goodsTable->viewport()->parentWidget());
    // Typing on row 0 opens the count editor and Return commits 5. Down then moves to row 1, where
    // 1 and 2 make 12. The total becomes 5+12+1+1 = 19.
    key(Qt::Key_5, "5");
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    key(Qt::Key_1, "1");
    key(Qt::Key_2, "2");
    key(Qt::Key_Enter);
    EXPECT_EQ(counts(*d), (QList<int>{5, 12, 1, 1}));
    EXPECT_EQ(d->totalLabel->text(), "共 19 张");
    // The preview follows the row; Tab leaves the table; Esc closes the dialog.
    EXPECT_EQ(d->goodsTable->currentRow(), 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->byStockBox);
    key(Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

}  // namespace
