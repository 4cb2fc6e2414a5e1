// The document entry frame: defaults, barcode entry and its chooser, the counterpart picker, the
// amount fields, warehouse change and line removal.

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "core/testsupport/uirules.h"
#include "core/widgets/grid/datagrid.h"
#include "documents/counterpartpicker.h"
#include "documents/gsth_xs_frm.h"
#include "documents/jinhuo_xs_frm.h"
#include "documents/khth_xs_frm.h"
#include "documents/pricehistory.h"
#include "documents/prompt.h"
#include "documents/tb_xs_frm.h"
#include "documents/tests/windows/frame_fixture.h"
#include "documents/txmxz_frm.h"
#include "documents/xs_xs_frm.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"

namespace jxc::documents {
namespace {

using test::FrameFixture;

TEST(FrameAmounts, MoneyDiscountAndPlainText) {
    struct Case {
        const char* text;
        double money;
        double discount;
    };
    const Case cases[] = {
        {"", 0, 1},                    // empty: no amount, no discount
        {"abc", 0, 1},                 // unreadable
        {"12.5", 12.5, 12.5},          // plain
        {" 3 ", 3, 3},                 // spaces around
        {"0.12345", 0.1235, 0.12345},  // money keeps four decimals
        {"0", 0, 0},                   // a zero discount is readable and stays zero
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(moneyOf(c.text), c.money) << c.text;
        EXPECT_DOUBLE_EQ(discountOf(c.text), c.discount) << c.text;
    }
    EXPECT_EQ(plainAmount(100), "100");
    EXPECT_EQ(plainAmount(12.5), "12.5");
    EXPECT_EQ(plainAmount(-3.25), "-3.25");
    EXPECT_EQ(plainAmount(1.0 / 3), "0.3333");
    EXPECT_EQ(plainAmount(-0.00001), "0");
}

TEST(SavePrompt, WhenTheSaveAsks) {
    struct Case {
        int option;
        const char* due;
        const char* paid;
        bool prompt;
    };
    const Case cases[] = {
        {0, "10", "10", true},     // always
        {1, "10", "8", true},      // due and paid differ
        {1, "10", " 10 ", false},  // equal once trimmed
        {1, "10", "10.0", true},   // texts are compared, not amounts
        {2, "10", "8", false},     // never
        {7, "10", "8", false},     // any other value never
    };
    for (const Case& c : cases)
        EXPECT_EQ(shouldPrompt(c.option, c.due, c.paid), c.prompt)
            << c.option << " " << c.due << "/" << c.paid;
}

TEST(PriceHistory, Statements) {
    EXPECT_EQ(priceHistorySql(PriceHistoryKind::Purchase, "SP1", "GY1"),
              "select distinct jinjia,khbianhao,spbianhao from jhc where khbianhao='GY1' and "
              "spbianhao= 'SP1'");
    EXPECT_EQ(priceHistorySql(PriceHistoryKind::Purchase, "SP1", ""),
              "select distinct jinjia,khbianhao,spbianhao from jhc where spbianhao= 'SP1'");
    EXPECT_EQ(priceHistorySql(PriceHistoryKind::Sales, "O'B", "KH1"),
              "select distinct danjia,khbianhao,spbianhao from yewuc where khbianhao='KH1' and "
              "spbianhao= 'O''B'");
}

TEST_F(FrameFixture, DefaultsWhenCreatedAndShown) {
    TB_xs_frm w(DocumentKind::Purchase);
    EXPECT_EQ(w.objectName(), "jinhuo_xs_frm");
    EXPECT_EQ(w.ck->text(), "主仓库");
    EXPECT_EQ(w.warehouseCode(), "CK1");
    EXPECT_EQ(w.RzLabel2->text(), "总店");
    EXPECT_EQ(w.storeCode(), "FD1");
    EXPECT_EQ(w.gscc->text(), "现金001");
    EXPECT_EQ(w.accountCode(), "ZH1");
    EXPECT_EQ(w.ywy->text(), "张三");
    EXPECT_EQ(w.staffCode(), "YWY1");
    EXPECT_EQ(w.zk->text(), "1");
    EXPECT_EQ(w.qita->text(), "0.00");
    EXPECT_EQ(w.RzLabel14->text(), "0.00");
    w.show();
    EXPECT_TRUE(w.bianhao->text().startsWith("JH"));
    EXPECT_EQ(w.DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(w.DBGridEh1->columnTitle("spmingcheng"), "商品名称");
    EXPECT_EQ(w.DBGridEh1->columnTitle("jinjia"), "单价");
    EXPECT_EQ(w.DBGridEh1->footerText("spmingcheng"), "合计：");

    // Up and Down in ck step through the default warehouses only.
    key(w.ck, Qt::Key_Down);
    EXPECT_EQ(w.warehouseCode(), "CK2");
    key(w.ck, Qt::Key_Down);
    EXPECT_EQ(w.warehouseCode(), "CK2");
    key(w.ck, Qt::Key_Up);
    EXPECT_EQ(w.warehouseCode(), "CK1");
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

TEST_F(FrameFixture, BarcodeTwiceGivesOneLineOfTwo) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    scan(w.tiaoxingma, " 690001 ");
    scan(w.tiaoxingma, "690001");
    ASSERT_EQ(w.lines().recordCount(), 1);
    w.lines().first();
    EXPECT_EQ(w.lines().asString("spbianhao"), "SP1");
    EXPECT_EQ(w.lines().asDouble("shuliang"), 2);
    EXPECT_EQ(w.lines().asDouble("xjjine"), 5);
    EXPECT_EQ(w.lines().asString("ckbianhao"), "CK1");
    EXPECT_EQ(w.lines().asString("khbianhao"), "");
    EXPECT_EQ(w.lines().asString("ywybianhao"), "YWY1");
    EXPECT_EQ(w.lines().asDouble("xhsl"), 1);
    EXPECT_TRUE(w.tiaoxingma->text().isEmpty());
    EXPECT_EQ(w.yfjine->text(), "5.00");
    EXPECT_EQ(w.RzLabel14->text(), "5.00");
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);

    // Nothing found, and no warehouse.
    scan(w.tiaoxingma, "000");
    EXPECT_EQ(messages.last(), "商品表里尚没有这种商品");
    clearHandOver(w.ck);
    scan(w.tiaoxingma, "690002");
    EXPECT_EQ(messages.last(), "请您先填写仓库信息");
    EXPECT_EQ(w.lines().recordCount(), 1);
    scan(w.tiaoxingma, "   ");
    EXPECT_EQ(messages.shown().size(), 2);
}

// A purchase line of SP1 cut to 100*200 (two pieces a unit), as the line dialog leaves it.
void addSizedLine(db::ResultSet& lines) {
    lines.append();
    lines.setValue("spbianhao", "SP1");
    lines.setValue("ckbianhao", "CK1");
    lines.setValue("jinjia", 2.5);
    lines.setValue("zhekou", 1);
    lines.setValue("shuliang", 3);
    lines.setValue("xjjine", 15);
    lines.setValue("xh", "100*200");
    lines.setValue("xhsl", 2);
    lines.post();
}

// A scan grows the line of its goods that has no size; a sized line (a board cut to a size is
// another article) is left as it is and the scan starts a line of its own.
TEST_F(FrameFixture, AScanGrowsOnlyTheUnsizedLineOfItsGoods) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    db::ResultSet& lines = w.lines();
    addSizedLine(lines);
    scan(w.tiaoxingma, "690001");
    scan(w.tiaoxingma, "690001");
    ASSERT_EQ(lines.recordCount(), 2);
    QStringList shown;
    for (int row = 0; row < 2; ++row) {
        lines.setPosition(row);
        shown << lines.asString("xh") + "×" + QString::number(lines.asDouble("shuliang"));
    }
    EXPECT_EQ(shown, (QStringList{"100*200×3", "×2"}));
}

TEST_F(FrameFixture, SharedBarcodeAddsOnceToEachOpenWindow) {
    TB_xs_frm purchase(DocumentKind::Purchase);
    TB_xs_frm sale(DocumentKind::Sale);
    purchase.show();
    sale.show();
    onDialogs({[](QDialog* d) {
        auto* chooser = qobject_cast<Ttxmxz_frm*>(d);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->DBGridEh1->model()->rowCount(), 2);
        chooser->DBGridEh1->setCurrentRow(1);
        chooser->RzBitBtn1->click();
    }});
    scan(sale.tiaoxingma, "777");
    EXPECT_EQ(opened, QStringList{"txmxz_frm"});
    for (TB_xs_frm* w : {&purchase, &sale}) {
        ASSERT_EQ(w->lines().recordCount(), 1) << w->objectName().toStdString();
        w->lines().first();
        EXPECT_EQ(w->lines().asDouble("shuliang"), 1);
    }
    purchase.lines().first();
    sale.lines().first();
    const QString chosen = purchase.lines().asString("spbianhao");
    EXPECT_EQ(sale.lines().asString("spbianhao"), chosen);
    EXPECT_EQ(purchase.lines().asDouble("jinjia"), chosen == "SP4" ? 12 : 10);
    EXPECT_EQ(sale.lines().asDouble("danjia"), chosen == "SP4" ? 24 : 20);
    EXPECT_TRUE(sale.tiaoxingma->text().isEmpty());

