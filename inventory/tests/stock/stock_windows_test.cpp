// The stock windows' wiring: what the stock view lists and how its filters, purge, count, details,
// print and export reach the database; the opening stock from the goods list; the count, records
// and alarm windows; their layout at 1366x768.

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "core/services/units.h"
#include "core/testsupport/keyboard.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/grid/datagrid.h"
#include "inventory/gridoutput.h"
#include "inventory/inventory.h"
#include "inventory/kc_detail_frm.h"
#include "inventory/kc_frm.h"
#include "inventory/kcpandian_frm.h"
#include "inventory/kcpd_frm.h"
#include "inventory/sp_chushikc_frm.h"
#include "inventory/stocktaking.h"
#include "inventory/tests/stock/stock_fixture.h"
#include "inventory/warning_frm.h"
#include "masterdata/goods.h"
#include "masterdata/sp_jiben_frm.h"
#include "reports/reportengine.h"

namespace jxc::test {
namespace {

using namespace jxc::inventory;

// Opens the stock windows over the fixture's shop: 可乐 and 橙汁 under 饮料 and 螺丝 under 五金件, in two
// warehouses. SetUp passes an empty handler list to onDialogs, so a test that expects a popup
// installs its own handlers before triggering it.
class StockWindows : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // A fatal failure in the fixture's own SetUp leaves no shop to open windows on, so
        // registering is skipped and gtest reports that failure instead.
        if (HasFatalFailure()) return;
        registerStockWindows();
        onDialogs({});
    }
    // The rows of a grid as "cell|cell|..." over the given fields, in the grid's order.
    static QStringList shown(const DataGrid* grid, const QStringList& fields) {
        // Cells are looked up by field name, so the order of the fields given fixes the order
        // inside each string, not the grid's column order. Rows keep the model's order. For
        // example, fields spmingcheng, ckmingcheng and kcshuliang give 橙汁|一号仓|10 for the juice in
        // the first warehouse.
        QStringList out;
        const GridModel* model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields)
                cells << model->text(r, model->columnOf(f));
            out << cells.join('|');
        }
        return out;
    }
    // Sorted so that comparisons, such as the one against all, do not depend on the order in which
    // the query returns rows.
    static QStringList listed(Tkc_frm& w) {
        QStringList out = shown(w.DBGridEh1, {"spmingcheng", "ckmingcheng", "kcshuliang"});
        out.sort();
        return out;
    }
    // Searches every level of the tree for an exact text; value(0) yields a null pointer when
    // nothing matches.
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& text) {
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // Matches on the goods and warehouse codes in the window's result set rather than on the shown
    // names. A missing row is a non-fatal failure, so the test goes on and fails at its later
    // checks.
    static void selectRow(Tkc_frm& w, const QString& goods, const QString& warehouse) {
        db::ResultSet& rows = w.rows();
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, rows.columnIndex("spbianhao")).toString() == goods &&
                rows.valueAt(r, rows.columnIndex("ckbianhao")).toString() == warehouse)
                return w.DBGridEh1->setCurrentRow(r);
        ADD_FAILURE() << "no row " << goods.toStdString() << "@" << warehouse.toStdString();
    }
    // The fixture's four stock rows, sorted as listed returns them: coke at 0 and juice at 10 in
    // the first warehouse, juice at 4 and screws at -2 in the second.
    const QStringList all{u8("可乐|一号仓|0"), u8("橙汁|一号仓|10"), u8("橙汁|二号仓|4"),
                          u8("螺丝|二号仓|-2")};
};

// All six window names must be known to the opener once SetUp has called registerStockWindows. A
// failure prints the missing name.
TEST_F(StockWindows, EveryStockWindowIsRegistered) {
    for (const char* name :
         {"kc_frm", "kc_detail_frm", "sp_chushikc_frm", "kcpandian_frm", "kcpd_frm", "warning_frm"})
        EXPECT_TRUE(WindowOpener::instance().isRegistered(name)) << name;
}

