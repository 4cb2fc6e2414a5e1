// The transfer windows' wiring: entry by barcode, by the chooser and by the picker with the line
// dialog, the refusals before the save, the list's view, print and deletion.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/widgets/grid/datagrid.h"
#include "documents/diaoboxg_frm.h"
#include "documents/diaoboz_ck_frm.h"
#include "documents/diaoboz_frm.h"
#include "documents/diaoboz_xx_frm.h"
#include "documents/documents.h"
#include "documents/tests/lists/lists_fixture.h"
#include "documents/transfers.h"
#include "documents/txmxz_frm.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "reports/reportengine.h"

namespace jxc::test {
namespace {

using documents::Tdiaoboz_frm;

class TransferWindows : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        if (HasFatalFailure()) return;
        documents::registerDocumentWindows(WindowOpener::instance());
        registerGoodsWindows();
        registerPartnerWindows();
        db().exec("update sp set tiaoxingma='111' where bianhao='SP1'");
        db().exec("update sp set tiaoxingma='222' where bianhao='SP2'");
        db().exec("update sp set tiaoxingma='333' where bianhao='SP3'");
        db().exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'',0)");
        db().exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',30)");
        // The print option asks after every save unless told otherwise.
        m.settings().writeString("printshow", "diaoboz_pas", "2");
    }
    // Hands over the source and fires pickedInto for it, which is what the entries wait for, then
    // hands over the target without a pick. Only CK1 and CK2 have names here: any other code is
    // shown under the second warehouse's name.
    static void chooseWarehouses(Tdiaoboz_frm& w, const QString& source, const QString& target) {
        handOver(w.ck0, source == "CK1" ? u8("一号仓") : u8("二号仓"), source);
        w.pickedInto("ck0", source);
        handOver(w.ck1, target == "CK1" ? u8("一号仓") : u8("二号仓"), target);
    }
    // Sets the text, then emits returnPressed as Enter in the barcode field would. A barcode that
    // adds a line leaves the field empty; a refused one stays in it, as with 333 below.
    static void scan(Tdiaoboz_frm& w, const QString& barcode) {
        w.tiaoxingma->setText(barcode);
        emit w.tiaoxingma->returnPressed();
    }
    // Each line reads as goods and quantity, with the size added when there is one. For example,
    // two scans of 111 give "SP1 2", and a sized line gives "SP2 25 60x60".
    QStringList lineTexts(Tdiaoboz_frm& w) {
        QStringList out;
        for (const documents::TransferLine& l : w.lineValues())
            out << l.goods + " " + QString::number(l.quantity) +
                       (l.size.isEmpty() ? "" : " " + l.size);
        return out;
    }
};

// With no source chosen, a scan, the add-goods button and the target button each refuse with their
// own message, in that order, and open no window. The number is still filled in with its DB
// prefix.
TEST_F(TransferWindows, EveryEntryWaitsForTheSourceWarehouse) {
    Tdiaoboz_frm w;
    w.show();
    scan(w, "111");
    w.addGoodsButton->click();
    w.ck1Button->click();
    EXPECT_EQ(messages.shown(), QStringList({u8("请您先填写调出仓库信息"), u8("请您先选择调出仓库"),
                                             u8("请先选择 调出仓库")}));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
    EXPECT_TRUE(w.bianhao->text().startsWith("DB"));
}