    // "取消" adds nothing.
    onDialogs({[](QDialog* d) { qobject_cast<Ttxmxz_frm*>(d)->RzBitBtn2->click(); }});
    scan(sale.tiaoxingma, "777");
    EXPECT_EQ(purchase.lines().recordCount(), 1);
    EXPECT_EQ(sale.lines().recordCount(), 1);
    EXPECT_EQ(sale.tiaoxingma->text(), "777");
}

TEST_F(FrameFixture, AmountFieldsTakeOnlyNumbers) {
    TB_xs_frm w(DocumentKind::Sale);
    for (QLineEdit* e : {w.yfjine, w.zk, w.sfjine, w.qita}) {
        e->setText("3");
        e->end(false);
        for (const char* typed : {"a", "-", "5", ".", ".", "2"}) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
            QApplication::sendEvent(e, &key);
        }
        EXPECT_EQ(e->text(), "35.2") << e->objectName().toStdString();
    }
}

TEST_F(FrameFixture, EmptyOrUnreadableDiscountCountsAsOne) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    scan(w.tiaoxingma, "690001");
    scan(w.tiaoxingma, "690002");
    struct Case {
        const char* zk;
        const char* due;
    };
    for (const Case& c :
         {Case{"", "3.50"}, Case{"x", "3.50"}, Case{"0.5", "1.75"}, Case{"1", "3.50"}}) {
        w.zk->setText(c.zk);
        w.recomputeAmounts();
        EXPECT_EQ(w.yfjine->text(), c.due) << c.zk;
    }
    w.sfjine->setText("2");
    w.recomputeOwed();
    EXPECT_EQ(w.RzLabel14->text(), "1.50");
    w.RzCheckBox1->click();
    EXPECT_EQ(w.RzLabel14->text(), "0.00");
    w.RzCheckBox1->click();
    EXPECT_EQ(w.RzLabel14->text(), "1.50");
}