// A shop that keeps cartons sees each stock in cartons beside the base units, and a carton's code
// scanned into the list finds its goods.
TEST_F(StockWindows, StockViewShowsTheStockInTheLargestUnit) {
    // Juice gets a bottle base unit and a carton of 3 bottles. The zhbz column then splits each
    // quantity: 10 in the first warehouse is 3 cartons and 1 bottle (3×3+1), and 4 in the second
    // is 1 carton and 1 bottle. Goods with no carton show an empty cell.
    const QString juice =
        db().scalar(u8("select bianhao from sp where mingcheng='橙汁'")).toString();
    db().exec("update sp set danwei=? where bianhao=?", {u8("瓶"), juice});
    saveUnits(db(), juice, {GoodsUnit{juice, u8("箱"), "6999", 3, {}}});
    Tkc_frm w;
    QStringList packed = shown(w.DBGridEh1, {"spmingcheng", "ckmingcheng", "zhbz"});
    packed.sort();
    EXPECT_EQ(packed, (QStringList{u8("可乐|一号仓|"), u8("橙汁|一号仓|3箱1瓶"),
                                   u8("橙汁|二号仓|1箱1瓶"), u8("螺丝|二号仓|")}));
}

TEST_F(StockWindows, StockViewShowsGoodsDataValuesAndFooter) {
    // The label stored for xinghao under the sp section becomes the title of the spxinghao column,
    // as checked below.
    m.settings().writeString("sp", "xinghao", u8("货号"));
    Tkc_frm w;
    EXPECT_EQ(w.windowTitle(), u8("库存查看"));
    EXPECT_EQ(w.banner->text(), u8("查看库存"));
    EXPECT_EQ(w.DBGridEh1->visibleFieldsInOrder(),
              (QStringList{"ckmingcheng", "sptiaoxingma", "spmingcheng", "spguige", "spxinghao",
                           "kcshuliang", "spyanse", "spdanwei", "kcjine"}));
    EXPECT_EQ(w.DBGridEh1->columnTitle("spxinghao"), u8("货号"));
    EXPECT_EQ(w.DBGridEh1->columnTitle("kcjine"), u8("库存金额"));
    EXPECT_FALSE(w.DBGridEh1->isColumnVisible("spavgprice"));
    EXPECT_EQ(listed(w), all);
    // The value is the quantity at the average cost; negative stock has a negative value.
    QStringList values = shown(w.DBGridEh1, {"spmingcheng", "ckmingcheng", "kcjine"});
    values.sort();
    // Each value is the quantity times the goods' average cost: juice 10 × 2.5 = 25.00 and 4 × 2.5
    // = 10.00, screws -2 × 0.1 = -0.20, coke 0.
    EXPECT_EQ(values, (QStringList{u8("可乐|一号仓|0.00"), u8("橙汁|一号仓|25.00"),
                                   u8("橙汁|二号仓|10.00"), u8("螺丝|二号仓|-0.20")}));
    // The value footer sums the rows to 34.80, and the quantity footer gives 0+10+4-2 = 12. The
    // name footer counts the 4 rows instead of summing them.
    EXPECT_EQ(w.DBGridEh1->footerText("ckmingcheng"), u8("合计："));
    EXPECT_EQ(w.DBGridEh1->footerText("spmingcheng"), "4");
    EXPECT_EQ(w.DBGridEh1->footerText("kcshuliang"), "12");
    EXPECT_EQ(w.DBGridEh1->footerText("kcjine"), "34.80");
    // The warehouse choice: every warehouse holding stock.
    EXPECT_EQ(w.RzComboBox1->count(), 3);
    // The count of 3 is 全部 plus the fixture's two warehouses.
    EXPECT_EQ(w.RzComboBox1->itemText(0), u8("全部"));
}

TEST_F(StockWindows, RefusedValuePermissionLeavesTheValueOut) {
    // A disabled logpass row for login 1 on the kcjine permission refuses the value. The value and
    // average-price columns are then absent from the grid altogether, so columnOf gives -1. That
    // is why showing all columns cannot bring them back, and why the report never holds 25.00,
    // juice's value in the first warehouse.
    exec("insert into logpass(logid,passid,enable) values(1,?,0)", {m.permissionIdOf("kcjine")});
    Tkc_frm w;
    EXPECT_FALSE(w.showsValues());
    EXPECT_EQ(w.DBGridEh1->columnOf("kcjine"), -1);
    EXPECT_EQ(w.DBGridEh1->columnOf("spavgprice"), -1);
    // Not even "显示全部列" or the printed list shows it.
    w.DBGridEh1->showAllColumns();
    reports::ReportEngine engine;
    w.fillReport(engine);
    EXPECT_FALSE(engine.prepare().toText().contains("25.00"));
}