// Two scans of 111 merge into one SP1 line of 2. The picker and line dialog add SP2 in a size. The
// quantity action changes a line. The save writes what the grid holds and starts a fresh transfer
// in the same warehouses.
TEST_F(TransferWindows, BarcodePickerAndLineDialogMakeTheLinesThatAreSaved) {
    Tdiaoboz_frm w;
    w.show();
    chooseWarehouses(w, "CK1", "CK2");
    scan(w, "111");
    scan(w, "111");
    scan(w, "333");  // no stock row in the source
    EXPECT_EQ(messages.last(), u8("仓库一号仓里暂无此商品"));
    // The refused barcode is kept in the field, not cleared.
    EXPECT_EQ(w.tiaoxingma->text(), "333");

    // Through the picker: SP2 in size 60x60, 25 of 20 in stock; the first answer keeps the
    // dialog open, the second adds the line.
    bool stayedOpen = false;
    // onDialogs gets one handler per dialog, in the order they open: the goods picker first, then
    // the line dialog that picking SP2 leads to.
    onDialogs({[&](QDialog* d) {
                   auto* picker = qobject_cast<Tsp_jiben_frm1*>(d);
                   ASSERT_NE(picker, nullptr);
                   EXPECT_TRUE(w.pickerOpen());
                   EXPECT_FALSE(w.addLineAction->isVisible());
                   EXPECT_TRUE(w.pickerLayoutAction->isVisible());
                   db::ResultSet& goods = picker->query();
                   int row = 0;
                   // SP2's row is found by its bianhao rather than its position. Both the grid's
                   // current row and the result set's position are set, so pick() reads SP2.
                   while (row < goods.recordCount() &&
                          goods.valueAt(row, goods.columnIndex("bianhao")).toString() != "SP2")
                       ++row;
                   picker->DBGridEh1->setCurrentRow(row);
                   goods.setPosition(row);
                   picker->pick();
                   picker->accept();
               },
               [&](QDialog* d) {
                   auto* line = qobject_cast<documents::Tdiaoboxg_frm*>(d);
                   ASSERT_NE(line, nullptr);
                   // A new line starts at quantity 1.
                   EXPECT_EQ(line->RzEdit2->text(), "1");
                   line->sizeBox->setCurrentIndex(line->sizeBox->findText("60x60"));
                   line->RzEdit2->setText("25");
                   // 25 is over SP2's stock, so confirm asks. "No" makes confirm return false and
                   // leaves the dialog shown; "Yes" adds the line.
                   messages.answer("No");
                   EXPECT_FALSE(line->confirm());
                   stayedOpen = line->isVisible();
                   messages.answer("Yes");
                   EXPECT_TRUE(line->confirm());
               }});
    // The click returns only after both handlers have run. By then the picker has closed again.
    w.addGoodsButton->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(w.pickerOpen());
    EXPECT_EQ(lineTexts(w), QStringList({"SP1 2", "SP2 25 60x60"}));
    // Two questions so far, one per confirm on the SP2 line. The two scans of 111 (2 of SP1's 10)
    // asked nothing.
    EXPECT_EQ(messages.shown().count(u8("库存数量不足是否继续添加?")), 2);

    // "修改数量" on the first line: 12 of SP1 where CK1 holds 10 asks too.
    w.DBGridEh1->setCurrentRow(0);
    onDialogs({[&](QDialog* d) {
        auto* line = qobject_cast<documents::Tdiaoboxg_frm*>(d);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->RzEdit2->text(), "2");
        line->RzEdit2->setText("12");
        messages.answer("Yes");
        EXPECT_TRUE(line->confirm());
    }});
    // The quantity action opens the line dialog on the current row, prefilled with that row's
    // quantity of 2.
    w.quantityAction->trigger();
    EXPECT_EQ(lineTexts(w), QStringList({"SP1 12", "SP2 25 60x60"}));

    handOver(w.ywy, u8("张三"), "YWY1");
    w.bz->setText(u8("补货"));
    const QString shown = w.bianhao->text();
    ASSERT_TRUE(w.save());
    EXPECT_EQ(messages.last(), u8("添加成功"));
    // zshuliang is the sum of the lines: 12 + 25 = 37.
    EXPECT_EQ(count("select count(*) from diaoboz where beizhu='补货' and jbywybianhao='YWY1' and "
                    "zshuliang=37"),
              1);
    EXPECT_EQ(text("select liushuihao from diaoboz"), shown) << "the number shown is the one saved";
    // The stock figures are worked from the starting counts. CK1 held 10 of SP1 and 12 left,
    // giving -2. CK2 held 5 and gains 12, giving 17. CK2 had no 60x60 row, so the save created one
    // holding 25.
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), -2);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 17);
    EXPECT_DOUBLE_EQ(number("select sl from floor where guige='60x60' and ckbianhao='CK2'"), 25);
    // A new transfer in the same warehouses.
    EXPECT_TRUE(w.lines().isEmpty());
    EXPECT_TRUE(w.bz->text().isEmpty());
    EXPECT_NE(w.bianhao->text(), shown);
    EXPECT_EQ(w.staffCode(), m.userStaffCode) << "the user's own staff, as in every document";
    EXPECT_EQ(w.sourceCode(), "CK1");
    EXPECT_EQ(w.targetCode(), "CK2");
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