TEST_F(FrameFixture, WarehouseChangeEmptiesTheLines) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    scan(w.tiaoxingma, "690001");
    w.sizedStock().add("SP1", "100*200", "CK1", 1, 2);
    // The same warehouse handed back again keeps the lines.
    handOver(w.ck, "主仓库", "CK1");
    w.pickedInto("ck", "CK1");
    EXPECT_EQ(w.lines().recordCount(), 1);
    // Another one drops them with their sized-stock changes.
    handOver(w.ck, "二仓", "CK2");
    w.pickedInto("ck", "CK2");
    EXPECT_EQ(w.lines().recordCount(), 0);
    EXPECT_TRUE(w.sizedStock().isEmpty());
    EXPECT_EQ(w.yfjine->text(), "0.00");
    scan(w.tiaoxingma, "690001");
    w.lines().first();
    EXPECT_EQ(w.lines().asString("ckbianhao"), "CK2");
}

TEST_F(FrameFixture, CounterpartPickerFiltersAcceptsAndRestores) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.installCounterpartPicker(CounterpartKind::Supplier);
    handOver(w.ghshang, "甲供货商", "GY1");
    w.show();
    CounterpartPicker* picker = w.counterpartPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isVisible());

    // Part of a pinyin key narrows the list; browsing then Escape restores the choice before.
    type(w.ghshang, "yg");
    EXPECT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->rows().recordCount(), 1);
    EXPECT_EQ(picker->rows().asString("bianhao"), "GY2");
    key(w.ghshang, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ghshang->text(), "甲供货商");
    EXPECT_EQ(w.counterpartCode(), "GY1");

    // A text that matches nothing leaves the whole list; Down then Enter takes the row.
    type(w.ghshang, "zzz");
    EXPECT_EQ(picker->rows().recordCount(), 3);
    type(w.ghshang, "材料");
    ASSERT_EQ(picker->rows().recordCount(), 1);
    key(w.ghshang, Qt::Key_Return, "\r");
    EXPECT_EQ(w.ghshang->text(), "丙材料行");
    EXPECT_EQ(w.counterpartCode(), "GY3");
    EXPECT_FALSE(picker->isVisible());

    // "确定" on a browsed row of the whole list.
    type(w.ghshang, "");
    key(w.ghshang, Qt::Key_Down);
    picker->okButton->click();
    EXPECT_EQ(w.counterpartCode(), "GY2");

    // A name changed meanwhile shows anew on Escape; a deleted record empties the field.
    exec("update gy set mingcheng='甲供货商二' where bianhao='GY1'");
    handOver(w.ghshang, "甲供货商", "GY1");
    type(w.ghshang, "x");
    picker->cancelButton->click();
    EXPECT_EQ(w.ghshang->text(), "甲供货商二");
    exec("delete from gy where bianhao='GY1'");
    type(w.ghshang, "x");
    key(w.ghshang, Qt::Key_Escape);
    EXPECT_TRUE(w.ghshang->text().isEmpty());
    EXPECT_TRUE(w.counterpartCode().isEmpty());
}