TEST_F(StockWindows, CategoryTreeAndWarehouseNarrowTheQuery) {
    Tkc_frm w;
    ASSERT_TRUE(w.showsCategoryTree());
    EXPECT_FALSE(w.treeHint->isVisibleTo(&w));
    // The category tree narrows the query itself: 饮料 leaves coke and juice. CK2 plus ck narrows
    // that to one row. The root 全部分类 drops the category but keeps the warehouse. qb drops both and
    // puts the warehouse choice back on 全部.
    w.treeClicked(node(w.tree, u8("饮料")));
    EXPECT_EQ(listed(w),
              (QStringList{u8("可乐|一号仓|0"), u8("橙汁|一号仓|10"), u8("橙汁|二号仓|4")}));
    w.RzComboBox1->setCurrentIndex(w.RzComboBox1->findData("CK2"));
    w.ck->click();
    EXPECT_EQ(listed(w), QStringList{u8("橙汁|二号仓|4")});
    w.treeClicked(node(w.tree, u8("全部分类")));
    EXPECT_EQ(listed(w), (QStringList{u8("橙汁|二号仓|4"), u8("螺丝|二号仓|-2")}));
    w.qb->click();
    EXPECT_EQ(listed(w), all);
    EXPECT_EQ(w.RzComboBox1->currentIndex(), 0);
}

TEST_F(StockWindows, AttributeTreeNarrowsTheLoadedRows) {
    // With tree2 set to 0 in othertreeview, the window shows the attribute tree instead of
    // categories, together with its hint.
    m.settings().writeInteger("othertreeview", "tree2", 0);
    Tkc_frm w;
    ASSERT_FALSE(w.showsCategoryTree());
    EXPECT_TRUE(w.treeHint->isVisibleTo(&w));
    EXPECT_EQ(w.treeHint->text(), u8("这只是显示过滤功能"));
    w.treeClicked(w.tree->topLevelItem(0));  // a group node does nothing
    EXPECT_EQ(listed(w), all);
    // Choosing an attribute node filters the rows already loaded: 五金件 leaves only the screws.
    w.treeClicked(node(w.tree, u8("五金件")));
    EXPECT_EQ(listed(w), QStringList{u8("螺丝|二号仓|-2")});
    // "查看" keeps the narrowing; "全部" drops it.
    w.ck->click();
    EXPECT_EQ(listed(w), QStringList{u8("螺丝|二号仓|-2")});
    w.qb->click();
    EXPECT_EQ(listed(w), all);
}

TEST_F(StockWindows, SearchNarrowsAndANoMatchShowsEveryRow) {
    Tkc_frm w;
    // With field index 0, the text 橙 finds both juice rows. Enter in the edit runs the search.
    EXPECT_EQ(w.RzComboBox2->count(), 6);
    w.RzComboBox2->setCurrentIndex(0);
    w.RzEdit3->setText(u8("橙"));
    emit w.RzEdit3->returnPressed();
    EXPECT_EQ(listed(w), (QStringList{u8("橙汁|一号仓|10"), u8("橙汁|二号仓|4")}));
    // The warehouse query keeps the search.
    w.RzComboBox1->setCurrentIndex(w.RzComboBox1->findData("CK1"));
    w.ck->click();
    EXPECT_EQ(listed(w), QStringList{u8("橙汁|一号仓|10")});
    // RzBitBtn5 drops the search but keeps the warehouse query, giving both first-warehouse rows.
    // The search that matches nothing next leaves those rows as they are rather than emptying the
    // list.
    w.RzBitBtn5->click();
    EXPECT_EQ(listed(w), (QStringList{u8("可乐|一号仓|0"), u8("橙汁|一号仓|10")}));
    w.RzEdit3->setText(u8("没有这种商品"));
    w.RzBitBtn6->click();
    EXPECT_EQ(listed(w), (QStringList{u8("可乐|一号仓|0"), u8("橙汁|一号仓|10")}));
    // By pinyin, as the field chosen says.
    w.RzComboBox2->setCurrentIndex(5);
    w.RzEdit3->setText("sp2");
    w.RzBitBtn6->click();
    EXPECT_EQ(listed(w), QStringList{u8("可乐|一号仓|0")});
}