// The line dialog is built directly on diaoboc opened with "where 1=2", which gives its columns
// with no rows. Batch updates keep any added line in memory. Typed keys keep only digits: "a1-b"
// leaves "1". "0", empty and "." are each refused with the same message, and nothing reaches the
// lines.
TEST_F(TransferWindows, QuantitiesTakeNoLettersAndMustBeAboveZero) {
    documents::TransferLineContext context;
    context.lines = db().open("select * from diaoboc where 1=2");
    context.lines.setBatchUpdates(true);
    context.source = "CK1";
    context.target = "CK2";
    documents::Tdiaoboxg_frm line(context, "SP1");
    line.show();
    line.RzEdit2->clear();
    for (QChar c : QStringLiteral("a1-b")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line.RzEdit2, &press);
    }
    EXPECT_EQ(line.RzEdit2->text(), "1");
    for (const char* refused : {"0", "", "."}) {
        line.RzEdit2->setText(refused);
        EXPECT_FALSE(line.confirm()) << refused;
        EXPECT_EQ(messages.last(), u8("请输入正确的数量"));
    }
    EXPECT_TRUE(context.lines.isEmpty());
}

// Picking the same source again keeps the lines, even with the picked code in lower case. Picking
// another source empties them.
TEST_F(TransferWindows, ChangingTheSourceEmptiesTheLines) {
    Tdiaoboz_frm w;
    w.show();
    chooseWarehouses(w, "CK1", "CK2");
    scan(w, "111");
    ASSERT_EQ(w.lines().recordCount(), 1);
    handOver(w.ck0, u8("一号仓"), "CK1");
    w.pickedInto("ck0", "ck1");
    EXPECT_EQ(w.lines().recordCount(), 1) << "the same warehouse again keeps them";
    handOver(w.ck0, u8("二号仓"), "CK2");
    w.pickedInto("ck0", "CK2");
    EXPECT_TRUE(w.lines().isEmpty());
}

// The same warehouse on both sides is refused first. The target is then deleted behind the window,
// and the save must fail with that warehouse's code and leave the database and the window's line
// as they were. Last, a cleared target asks for one.
TEST_F(TransferWindows, SaveRefusalsSayWhyAndKeepTheTransfer) {
    Tdiaoboz_frm w;
    w.show();
    chooseWarehouses(w, "CK1", "CK2");
    scan(w, "111");
    const QStringList before = dump();

    // The source chosen again as the target's warehouse after the target was picked.
    handOver(w.ck0, u8("二号仓"), "CK2");
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages.last(), u8("调出仓库 和调入仓库不能是同一个仓库"));
    handOver(w.ck0, u8("一号仓"), "CK1");
    // The target deleted by another program between the pick and the save.
    db().exec("delete from ck where bianhao='CK2'");
    // The snapshot comes after the delete, so it compares only what the failed save might have
    // written.
    const QStringList withoutTarget = dump();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages.last(), u8("保存失败\n仓库已不存在：CK2"));
    EXPECT_EQ(dump(), withoutTarget);
    EXPECT_EQ(w.lines().recordCount(), 1);
    clearHandOver(w.ck1);
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages.last(), u8("请选择调入仓库名称"));
    Q_UNUSED(before);
}

// SP2 gets SP1's barcode, so scanning 111 finds two goods and opens the chooser. The choice adds
// one line and clears the field.
TEST_F(TransferWindows, TheBarcodeChooserAddsToTheOpenTransfer) {
    db().exec("update sp set tiaoxingma='111' where bianhao='SP2'");
    Tdiaoboz_frm w;
    w.show();
    chooseWarehouses(w, "CK1", "CK2");
    onDialogs({[&](QDialog* d) {
        auto* chooser = qobject_cast<documents::Ttxmxz_frm*>(d);
        ASSERT_NE(chooser, nullptr);
        chooser->choose();
    }});
    scan(w, "111");
    EXPECT_EQ(opened, QStringList({"txmxz_frm"}));
    EXPECT_EQ(w.lines().recordCount(), 1);
    EXPECT_TRUE(w.tiaoxingma->text().isEmpty());
}