TEST_F(FrameFixture, CounterpartPickerClosesWhenTheFocusLeavesTheField) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.installCounterpartPicker(CounterpartKind::Supplier);
    handOver(w.ghshang, "甲供货商", "GY1");
    w.show();
    QApplication::setActiveWindow(&w);
    CounterpartPicker* picker = w.counterpartPicker();
    w.ghshang->setFocus();
    type(w.ghshang, "yg");
    ASSERT_TRUE(picker->isVisible());
    // Into the list: it stays.
    picker->grid->view()->setFocus();
    EXPECT_TRUE(picker->isVisible());
    w.ghshang->setFocus();
    // Anywhere else: it closes and the field shows the chosen record again.
    w.bz->setFocus();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(w.ghshang->text(), "甲供货商");
    EXPECT_EQ(w.counterpartCode(), "GY1");
}

TEST_F(FrameFixture, DocumentWindowsKeepTheLayoutRules) {
    exec(
        "insert into khinfo (bianhao, mingcheng, pinyin, zbianhao, jifen) values "
        "('KH1', '深圳市南山区万家装饰工程有限公司', 'wj', 'VIP20260318', 1280)");
    std::vector<std::unique_ptr<TB_xs_frm>> windows;
    windows.push_back(std::make_unique<Tjinhuo_xs_frm>());
    windows.push_back(std::make_unique<Txs_xs_frm>());
    windows.push_back(std::make_unique<Tkhth_xs_frm>());
    windows.push_back(std::make_unique<Tgsth_xs_frm>());
    for (auto& w : windows) {
        w->show();
        handOver(w->ghshang, "深圳市南山区万家装饰工程有限公司", "KH1");
        w->pickedInto("ghshang", "KH1");
        scan(w->tiaoxingma, "690001");
        QApplication::processEvents();  // the layout follows the texts set
        // Enter belongs to the barcode, the quantity and the counterpart field.
        EXPECT_THAT(test::uiViolations(w.get(), {.minWidth = 900, .enterHasMeaning = true}),
                    ::testing::IsEmpty())
            << w->objectName().toStdString();
        w->closeDocument();
    }
}