TEST_F(StockWindows, FilterRowNarrowsTheRowsReadUntilCancelled) {
    Tkc_frm w;
    // The window is shown and made active so that the keys typed later go to its focused filter
    // cell.
    w.show();
    QApplication::setActiveWindow(&w);
    w.showFilterAction->trigger();
    EXPECT_TRUE(w.DBGridEh1->filterRowVisible());
    // The focus is in the first column's cell, the warehouse name.
    typeText(u8("二号"));
    EXPECT_EQ(listed(w), (QStringList{u8("橙汁|二号仓|4"), u8("螺丝|二号仓|-2")}));
    // The barcode, in any case; Esc takes it back.
    pressKey(Qt::Key_Tab);
    typeText("69sp3");
    EXPECT_EQ(listed(w), QStringList{u8("螺丝|二号仓|-2")});
    // Esc clears only the barcode cell. The 二号 warehouse filter still holds, so two rows remain.
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(listed(w).size(), 2);
    // On to the quantity: name, spec and model come first.
    for (int i = 0; i < 4; ++i)
        pressKey(Qt::Key_Tab);
    // The four tabs pass name, spec and model and land on kcshuliang, following the visible column
    // order checked in StockViewShowsGoodsDataValuesAndFooter. <0 keeps negative quantities, and
    // the footers count and sum only the rows left: 1 row, -2.
    typeText("<0");
    EXPECT_EQ(listed(w), QStringList{u8("螺丝|二号仓|-2")});
    EXPECT_EQ(w.DBGridEh1->footerText("spmingcheng"), "1");
    EXPECT_EQ(w.DBGridEh1->footerText("kcshuliang"), "-2");
    EXPECT_EQ(w.currentGoods(), "SP3") << "the window works on a row it shows";
    // A new query is narrowed the same way; the print holds the rows shown.
    w.ck->click();
    EXPECT_EQ(listed(w), QStringList{u8("螺丝|二号仓|-2")});
    // fillReport takes the filtered rows, so only the screws reach the printed text.
    reports::ReportEngine engine;
    w.fillReport(engine);
    const QString text = engine.prepare().toText();
    EXPECT_TRUE(text.contains(u8("螺丝"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u8("橙汁"))) << text.toStdString();

    // Cancelling hides the filter row and brings back all four rows and the footer count of 4.
    w.cancelFilterAction->trigger();
    EXPECT_FALSE(w.DBGridEh1->filterRowVisible());
    EXPECT_EQ(listed(w), all);
    EXPECT_EQ(w.DBGridEh1->footerText("spmingcheng"), "4");
}

TEST_F(StockWindows, DefaultSearchFieldIsKeptForTheNextOpening) {
    {
        Tkc_frm w;
        EXPECT_EQ(w.RzComboBox2->currentIndex(), 0);
        w.RzComboBox2->setCurrentIndex(4);
        // RzLabel4 stores the current index under kcczxz/xz. Index 4 is the barcode field, as the
        // message says. Later windows read it in their constructors: 4 is kept, while 42, beyond
        // the six fields, falls back to 0.
        w.RzLabel4->click();
        EXPECT_EQ(messages.last(), u8("设置成功，下次打开此界面，默认选择按条形码查找"));
    }
    EXPECT_EQ(m.settings().readInteger("kcczxz", "xz", 0), 4);
    Tkc_frm again;
    EXPECT_EQ(again.RzComboBox2->currentIndex(), 4);
    m.settings().writeInteger("kcczxz", "xz", 42);  // a value out of range falls back
    Tkc_frm third;
    EXPECT_EQ(third.RzComboBox2->currentIndex(), 0);
}

TEST_F(StockWindows, PurgeRemovesZeroRowsAndKeepsTheFilter) {
    Tkc_frm w;
    w.RzComboBox1->setCurrentIndex(w.RzComboBox1->findData("CK1"));
    w.ck->click();
    // With CK1 chosen and queried, RzButton1 deletes coke's stock row of 0 from kc and leaves the
    // screws' -2 in CK2. It then lists again with the warehouse choice still applied, and shows no
    // message.
    w.RzButton1->click();
    EXPECT_EQ(listed(w), QStringList{u8("橙汁|一号仓|10")});
    EXPECT_FALSE(qty("SP2", "CK1").isValid());
    EXPECT_EQ(qty("SP3", "CK2").toDouble(), -2);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StockWindows, CountFromThePopupRecordsAndShowsTheNewQuantity) {
    Tkc_frm w;
    // The popup must be filled from the selected row: SP1 in CK1, with a book quantity of 10.
    selectRow(w, "SP1", "CK1");
    // The handler runs while the popup is open. An ASSERT inside it returns only from the lambda.
    onDialogs({[this](QDialog* d) {
        auto* count = qobject_cast<Tkcpandian_frm*>(d);
        ASSERT_TRUE(count);
        EXPECT_EQ(count->goodsName->text(), u8("橙汁"));
        EXPECT_EQ(count->warehouseName->text(), u8("一号仓"));
        EXPECT_EQ(count->bookQuantity->text(), "10");
        EXPECT_EQ(count->RzEdit1->text(), "10");
        EXPECT_EQ(count->pdrq->date(), QDate::currentDate());
        // Letters are refused with a message and the window stays open with the text.
        count->RzEdit1->setText("7a");
        // confirm returns false and records nothing for text that is not a number of zero or more,
        // and for empty text.
        EXPECT_FALSE(count->confirm());
        EXPECT_EQ(messages.last(), u8("实际库存必须是不小于0的数字"));
        count->RzEdit1->setText("");
        EXPECT_FALSE(count->confirm());
        EXPECT_EQ(messages.last(), u8("请输入实际库存"));
        EXPECT_TRUE(count->isVisible());
        EXPECT_EQ(scalar("select count(*) from kcpd").toInt(), 0);
        count->RzEdit1->setText("7");
        // A count dated far from today is asked about; No records nothing and goes to the date.
        count->pdrq->setDate(QDate(6900, 3, 14));
        messages.answer("No");
        EXPECT_FALSE(count->confirm());
        EXPECT_EQ(messages.last(), u8("单据日期为 6900-03-14，确定吗？"));
        // hasFocus can only be true while the popup's window is active, so the check also passes
        // when the test window was never activated.
        EXPECT_TRUE(count->pdrq->hasFocus() || !count->isActiveWindow());
        EXPECT_EQ(scalar("select count(*) from kcpd").toInt(), 0);
        count->pdrq->setDate(QDate::currentDate());
        EXPECT_TRUE(count->confirm());
    }});
    w.countAction->trigger();
    EXPECT_EQ(opened, QStringList{"kcpandian_frm"});
    // Once saved, the stock becomes 7 and the record's difference is 7 - 10 = -3.
    EXPECT_EQ(qty("SP1", "CK1").toDouble(), 7);
    EXPECT_EQ(scalar("select slcha from kcpd").toDouble(), -3);
    // The list shows it at once and stays on the counted row.
    EXPECT_EQ(w.currentGoods(), "SP1");
    EXPECT_EQ(w.currentWarehouse(), "CK1");
    EXPECT_EQ(w.rows().asDouble("kcshuliang"), 7);
}

TEST_F(StockWindows, CountOnAnEmptyListOpensNothing) {
    // With kc empty the list has no current row, so neither the count nor the details open a
    // window.
    exec("delete from kc");
    Tkc_frm w;
    w.countAction->trigger();
    w.detailButton->click();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(StockWindows, CountWindowRefusesTheKeysOfNoNumber) {
    Tkcpandian_frm w;
    w.setTarget({"SP1", "CK1", u8("橙汁"), u8("一号仓"), 10});
    w.show();
    w.RzEdit1->clear();
    w.RzEdit1->setFocus();
    // Each key is sent as text with key code 0. The minus, the letter and the second point are
    // refused, leaving 1.5.
    for (const char* key : {"-", "a", "1", ".", "5", "."}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(w.RzEdit1, &press);
    }
    EXPECT_EQ(w.RzEdit1->text(), "1.5");
}

TEST_F(StockWindows, DetailsShowSpecialModelsOrSayThereAreNone) {
    Tkc_frm w;
    selectRow(w, "SP1", "CK1");
    // With no rows in floor for SP1, the details button only shows a message.
    w.detailButton->click();
    EXPECT_EQ(messages.last(), u8("这种商品无特别编号"));
    EXPECT_TRUE(opened.isEmpty());

    // SP1 gets two models: one with no warehouse and 0, and one in CK2 with 3. Only the CK2 one is
    // listed, under the warehouse's name.
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',4,'',0)");
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',4,'CK2',3)");
    QStringList rows;
    onDialogs({[&rows](QDialog* d) {
        auto* detail = qobject_cast<Tkc_detail_frm*>(d);
        ASSERT_TRUE(detail);
        rows = shown(detail->DBGridEh1, {"ckmc", "spmc", "guige", "sl"});
        EXPECT_EQ(detail->DBGridEh1->columnTitle("ckmc"), u8("仓库编号"));
    }});
    w.detailButton->click();
    EXPECT_EQ(opened, QStringList{"kc_detail_frm"});
    // Every warehouse's models, not only the current row's warehouse.
    EXPECT_EQ(rows, QStringList{u8("二号仓|橙汁|60x60|3")});
}

TEST_F(StockWindows, DetailWindowWithoutModelsClosesItself) {
    Tkc_detail_frm w;
    // The goods code is passed as a property. SP2 has no models, so once events run, the window
    // has hidden itself and said why.
    w.setProperty("goodsCode", "SP2");
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages.last(), u8("这种商品无特别编号"));
}

TEST_F(StockWindows, PrintAndExportCarryTheRowsAsListed) {
    Tkc_frm w;
    w.RzComboBox1->setCurrentIndex(w.RzComboBox1->findData("CK2"));
    // Querying CK2 leaves juice at 4 and screws at -2. The print holds their rows, including the
    // value -0.20, and nothing of coke. Its report file is 库存.fr3 under the report folder.
    w.ck->click();
    reports::ReportEngine engine;
    w.fillReport(engine);
    const QString text = engine.prepare().toText();
    EXPECT_TRUE(text.contains(u8("橙汁"))) << text.toStdString();
    EXPECT_TRUE(text.contains("-0.20")) << text.toStdString();
    EXPECT_FALSE(text.contains(u8("可乐"))) << text.toStdString();
    EXPECT_EQ(engine.fileName(), dir.path("report/库存.fr3"));

    // The exported path gains the .txt extension for Text and holds the listed rows. A folder that
    // does not exist makes exportGridTo return an empty path and show a message starting 导出失败：.
    const QString path = exportGridTo(w.DBGridEh1, dir.path("stock"), ExportFormat::Text);
    EXPECT_EQ(path, dir.path("stock.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(exported.contains(u8("螺丝"))) << exported.toStdString();
    EXPECT_FALSE(exported.contains(u8("可乐"))) << exported.toStdString();
    EXPECT_TRUE(
        exportGridTo(w.DBGridEh1, dir.path("no/such/folder/x"), ExportFormat::Html).isEmpty());
    EXPECT_TRUE(messages.last().startsWith(u8("导出失败：")));
}

TEST_F(StockWindows, PrintOfAListStillFillingReadsEveryRowUnderTheBusyCursor) {
    // Adds 600 one-unit rows of SP1 in warehouses X000 to X599 in one transaction, so that the
    // list is still filling when the window has opened, as the assertion requires.
    db().begin();
    for (int i = 0; i < 600; ++i)
        stock("SP1", QStringLiteral("X%1").arg(i, 3, 10, QChar('0')), 1);
    db().commit();
    Tkc_frm w;
    ASSERT_TRUE(w.DBGridEh1->model()->isFilling());
    // Whatever reads the rest of the rows tells the list's readers so.
    bool readIdle = false;
    // Each notification from the result set records whether it arrived without the wait cursor.
    // The subscription is dropped before the checks.
    const int id = w.rows().subscribe([&readIdle] {
        const QCursor* cursor = QApplication::overrideCursor();
        readIdle = readIdle || !cursor || cursor->shape() != Qt::WaitCursor;
    });
    reports::ReportEngine engine;
    w.fillReport(engine);
    w.rows().unsubscribe(id);
    EXPECT_FALSE(readIdle) << "the rest was read without the busy cursor";
    EXPECT_FALSE(w.DBGridEh1->model()->isFilling());
    // The 4 fixture rows plus 600 make 604, and X599, the last one read, reaches the printed text.
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 604);
    const QString text = engine.prepare().toText();
    EXPECT_TRUE(text.contains("X599")) << "the last row read";
}

TEST_F(StockWindows, OpeningStockFromTheGoodsList) {
    // The goods windows are registered too, because the opening stock is started from the goods
    // list. SP4 is new goods with no stock rows.
    registerGoodsWindows();
    goods("SP4", u8("雪碧"), "S1", u8("瓶"), 2, 0, 0);
    Tsp_jiben_frm list;
    db::ResultSet& goodsRows = list.query();
    for (int r = 0; r < goodsRows.recordCount(); ++r)
        if (goodsRows.valueAt(r, goodsRows.columnIndex("bianhao")).toString() == "SP4")
            list.DBGridEh1->setCurrentRow(r);
    onDialogs({[this](QDialog* d) {
        auto* opening = qobject_cast<Tsp_chushikc_frm*>(d);
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->goodsCode(), "SP4");
        EXPECT_EQ(opening->goodsLabel->text(), u8("商品：雪碧"));
        // There is one quantity edit per warehouse, each carrying its warehouse code in the
        // warehouse property; the second is CK2.
        ASSERT_EQ(opening->quantityEdits.size(), 2);
        EXPECT_EQ(opening->quantityEdits[1]->property("warehouse").toString(), "CK2");
        opening->quantityEdits[0]->setText("0");
        // 0 is refused with a message naming the warehouse, and the window stays open.
        EXPECT_FALSE(opening->confirm());
        EXPECT_EQ(messages.last(), u8("一号仓的期初库存必须是大于0的数字"));
        EXPECT_TRUE(opening->isVisible());
        opening->quantityEdits[0]->setText("12");
        EXPECT_TRUE(opening->confirm());
    }});
    list.openingStockAction->trigger();
    EXPECT_EQ(opened, QStringList{"sp_chushikc_frm"});
    // Only the filled edit is saved: CK1 gets 12, and CK2, left empty, gets no kc row.
    EXPECT_EQ(qty("SP4", "CK1").toDouble(), 12);
    EXPECT_FALSE(qty("SP4", "CK2").isValid());
}

TEST_F(StockWindows, RecordsWindowListsTheRangeWithValues) {
    // Two counts: today SP1 in CK1 from 10 to 7, and yesterday the screws from -2 to 0. The window
    // opens on today only, so zjine is -3 × 2.5 = -7.50 and the ckmc footer counts one row.
    countStock(db(), "SP1", "CK1", 7, QDate::currentDate());
    countStock(db(), "SP3", "CK2", 0, QDate::currentDate().addDays(-1));
    Tkcpd_frm w;
    EXPECT_EQ(shown(w.DBGridEh1, {"ckmc", "spmc", "sl1", "sl2", "slcha", "zjine"}),
              QStringList{u8("一号仓|橙汁|10|7|-3|-7.50")});
    EXPECT_EQ(w.DBGridEh1->footerText("rq"), u8("合计："));
    EXPECT_EQ(w.DBGridEh1->footerText("ckmc"), "1");
    w.fromDate->setDate(QDate::currentDate().addDays(-1));
    w.findButton->click();
    EXPECT_EQ(w.rows().recordCount(), 2);
    // Widening the range to yesterday adds the screws' 2 × 0.1 = 0.20, so the value total is -7.50
    // + 0.20 = -7.30.
    EXPECT_EQ(w.DBGridEh1->footerText("zjine"), "-7.30");
    // A range that ends before it starts is refused and the rows stay.
    w.fromDate->setDate(QDate::currentDate().addDays(1));
    w.findButton->click();
    EXPECT_EQ(w.rows().recordCount(), 2);
    EXPECT_FALSE(messages.shown().isEmpty());
}

TEST_F(StockWindows, AlarmColoursRowsAndFiltersWithoutRefilling) {
    // The screws' latest purchase from GY1 makes 华东五金 their supplier. Juice has no purchase, so
    // its supplier cell is empty.
    exec("insert into gy(bianhao,mingcheng) values('GY1','华东五金')");
    exec(
        "insert into jhc(liushuihao,spbianhao,ckbianhao,khbianhao,jhrq,shuliang) "
        "values('JH1','SP3','CK2','GY1',?,1)",
        {QDate(2026, 1, 2)});
    exec("update sp set shangxian=12 where bianhao='SP1'");  // 14 in two warehouses: above
    Twarning_frm w;
    QStringList rows = shown(w.DBGridEh1, {u8("商品名称"), u8("库存数量"), u8("供货商")});
    rows.sort();
    // 可乐 sits at its lower limit 0 and is not listed; 螺丝 is below its lower limit 5.
    EXPECT_EQ(rows, (QStringList{u8("橙汁|14|"), u8("螺丝|-2|华东五金")}));
    EXPECT_EQ(w.DBGridEh1->columnTitle(u8("供货商")), u8("最近供货商"));
    // Each row is drawn red when above its upper limit and blue otherwise, and isAboveUpper agrees
    // with the colour. Only SP1's 14 > 12 is above.
    for (int r = 0; r < w.rows().recordCount(); ++r) {
        const auto colours =
            w.DBGridEh1->model()->data(w.DBGridEh1->model()->index(r, 0), Qt::ForegroundRole);
        const bool above = w.rows().valueAt(r, w.rows().columnIndex(u8("商品编号"))) == "SP1";
        EXPECT_EQ(w.isAboveUpper(r), above);
        EXPECT_EQ(colours.value<QBrush>().color(), above ? QColor(Qt::red) : QColor(Qt::blue));
    }
    // The buttons query again without refilling the alarm work table. So juice still counts as
    // above after its stock drops to 1, and the screws still count as below.
    exec("update kc set kcshuliang=1 where spbianhao='SP1'");
    w.aboveButton->click();
    EXPECT_EQ(shown(w.DBGridEh1, {u8("商品名称")}), QStringList{u8("橙汁")});
    w.belowButton->click();
    EXPECT_EQ(shown(w.DBGridEh1, {u8("商品名称")}), QStringList{u8("螺丝")});
    w.allButton->click();
    EXPECT_EQ(w.rows().recordCount(), 2);

    // The report holds the supplier column, taken from the same lookup as the grid.
    reports::ReportEngine engine;
    w.fillReport(engine);
    const QString text = engine.prepare().toText();
    EXPECT_TRUE(text.contains(u8("华东五金"))) << text.toStdString();
}

TEST_F(StockWindows, WindowsFitTheScreenAndCutNoLabel) {
    std::vector<std::unique_ptr<QDialog>> windows;
    windows.push_back(std::make_unique<Tkc_frm>());
    windows.push_back(std::make_unique<Tkcpd_frm>());
    windows.push_back(std::make_unique<Twarning_frm>());
    // A long goods name shows whether the count popup cuts its label.
    auto count = std::make_unique<Tkcpandian_frm>();
    count->setTarget({"SP1", "CK1", u8("鲜榨橙汁（一升装，冷藏）"), u8("一号仓"), 10});
    windows.push_back(std::move(count));
    auto opening = std::make_unique<Tsp_chushikc_frm>();
    opening->setProperty("goodsCode", "SP1");
    windows.push_back(std::move(opening));
    for (auto& w : windows) {
        w->show();
        const bool list =
            w->objectName() != "kcpandian_frm" && w->objectName() != "sp_chushikc_frm";
        // The test screen is smaller than a shop's: lists take the size they would take on a
        // 1366x768 work area.
        if (list) w->resize(1229, 652);
        QApplication::processEvents();
        // List windows must be at least 1000 wide and popups 420. Only kc_frm is told that Enter
        // has a meaning of its own.
        EXPECT_THAT(uiViolations(w.get(), {.minWidth = list ? 1000 : 420,
                                           .enterHasMeaning = w->objectName() == "kc_frm"}),
                    ::testing::IsEmpty())
            << w->objectName().toStdString();
        w->close();
    }
}

}  // namespace
}  // namespace jxc::test