// The first transfer is dated today and has two lines. The second is three days old and empty. The
// list opens on today's transfers; the all button shows both, and the query button goes back to
// one. Viewing opens the selected transfer; deleting asks first.
TEST_F(TransferWindows, ListViewsPrintsAndDeletesAfterAsking) {
    documents::TransferHeader h{"Z1", QDate::currentDate(), "YWY1", u8("备注"), "CK1", "CK2"};
    const QString doc = documents::saveTransfer(m, h, {{"SP1", 4, {}}, {"SP2", 2, "60x60"}});
    documents::saveTransfer(m, {"", QDate::currentDate().addDays(-3), "", "", "CK1", "CK2"}, {});

    documents::Tdiaoboz_ck_frm list;
    EXPECT_EQ(list.objectName(), "diaoboz_ck_frm");
    EXPECT_EQ(list.windowTitle(), u8("调拨单列表"));
    EXPECT_TRUE(list.ghshang->isHidden());
    EXPECT_TRUE(list.ck->isHidden());
    ASSERT_EQ(list.rows().recordCount(), 1) << "today's transfers";
    list.allButton->click();
    EXPECT_EQ(list.rows().recordCount(), 2);
    list.queryButton->click();
    ASSERT_EQ(list.rows().recordCount(), 1);

    reports::ReportEngine engine;
    list.fillReport(engine);
    const QString printed = engine.prepare().toText();
    // The printout must name both warehouses and staff YWY1, shown elsewhere as 张三.
    for (const char* expected : {"调拨单列表", "一号仓", "二号仓", "张三", "Z1"})
        EXPECT_TRUE(printed.contains(u8(expected))) << expected << "\n" << printed.toStdString();

    QString shownNumber, shownSource;
    int shownLines = 0;
    QString viewPrint;
    onDialogs({[&](QDialog* d) {
        auto* view = qobject_cast<documents::Tdiaoboz_xx_frm*>(d);
        ASSERT_NE(view, nullptr);
        shownNumber = view->bianhao->text();
        shownSource = view->ck0->text();
        shownLines = view->lines().recordCount();
        reports::ReportEngine e;
        view->fillReport(e);
        viewPrint = e.prepare().toText();
    }});
    list.viewAction->trigger();
    EXPECT_EQ(shownNumber, doc);
    EXPECT_EQ(shownSource, u8("一号仓"));
    EXPECT_EQ(shownLines, 2);
    for (const char* expected : {"调拨单", "螺丝", "螺母", "60x60", "二号仓"})
        EXPECT_TRUE(viewPrint.contains(u8(expected))) << expected;

    messages.answer("No");
    list.deleteAction->trigger();
    EXPECT_EQ(messages.last(), u8("确实要删除所选中的数据么?"));
    // Answering "No" keeps both transfers.
    EXPECT_EQ(count("select count(*) from diaoboz"), 2);
    messages.answer("Yes");
    list.deleteAction->trigger();
    // "Yes" deletes only the listed transfer and moves its stock back. SP1 returns to 10 in CK1
    // and 5 in CK2, and the 60x60 pieces to 30 in CK1.
    EXPECT_EQ(count("select count(*) from diaoboz"), 1);
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 5);
    EXPECT_DOUBLE_EQ(number("select sl from floor where guige='60x60' and ckbianhao='CK1'"), 30);
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

// Each name must be registered with the opener that SetUp filled.
TEST_F(TransferWindows, PageFiveOpensTheTransferWindows) {
    for (const char* name : {"diaoboz_frm", "diaoboz_ck_frm", "diaoboz_xx_frm"})
        EXPECT_TRUE(WindowOpener::instance().isRegistered(name)) << name;
}

}  // namespace
}  // namespace jxc::test