// The number is no Tab stop; the fields a list fills are, after the counterpart, so that the
// barcode field's Tab still reaches the customer first.
TEST_F(FrameFixture, TabGoesFromTheBarcodeToTheCounterpartThenToTheFieldsAListFills) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    EXPECT_FALSE(w.bianhao->focusPolicy() & Qt::TabFocus);
    for (QLineEdit* e : {w.ck, w.ywy, w.gscc, w.zk})
        EXPECT_TRUE(e->focusPolicy() & Qt::TabFocus) << e->objectName().toStdString();
    EXPECT_EQ(w.tiaoxingma->nextInFocusChain(), w.ghshang);
}

TEST_F(FrameFixture, CustomerPickerReadsTheWholesaleClass) {
    exec(
        "insert into khinfo (bianhao, mingcheng, pinyin, zhengjianlx, zbianhao, jifen) values "
        "('KH1', '批发商', 'pfs', '三类批发客户', '否', 0)");
    TB_xs_frm w(DocumentKind::Sale);
    w.installCounterpartPicker(CounterpartKind::Customer);
    w.show();
    type(w.ghshang, "pfs");
    key(w.ghshang, Qt::Key_Return, "\r");
    EXPECT_EQ(w.counterpartCode(), "KH1");
    EXPECT_EQ(w.priceLevel(), 3);
    EXPECT_EQ(w.lineContext().priceLevel, 3);
}

TEST_F(FrameFixture, LineRemovalGivesSizedStockBack) {
    exec(
        "insert into floor (spbianhao, guige, js, ckbianhao, sl) values ('SP1', '100*200', 4, '', "
        "0)");
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    w.deleteLine();  // nothing to remove: nothing happens
    scan(w.tiaoxingma, "690002");
    // A sized line as the line dialog leaves it: the line and its sized-stock change.
    db::ResultSet& lines = w.lines();
    addSizedLine(lines);
    w.sizedStock().add("SP1", "100*200", "CK1", 4, 3);
    w.recomputeAmounts();
    EXPECT_EQ(w.yfjine->text(), "16.00");

    lines.setPosition(1);
    w.deleteLineAction->trigger();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_TRUE(w.sizedStock().isEmpty());
    EXPECT_EQ(w.yfjine->text(), "1.00");
    w.deleteGoodsButton->click();
    EXPECT_EQ(lines.recordCount(), 0);
    EXPECT_TRUE(messages.shown().isEmpty());

    // A sales line gives back the other way: its stock returns.
    TB_xs_frm sale(DocumentKind::Sale);
    sale.lines().append();
    sale.lines().setValue("spbianhao", "SP1");
    sale.lines().setValue("ckbianhao", "CK1");
    sale.lines().setValue("shuliang", 2);
    sale.lines().setValue("xh", "100*200");
    sale.lines().post();
    sale.sizedStock().add("SP1", "100*200", "CK1", 4, -2);
    sale.deleteLine();
    EXPECT_TRUE(sale.sizedStock().isEmpty());
}

TEST_F(FrameFixture, GoodsPickerNeedsAWarehouseAndCancelTakesBackItsLines) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    clearHandOver(w.ck);
    w.addLineAction->trigger();
    EXPECT_EQ(messages.last(), "请您先填写仓库信息");
    EXPECT_TRUE(opened.isEmpty());
    handOver(w.ck, "主仓库", "CK1");

    scan(w.tiaoxingma, "690002");
    bool menuSwitched = false;
    onDialogs({[&](QDialog* d) {
        auto* picker = qobject_cast<Tsp_jiben_frm1*>(d);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(w.pickerOpen());
        menuSwitched = !w.addLineAction->isVisible() && !w.saveLayoutAction->isVisible() &&
                       w.pickerLayoutAction->isVisible();
        // The picker's line grid names the goods of the window's lines.
        const int name = picker->DBGridEh2->columnOf("spmingcheng");
        ASSERT_GE(name, 0);
        EXPECT_EQ(picker->DBGridEh2->model()->text(0, name), "螺母");
        // A line added while the picker is open, with a size.
        db::ResultSet& lines = w.lines();
        lines.append();
        lines.setValue("spbianhao", "SP1");
        lines.setValue("ckbianhao", "CK1");
        lines.setValue("shuliang", 2);
        lines.setValue("xjjine", 10);
        lines.setValue("xh", "100*200");
        lines.post();
        w.sizedStock().add("SP1", "100*200", "CK1", 4, 2);
        // The line from before the picker cannot be removed here.
        lines.setPosition(0);
        w.deleteLine();
        EXPECT_EQ(lines.recordCount(), 2);
        picker->cancelButton->click();
    }});
    w.addGoodsButton->click();
    EXPECT_EQ(opened, QStringList{"sp_jiben_frm1"});
    EXPECT_TRUE(menuSwitched);
    EXPECT_EQ(messages.last(), "不能在此窗口删除上次记录");
    EXPECT_FALSE(w.pickerOpen());
    EXPECT_TRUE(w.addLineAction->isVisible());
    EXPECT_FALSE(w.pickerLayoutAction->isVisible());
    EXPECT_EQ(w.lines().recordCount(), 1);
    EXPECT_TRUE(w.sizedStock().isEmpty());
    EXPECT_EQ(w.yfjine->text(), "1.00");
}

TEST_F(FrameFixture, HideColumnPaneHidesTheSelectedColumn) {
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    const int column = w.DBGridEh1->columnOf("zhekou");
    w.DBGridEh1->selectColumn(column);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.hideColumnPane, &click);
    EXPECT_FALSE(w.DBGridEh1->isColumnVisible("zhekou"));
    EXPECT_TRUE(w.DBGridEh1->isColumnVisible("shuliang"));
}

TEST_F(FrameFixture, ColumnsFittedWhileEmptyWidenForTheFirstLines) {
    addGoods("SP7", "博世充电式手电钻", "6907", 12345.5);
    TB_xs_frm w(DocumentKind::Purchase);
    w.show();
    QApplication::processEvents();
    scan(w.tiaoxingma, "6907");
    QApplication::processEvents();
    // The price and the amount were fitted to their titles while the grid was empty; the
    // first line's figures are not cut.
    for (const char* field : {"jinjia", "xjjine"})
        EXPECT_TRUE(w.DBGridEh1->cellToolTip(0, w.DBGridEh1->columnOf(field)).isEmpty()) << field;
    w.closeDocument();
}

TEST_F(FrameFixture, TheBannerStandsOutUnderEverySkin) {
    // Without a skin, and with each skin the program ships (they size every widget's font in
    // pixels, which once left a banner sized in points smaller than the text around it).
    for (const QString skin :
         {QString(), QStringLiteral("default.qss"), QStringLiteral("blue.qss")}) {
        QString sheet;
        if (!skin.isEmpty()) {
            QFile file(QStringLiteral(JXC_RESOURCES_DIR "/data/skindata/") + skin);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << skin.toStdString();
            sheet = QString::fromUtf8(file.readAll());
        }
        qApp->setStyleSheet(sheet);
        Txs_xs_frm w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.bannerLabel->text(), "-----销售单-----");
        const QFontInfo banner(w.bannerLabel->font());
        const QFontInfo body(w.bianhao->font());
        EXPECT_GE(banner.pixelSize(), body.pixelSize() * 1.4) << skin.toStdString();
        EXPECT_TRUE(banner.bold()) << skin.toStdString();
        EXPECT_GE(w.bannerLabel->contentsRect().width(),
                  QFontMetrics(w.bannerLabel->font()).horizontalAdvance(w.bannerLabel->text()))
            << skin.toStdString();
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace jxc::documents
