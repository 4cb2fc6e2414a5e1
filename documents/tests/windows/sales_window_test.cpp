// The sales window's wiring on the document frame: defaults, barcode rules, sales mode, parked
// lines, checks, a save that lands and the reset after it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/util/inifile.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
#include "documents/form2.h"
#include "documents/parkedsales.h"
#include "documents/prompt.h"
#include "documents/qudan_frm.h"
#include "documents/sales_data.h"
#include "documents/tests/windows/sales_fixture.h"
#include "documents/xs_xs_frm.h"
#include "masterdata/pickers.h"
#include "reports/reportengine.h"

namespace jxc::test {
namespace {

using documents::ParkedSales;
using documents::Txs_xs_frm;

// The seeded shop plus window helpers; the staff code YWY1 makes 张三 the default salesman, and the
// print and prompt options are set so a plain save shows only 添加成功, while tests that want the
// print question or the prompt write 0 instead.
class SalesWindowTest : public SalesShopFixture {
protected:
    void SetUp() override {
        SalesShopFixture::SetUp();
        m.userStaffCode = "YWY1";
        m.settings().writeString("printshow", "xs_xs_pas", "2");
        m.settings().writeString("xs_ts_pas", "ts", "2");
    }

    // The window is shown because tests check visibility, parking closes it and the picker must
    // appear over it; it is destroyed when the pointer leaves scope.
    std::unique_ptr<Txs_xs_frm> openWindow() {
        auto w = std::make_unique<Txs_xs_frm>();
        w->show();
        return w;
    }
    // Types the barcode and emits returnPressed, the same path as a scanner that ends with Enter.
    static void scan(Txs_xs_frm& w, const QString& barcode) {
        w.tiaoxingma->setText(barcode);
        emit w.tiaoxingma->returnPressed();
    }
    // Fills the customer field with name and code, then calls pickedInto for it, so the window
    // reacts as after a pick: price level, member panel and the lines' customer.
    static void chooseCustomer(Txs_xs_frm& w, const QString& name, const QString& code) {
        handOver(w.ghshang, name, code);
        w.pickedInto("ghshang", code);
    }
    // Sends a synthetic double-click at (2, 2) straight to the widget, without the window system.
    static void doubleClick(QWidget* widget) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    // The values of one line field as text, one per row in row order, read by index from the
    // window's line set.
    static QStringList column(Txs_xs_frm& w, const QString& name) {
        QStringList values;
        db::ResultSet& lines = w.lines();
        const int c = lines.columnIndex(name);
        for (int r = 0; r < lines.recordCount(); ++r)
            values << lines.valueAt(r, c).toString();
        return values;
    }
    // Menu entry texts without separators, so tests can look for labels with contains().
    static QStringList menuTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    }

    // Records every message and caption the window shows and hands out the answers queued with
    // answer(); tests expect verify() to be empty at the end.
    CaptionRecorder messages;
};

TEST_F(SalesWindowTest, OpensWithTheSalesCaptionsColumnsAndDefaults) {
    auto w = openWindow();
    EXPECT_EQ(w->objectName(), "xs_xs_frm");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("销售单"));
    EXPECT_EQ(w->bannerLabel->text(), QStringLiteral("-----销售单-----"));
    EXPECT_EQ(w->ghshangLabel->text(), QStringLiteral("客户："));
    EXPECT_EQ(w->yfjineLabel->text(), QStringLiteral("应收金额："));
    EXPECT_EQ(w->sfjineLabel->text(), QStringLiteral("实付金额："));
    EXPECT_EQ(w->RzCheckBox1->text(), QStringLiteral("差额为优惠"));
    EXPECT_EQ(w->statusPane->text(), QStringLiteral("其它费用为公司支出的其它费用"));
    EXPECT_EQ(w->salesModePane->text(), QStringLiteral("零售"));
    EXPECT_EQ(w->parkButton->text(), QStringLiteral("临时保存"));
    EXPECT_EQ(w->draftButton->text(), QStringLiteral("打印草稿"));
    EXPECT_TRUE(w->printOptionsLink->isVisibleTo(w.get()));
    EXPECT_TRUE(w->promptOptionsLink->isVisibleTo(w.get()));
    EXPECT_EQ(w->ck->text(), QStringLiteral("一号仓"));
    EXPECT_EQ(w->ywy->text(), QStringLiteral("张三"));
    EXPECT_TRUE(w->ghshang->text().isEmpty()) << "a sale starts without a customer";
    // The document number is made when the window opens and starts with XS.
    EXPECT_TRUE(w->bianhao->text().startsWith("XS"));
    EXPECT_NE(w->counterpartPicker(), nullptr);

    EXPECT_EQ(w->DBGridEh1->columnTitle("sfpf"), QStringLiteral("销售方式"));
    EXPECT_EQ(w->DBGridEh1->columnTitle("xjjf"), QStringLiteral("客户积分"));
    EXPECT_EQ(w->DBGridEh1->columnTitle("xh"), QStringLiteral("计算规格"));
    EXPECT_EQ(w->DBGridEh1->columnTitle("zdyms"), QStringLiteral("描述"));
    EXPECT_TRUE(w->DBGridEh1->isColumnVisible("xjjf"));
    QStringList fields;
    for (const GridColumnDef& c : w->lineColumns())
        fields << c.field;
    // Only the tail of the column list from xjjine on is checked, so columns before it may change
    // without failing this test.
    EXPECT_EQ(fields.mid(fields.indexOf("xjjine")),
              QStringList({"xjjine", "sfpf", "xjjf", "xh", "zdyms", "dwxs", "dwjia"}))
        << "the sales columns follow the amount in their order, a further unit's last";
    const QStringList menu = menuTexts(w->gridMenu);
    EXPECT_TRUE(menu.contains(QStringLiteral("单据类型")));
    EXPECT_TRUE(menu.contains(QStringLiteral("修改备注")));
}

TEST_F(SalesWindowTest, ChoosingACustomerShowsTheMembership) {
    // Two levels, 银卡 for 0 to 100 points and 金卡 from 100 with upper bound -1; KH2 gets card VIP008
    // and 150 points, while KH1's card field holds 否.
    db().exec("delete from djjf");
    db().exec("insert into djjf(hydj,jfxx,jfsx) values('银卡',0,100)");
    db().exec("insert into djjf(hydj,jfxx,jfsx) values('金卡',100,-1)");
    db().exec("update khinfo set zbianhao='VIP008', jifen=150 where bianhao='KH2'");
    db().exec("update khinfo set zbianhao='否', jifen=500 where bianhao='KH1'");
    auto w = openWindow();
    struct Case {
        const char* name;
        const char* code;
        const char* card;
        const char* caption;
        const char* points;
        const char* level;
    };
    const Case cases[] = {
        {"王五", "KH2", "VIP008", "会员积分：", "150", "金卡"},  // a member above every bound
        {"李四", "KH1", "", "不是会员", "", ""},                 // "否" is no card
    };
    // Each pick refreshes card, caption, points and level together, and the panel stays visible
    // for members and non-members alike.
    for (const Case& c : cases) {
        chooseCustomer(*w, QString::fromUtf8(c.name), c.code);
        EXPECT_EQ(w->memberCard->text(), QString::fromUtf8(c.card)) << c.code;
        EXPECT_EQ(w->memberPointsCaption->text(), QString::fromUtf8(c.caption)) << c.code;
        EXPECT_EQ(w->memberPoints->text(), QString::fromUtf8(c.points)) << c.code;
        EXPECT_EQ(w->memberLevelLabel->text(), QString::fromUtf8(c.level)) << c.code;
        EXPECT_TRUE(w->memberPanel->isVisible());
    }
    // A sale adds points: the panel shows the balance after the save.
    chooseCustomer(*w, QStringLiteral("王五"), "KH2");
    // One SP1 at 2 points, paid in full so nothing is owed; after the save the panel shows 150 + 2
    // = 152.
    scan(*w, "111");
    w->sfjine->setText(w->yfjine->text());
    ASSERT_TRUE(w->save()) << messages.shown().join("|").toStdString();
    EXPECT_EQ(w->memberPoints->text(), "152");
}

TEST_F(SalesWindowTest, NumbersShowPlainAndMoneyWithTwoDecimalsInGridFooterAndFields) {
    // SP1's retail price becomes 48.5; three scans of its barcode add to one line, so the quantity
    // is 3 and the amount 3 × 48.5 = 145.50, with 3 × 2 = 6 points.
    db().exec("update sp set lsjia=48.5 where bianhao='SP1'");
    auto w = openWindow();
    for (int i = 0; i < 3; ++i)
        scan(*w, "111");
    // Cells are read as the grid model formats them, not as the stored doubles.
    GridModel* model = w->DBGridEh1->model();
    const auto cell = [&](const char* field) {
        return model->text(0, w->DBGridEh1->columnOf(QString::fromLatin1(field)));
    };
    EXPECT_EQ(cell("shuliang"), "3");
    EXPECT_EQ(cell("danjia"), "48.50");
    EXPECT_EQ(cell("xjjine"), "145.50");
    EXPECT_EQ(cell("xjjf"), "6") << "points are a number, not money";
    EXPECT_EQ(w->DBGridEh1->footerText("shuliang"), "3");
    EXPECT_EQ(w->DBGridEh1->footerText("xjjf"), "6");
    // The same figure in the footer and in the amount field.
    EXPECT_EQ(w->DBGridEh1->footerText("xjjine"), "145.50");
    EXPECT_EQ(w->yfjine->text(), "145.50");
}

// The stored mode and the column title are read when the window opens, and a new line takes the
// stored mode.
TEST_F(SalesWindowTest, StoredModeAndColumnTitleComeFromTheSettings) {
    m.settings().writeString("xs", "xs", QStringLiteral("批发"));
    m.settings().writeString("xs", "name", QStringLiteral("方式"));
    auto w = openWindow();
    EXPECT_EQ(w->salesModePane->text(), QStringLiteral("批发"));
    EXPECT_EQ(w->DBGridEh1->columnTitle("sfpf"), QStringLiteral("方式"));
    scan(*w, "111");
    EXPECT_EQ(column(*w, "sfpf"), QStringList{QStringLiteral("批发")});
}

TEST_F(SalesWindowTest, PointsColumnIsHiddenUnlessPointsComeFromTheGoods) {
    m.settings().writeString("xtbl", "khjf", "ze");
    auto w = openWindow();
    EXPECT_FALSE(w->DBGridEh1->isColumnVisible("xjjf"));
    m.settings().writeString("xtbl", "khjf", "sp");
    // A WindowActivate event is sent directly, so the rule is reread without focusing a real
    // window.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w.get(), &activate);
    EXPECT_TRUE(w->DBGridEh1->isColumnVisible("xjjf")) << "the rule is read on every activation";
}

TEST_F(SalesWindowTest, BarcodeFindsOnlyStockedGoodsAndPricesByTheCustomersClass) {
    auto w = openWindow();
    // SP3 has the barcode 333 but its only stock row is in CK2, so the default warehouse CK1
    // refuses it with the warehouse's name.
    scan(*w, "333");
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("仓库一号仓里暂无此商品")})
        << "the goods exist, but were never in this warehouse";
    EXPECT_EQ(w->lines().recordCount(), 0);
    EXPECT_EQ(w->tiaoxingma->text(), "333") << "the field keeps what did not match";

    // Two scans of SP1 merge into one line of 2 at the retail price 10, total 20; avgprice 8 and
    // tcds 0.5 come from SP1's avgPrice and ygtc, and the field clears after a match.
    scan(*w, "111");
    scan(*w, "111");
    ASSERT_EQ(w->lines().recordCount(), 1);
    EXPECT_EQ(column(*w, "shuliang"), QStringList{"2"});
    EXPECT_EQ(column(*w, "danjia").first().toDouble(), 10) << "retail price lsjia";
    EXPECT_EQ(column(*w, "xjjine").first().toDouble(), 20);
    EXPECT_EQ(column(*w, "avgprice").first().toDouble(), 8);
    EXPECT_EQ(column(*w, "tcds").first().toDouble(), 0.5);
    EXPECT_EQ(column(*w, "sfpf"), QStringList{QStringLiteral("零售")});
    EXPECT_EQ(w->yfjine->text(), "20.00");
    EXPECT_TRUE(w->tiaoxingma->text().isEmpty());

    // KH2's zhengjianlx is 一类批发客户, so a line added after picking it takes pfjia, 4.5 for SP2, and
    // carries KH2.
    chooseCustomer(*w, QStringLiteral("王五"), "KH2");
    scan(*w, "222");
    EXPECT_EQ(column(*w, "danjia").last().toDouble(), 4.5) << "first wholesale price pfjia";
    EXPECT_EQ(column(*w, "khbianhao").last(), "KH2");
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(SalesWindowTest, ShortStockOnANewLineAsksAndNoAddsNothing) {
    // SP2's stock in CK1 is set to 0, so its first scan asks with the caption 库存数量：0.
    db().exec("update kc set kcshuliang=0 where spbianhao='SP2'");
    auto w = openWindow();
    // No adds nothing; Yes on the next scan adds the line, and a third scan only raises that
    // line's quantity without asking.
    messages.answer("No");
    scan(*w, "222");
    EXPECT_EQ(w->lines().recordCount(), 0);
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("库存数量不足是否继续添加?")});
    EXPECT_EQ(messages.captions, QStringList{QStringLiteral("库存数量：0")});
    messages.answer("Yes");
    scan(*w, "222");
    EXPECT_EQ(w->lines().recordCount(), 1);
    scan(*w, "222");
    EXPECT_EQ(column(*w, "shuliang"), QStringList{"2"})
        << "another unit on an entered line is not asked about";
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(SalesWindowTest, ModePaneAndForm2SwitchEveryLine) {
    auto w = openWindow();
    scan(*w, "111");
    scan(*w, "222");
    // A double-click on the pane flips 零售 to 批发 on every line of this document but leaves the
    // stored default as it was.
    doubleClick(w->salesModePane);
    EXPECT_EQ(w->salesModePane->text(), QStringLiteral("批发"));
    EXPECT_EQ(column(*w, "sfpf"), (QStringList{QStringLiteral("批发"), QStringLiteral("批发")}));
    EXPECT_EQ(m.settings().readString("xs", "xs"), QStringLiteral("零售"))
        << "the pane changes this document, not the default";

    // TForm2 reads the stored default 零售; confirming writes the choice to the file, and the open
    // window's pane and lines follow it.
    documents::TForm2 form;
    EXPECT_EQ(form.RadioGroup1->title(), QStringLiteral("当前的默认状态是零售"));
    EXPECT_TRUE(form.retailButton->isChecked());
    // Confirming the already-checked 零售 still writes it and switches the window back from the
    // pane's 批发.
    form.retailButton->setChecked(true);
    form.confirm();
    EXPECT_EQ(w->salesModePane->text(), QStringLiteral("零售")) << "the open window follows";
    EXPECT_EQ(column(*w, "sfpf"), (QStringList{QStringLiteral("零售"), QStringLiteral("零售")}));
    EXPECT_EQ(IniFile(m.settings().path()).readString("xs", "xs"), QStringLiteral("零售"));

    // A second form stores 批发, and the open window follows again.
    documents::TForm2 again;
    again.wholesaleButton->setChecked(true);
    again.confirm();
    EXPECT_EQ(IniFile(m.settings().path()).readString("xs", "xs"), QStringLiteral("批发"));
    EXPECT_EQ(w->salesModePane->text(), QStringLiteral("批发"));
}

TEST_F(SalesWindowTest, ChecksStopTheSaveInTheirOrder) {
    auto w = openWindow();
    // Warehouse, staff and account are emptied, and a sale starts without a customer; each click
    // stops at the first unmet check, and filling that field lets the next click reach the next
    // one, five messages in order and nothing saved.
    clearHandOver(w->ck);
    clearHandOver(w->ywy);
    clearHandOver(w->gscc);
    const QStringList expected{QStringLiteral("请选择仓库名称"), QStringLiteral("请选择客户的名称"),
                               QStringLiteral("请选择业务员名称"), QStringLiteral("请选择支出账号"),
                               QStringLiteral("账单号不能为空")};
    w->RzBitBtn1->click();
    w->setWarehouse(QStringLiteral("一号仓"), "CK1");
    w->RzBitBtn1->click();
    chooseCustomer(*w, QStringLiteral("李四"), "KH1");
    w->RzBitBtn1->click();
    handOver(w->ywy, QStringLiteral("张三"), "YWY1");
    w->RzBitBtn1->click();
    handOver(w->gscc, QStringLiteral("现金001"), "ZH1");
    w->RzBitBtn1->click();
    EXPECT_EQ(messages.shown(), expected);
    EXPECT_EQ(count("select count(*) from yewuzhu"), 0);
}

TEST_F(SalesWindowTest, TextTypedIntoTheOpenPickerIsNotSavedUnderTheLastCustomersCode) {
    auto w = openWindow();
    chooseCustomer(*w, QStringLiteral("李四"), "KH1");
    scan(*w, "111");
    w->sfjine->setText("10");
    w->recomputeOwed();
    // Typing 王 opens the customer picker without picking anything; the save must still use KH1,
    // put 李四 back into the field and name 李四 in the account movement.
    w->ghshang->setText(QStringLiteral("王"));
    emit w->ghshang->textEdited(QStringLiteral("王"));
    ASSERT_TRUE(w->counterpartPicker()->isVisible());
    w->RzBitBtn1->click();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("添加成功")});
    EXPECT_EQ(w->ghshang->text(), QStringLiteral("李四"));
    EXPECT_EQ(text("select khmc from gsccmx"), QStringLiteral("李四"))
        << "the movement names the customer the document was saved for";
}

TEST_F(SalesWindowTest, ParkedLinesOpenTheNextWindowWithTheirWarehouseAndCustomer) {
    {
        auto w = openWindow();
        // Warehouse CK2 and customer KH2 come first, so SP3, stocked only in CK2, can be scanned
        // twice.
        w->setWarehouse(QStringLiteral("二号仓"), "CK2");
        chooseCustomer(*w, QStringLiteral("王五"), "KH2");
        scan(*w, "333");
        scan(*w, "333");
        w->parkButton->click();
        EXPECT_FALSE(w->isVisible()) << "parking closes the window";
    }
    EXPECT_EQ(count("select count(*) from yewuc"), 0) << "a parked sale is no sale";
    EXPECT_EQ(count("select count(*) from gdxs"), 1) << "kept in the database";

    // Opening a window takes the parked sale back: warehouse, customer and lines come from its
    // rows, and KH2's class sets price level 1.
    auto next = openWindow();
    EXPECT_EQ(next->ck->text(), QStringLiteral("二号仓"));
    EXPECT_EQ(next->warehouseCode(), "CK2");
    EXPECT_EQ(next->ghshang->text(), QStringLiteral("王五"));
    EXPECT_EQ(next->counterpartCode(), "KH2");
    EXPECT_EQ(next->priceLevel(), 1);
    EXPECT_EQ(column(*next, "spbianhao"), QStringList{"SP3"});
    EXPECT_EQ(column(*next, "shuliang"), QStringList{"2"});
    EXPECT_EQ(next->yfjine->text(), "3.00") << "two units at the wholesale price 1.5";
    EXPECT_EQ(count("select count(*) from gdxs"), 0) << "taken out by the window";

    // Cancel on the taken-back sale does not park it again, so gdxs stays empty.
    next->RzBitBtn2->click();
    EXPECT_EQ(count("select count(*) from gdxs"), 0) << "\"取消\" drops the sale it took";

    // Parked under the same default workstation the window reads, so the next window opens with
    // this one line.
    ParkedSales(m.db()).park({{{"spbianhao", "SP1"}, {"ckbianhao", "CK1"}}}, {}, {});
    {
        auto emptied = openWindow();
        ASSERT_EQ(emptied->lines().recordCount(), 1);
        // With its only line deleted the sale is empty, and park does not keep an empty sale, so
        // the next window opens empty with the default warehouse.
        emptied->deleteLine();
        emptied->parkButton->click();
    }
    EXPECT_EQ(count("select count(*) from gdxs"), 0) << "deleted lines are not parked again";
    auto empty = openWindow();
    EXPECT_EQ(empty->lines().recordCount(), 0);
    EXPECT_EQ(empty->ck->text(), QStringLiteral("一号仓"));
}

// Several sales parked at once: "取单" parks the window's own sale first (when the clerk
// agrees) and takes the chosen one back by keys; the list offers this workstation's only.
TEST_F(SalesWindowTest, SeveralParkedSalesAreTakenBackByKeys) {
    // Two sales for this workstation, the KH2 one first and the 散客 SP2 one last, plus one for
    // OTHER that must never be listed here.
    ParkedSales(m.db()).park({{{"spbianhao", "SP1"},
                               {"ckbianhao", "CK1"},
                               {"khbianhao", "KH2"},
                               {"danjia", 10.0},
                               {"shuliang", 4.0},
                               {"xjjine", 40.0}}},
                             QStringLiteral("王五"), {});
    ParkedSales(m.db()).park({{{"spbianhao", "SP2"},
                               {"ckbianhao", "CK1"},
                               {"danjia", 2.0},
                               {"shuliang", 1.0},
                               {"xjjine", 2.0}}},
                             {}, {});
    ParkedSales(m.db(), "OTHER").park({{{"spbianhao", "SP3"}}}, {}, {});
    auto w = openWindow();
    EXPECT_EQ(column(*w, "spbianhao"), QStringList{"SP2"}) << "opens with the one parked last";

    QStringList listed;
    // The hook runs when the list dialog is created; the zero-delay timer defers the keys until
    // the dialog's own event loop runs, since the click would otherwise block them.
    WindowOpener::instance().onCreated = [&listed](QDialog* d) {
        QTimer::singleShot(0, d, [d, &listed] {
            auto* list = qobject_cast<documents::Tqudan_frm*>(d);
            ASSERT_NE(list, nullptr);
            QApplication::setActiveWindow(list);
            for (int r = 0; r < list->rowCount(); ++r)
                listed << list->DBGridEh1->model()->index(r, 0).data().toString();
            // The grid view must already hold focus so Down and Return reach it without a click;
            // Down moves from the first row, the just-parked 散客 sale, to 王五.
            EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(list->DBGridEh1->view()));
            QTest::keyClick(list->DBGridEh1->view(), Qt::Key_Down);
            QTest::keyClick(list->DBGridEh1->view(), Qt::Key_Return);
            // Rejects the dialog if the keys left it open, so a failure cannot hang the test.
            if (list->isVisible()) list->reject();
        });
    };
    // Yes parks the window's SP2 sale before the list opens, making it the newest and so listed
    // first.
    messages.answer("Yes");  // "先把当前的销售单临时保存吗？"
    w->takeButton->click();
    // The hook is cleared so later dialogs in this process are not driven by it.
    WindowOpener::instance().onCreated = {};
    ASSERT_EQ(listed.size(), 2) << "this workstation's: the window's own sale, just parked, first";
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("散客 ")));
    EXPECT_EQ(listed[1], QStringLiteral("王五"));
    EXPECT_EQ(column(*w, "spbianhao"), QStringList{"SP1"}) << "Down, Enter: 王五's sale";
    EXPECT_EQ(w->counterpartCode(), "KH2");
    EXPECT_EQ(w->yfjine->text(), "40.00");
    EXPECT_EQ(count("select count(*) from gdxs"), 2) << "the 散客 sale and the other workstation's";
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(SalesWindowTest, ASaveLandsResetsTheWindowAndEmptiesTheParkedLines) {
    // One parked SP1 line, 3 × 10 = 30, for KH1; the window opens with it, and a scan of SP2 at 5
    // brings the due to 35.
    ParkedSales(m.db()).park({{{"spbianhao", "SP1"},
                               {"ckbianhao", "CK1"},
                               {"khbianhao", "KH1"},
                               {"danjia", 10},
                               {"zhekou", 1},
                               {"shuliang", 3},
                               {"xjjine", 30},
                               {"sfpf", QStringLiteral("零售")},
                               {"xh", ""},
                               {"xhsl", 1}}},
                             {}, {});
    auto w = openWindow();
    ASSERT_EQ(w->lines().recordCount(), 1);
    scan(*w, "222");
    EXPECT_EQ(w->yfjine->text(), "35.00");
    // Paying 20 of 35 leaves 15 owed; recomputeOwed updates the owed figure as typing would.
    w->sfjine->setText("20");
    w->recomputeOwed();
    const QString saved = w->bianhao->text();
    w->RzBitBtn1->click();
    ASSERT_EQ(messages.shown(), QStringList{QStringLiteral("添加成功")});

    // After the save: 15 owed as djzhuangtai and as KH1's debt, stock SP1 10 − 3 = 7 and SP2 20 −
    // 1 = 19, points 3 × 2 + 1 × 1 = 7, and the account 1000 + 20 = 1020.
    EXPECT_EQ(text("select khbianhao from yewuzhu where liushuihao=" + db::quoted(saved)), "KH1");
    EXPECT_EQ(text("select sfpf from yewuzhu where liushuihao=" + db::quoted(saved)),
              QStringLiteral("零售"));
    EXPECT_EQ(number("select djzhuangtai from yewuzhu"), 15);
    EXPECT_EQ(count("select count(*) from yewuc where liushuihao=" + db::quoted(saved)), 2);
    EXPECT_EQ(number("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"), 7);
    EXPECT_EQ(number("select kcshuliang from kc where spbianhao='SP2' and ckbianhao='CK1'"), 19);
    EXPECT_EQ(number("select qiankuanje from khinfo where bianhao='KH1'"), 15);
    EXPECT_EQ(number("select jifen from khinfo where bianhao='KH1'"), 3 * 2 + 1 * 1);
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH1'"), 1020);
    EXPECT_EQ(w->statusPane->text(), QStringLiteral("账号现金001加上了20.00"));

    // The parked table is emptied, and the window resets to a new number and blank amounts while
    // keeping warehouse and customer.
    EXPECT_EQ(count("select count(*) from gdxs"), 0);
    EXPECT_EQ(w->lines().recordCount(), 0);
    EXPECT_NE(w->bianhao->text(), saved);
    EXPECT_TRUE(w->yfjine->text().isEmpty());
    EXPECT_TRUE(w->sfjine->text().isEmpty());
    EXPECT_EQ(w->zk->text(), "1");
    EXPECT_EQ(w->qita->text(), "0.00");
    EXPECT_EQ(w->ck->text(), QStringLiteral("一号仓")) << "warehouse and customer stay";
    EXPECT_EQ(w->ghshang->text(), QStringLiteral("李四"));
}

TEST_F(SalesWindowTest, SavingAsksToPrintByTheOptionAndTheDraftWritesNothing) {
    // Print option 0 makes a save ask 是否打印单据, while the draft button opens a modal preview
    // instead.
    m.settings().writeString("printshow", "xs_xs_pas", "0");
    auto w = openWindow();
    chooseCustomer(*w, QStringLiteral("李四"), "KH1");
    scan(*w, "111");
    w->sfjine->setText("10");
    w->recomputeOwed();

    // The preview is modal: close it as soon as it shows.
    int previews = 0;
    // Each call queues one zero-delay check that closes whatever modal widget is active and counts
    // it; it must be queued before the click, since the modal preview blocks the click until
    // closed.
    const auto closePreview = [&previews] {
        QTimer::singleShot(0, [&previews] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++previews;
                modal->close();
            }
        });
    };
    closePreview();
    w->draftButton->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(count("select count(*) from yewuzhu"), 0);
    EXPECT_EQ(w->lines().recordCount(), 1) << "the draft keeps the document";

    // No to the print question: the save has already landed as one header row.
    messages.answer("No");
    w->RzBitBtn1->click();
    EXPECT_EQ(messages.shown(),
              (QStringList{QStringLiteral("添加成功"), QStringLiteral("是否打印单据")}));
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
    EXPECT_EQ(messages.verify(), "");
}

// A cash sale of 5.00 with 10 tendered: the 5.00 over is change unless the clerk says it is a
// prepayment. Only the prepayment reaches the customer's balance and the account.
TEST_F(SalesWindowTest, MoneyTenderedBeyondTheDueIsChangeUnlessTheClerkSaysPrepayment) {
    struct Case {
        const char* answer;
        double prepaid;
        double account;
    };
    // Due 5 with 10 tendered: No books only 5 to the account, 1005, and no prepayment; Yes books
    // all 10, 1010, with 5 as prepayment.
    const Case cases[] = {{"No", 0, 1005}, {"Yes", 5, 1010}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Balances are reset each round because both rounds use the same customer and account.
        db().exec("update khinfo set yucunje=0 where bianhao='KH1'");
        db().exec("update gscc set jine=1000 where bianhao='ZH1'");
        auto w = openWindow();
        chooseCustomer(*w, QStringLiteral("李四"), "KH1");
        scan(*w, "222");
        ASSERT_EQ(w->yfjine->text(), "5.00");
        w->sfjine->setText("10");
        w->recomputeOwed();
        messages.clear();
        messages.answer(c.answer);
        w->RzBitBtn1->click();
        EXPECT_EQ(messages.shown(), (QStringList{QStringLiteral("多收 5.00 元，记入客户预存款吗？"),
                                                 QStringLiteral("添加成功")}));
        EXPECT_EQ(number("select yucunje from khinfo where bianhao='KH1'"), c.prepaid);
        EXPECT_EQ(number("select jine from gscc where bianhao='ZH1'"), c.account);
        // The saved rows are deleted and the document closed so the next round starts from empty
        // tables.
        db().exec("delete from yewuc");
        db().exec("delete from yewuzhu");
        w->closeDocument();
    }
    EXPECT_EQ(messages.verify(), "");
}

// The prompt shows the change as the amount tendered is typed.
TEST_F(SalesWindowTest, ThePromptShowsTheChangeAsTheAmountIsTyped) {
    using documents::changeFor;
    using documents::PromptKind;
    using documents::PromptValues;
    using documents::Tjinhuo_ts_frm;
    // Due 8.25 fully paid shows 0.00 change; typing 10 shows 10 − 8.25 = 1.75 at once, and
    // changeFor gives 0 when less than the due is tendered.
    Tjinhuo_ts_frm prompt(PromptKind::Sales);
    PromptValues v;
    v.total = 8.25;
    v.discount = "1";
    v.due = "8.25";
    v.paid = "8.25";
    v.owed = "0.00";
    prompt.showPrompt(v);
    prompt.show();
    EXPECT_EQ(prompt.zhaoling->text(), "0.00");
    prompt.sfjine->clear();
    QTest::keyClicks(prompt.sfjine, "10");
    EXPECT_EQ(prompt.zhaoling->text(), "1.75");
    EXPECT_EQ(changeFor("8.25", "10"), 1.75);
    EXPECT_EQ(changeFor("8.25", "8"), 0);
    Tjinhuo_ts_frm purchase(PromptKind::Purchase);
    EXPECT_FALSE(purchase.zhaoling->isVisibleTo(&purchase)) << "a purchase gives no change";
}

// Several tenders in the prompt: the amount received, then Tab through the other accounts; the
// document's account takes the rest, the change comes out of the cash part, and each part is
// booked to its own account.
TEST_F(SalesWindowTest, ASaleIsPaidPartlyInCashAndPartlyByWeChatByKeys) {
    // Two non-default accounts, 微信 and 支付宝, become the prompt's extra tender fields besides the
    // document's cash account ZH1.
    db().exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','微信','',0,'否')");
    db().exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH3','支付宝','',0,'否')");
    const double cashBefore = number("select jine from gscc where bianhao='ZH1'");
    auto w = openWindow();
    chooseCustomer(*w, QStringLiteral("李四"), "KH1");
    // Two SP2 at 5 make the due 10.00.
    scan(*w, "222");
    scan(*w, "222");
    ASSERT_EQ(w->yfjine->text(), "10.00");
    m.settings().writeString("xs_ts_pas", "ts", "0");  // the prompt every time
    // Drives the prompt by keys once its loop runs: 20 received, Tab to the 微信 field, 6 there, so
    // the cash part is 20 − 6 = 14 and the change 20 − 10 = 10; Return then accepts.
    WindowOpener::instance().onCreated = [](QDialog* d) {
        QTimer::singleShot(0, d, [d] {
            auto* prompt = qobject_cast<documents::Tjinhuo_ts_frm*>(d);
            ASSERT_NE(prompt, nullptr);
            QApplication::setActiveWindow(prompt);
            ASSERT_EQ(prompt->tenderFields.size(), 2) << "微信 and 支付宝 besides the cash";
            // 20 received: 6 by WeChat, the cash part 14 of which 10 go back as change.
            QTest::keyClicks(prompt->sfjine, "20");
            QTest::keyClick(prompt->sfjine, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), prompt->tenderFields[0]);
            QTest::keyClicks(prompt->tenderFields[0], "6");
            EXPECT_EQ(prompt->firstTender->text(), "14.00");
            EXPECT_EQ(prompt->zhaoling->text(), "10.00");
            QTest::keyClick(prompt->tenderFields[0], Qt::Key_Return);
            if (prompt->isVisible()) prompt->reject();
        });
    };
    w->RzBitBtn1->click();
    WindowOpener::instance().onCreated = {};
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("添加成功")})
        << "no prepayment question";
    // The header records the 10 due as paid, ZH1 gains 14 − 10 = 4, ZH2 gains 6 and ZH3 nothing;
    // zfmx gets two rows.
    EXPECT_EQ(number("select sfjine from yewuzhu"), 10) << "paid what was due";
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH1'"), cashBefore + 4);
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH2'"), 6);
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH3'"), 0);
    EXPECT_EQ(count("select count(*) from zfmx"), 2);
    // The printed document lists each tender.
    const QString number = text("select liushuihao from yewuzhu");
    reports::ReportEngine engine;
    documents::prepareDocumentReport(
        engine, m, documents::DocumentKind::Sale,
        documents::savedHeaderDataset(m, documents::DocumentKind::Sale, number),
        documents::savedLinesDataset(m, documents::DocumentKind::Sale, number), 10, 10);
    EXPECT_THAT(engine.prepare().toText().toStdString(),
                ::testing::HasSubstr("收款方式：现金001 4.00，微信 6.00"));
    w->closeDocument();
}

// How the amount received is split: the document account takes what the others leave, the
// change comes out of the first cash part that holds it, parts of nothing are dropped.
TEST_F(SalesWindowTest, TendersSplitTheAmountReceived) {
    using documents::splitTenders;
    using documents::Tender;
    // The document tenders carry 0; splitTenders gives the document account whatever the other
    // tenders leave.
    const Tender cash{"ZH1", QStringLiteral("现金"), 0};
    const Tender card{"ZH3", QStringLiteral("银行卡"), 0};
    struct Case {
        const char* why;
        Tender document;
        bool documentCash;
        double due, paid;
        QList<Tender> others;
        QString expected;  // account:amount,... or the refusal
    };
    // Only ZH1 and ZH4 can give change; ZH2 and ZH3 cannot.
    const QStringList cashAccounts{"ZH1", "ZH4"};
    // Traced: 10 paid with 微信 4 leaves ZH1 6; 20 paid with 微信 6 leaves cash 14 less change 10, ZH1
    // 4; 微信 10 leaves ZH1 0, dropped; a card with ZH4 8 of 15 gives the card 7 and takes the 5
    // change from ZH4, leaving 3; with 微信 there no cash can return the 5; 微信 12 beyond 10 received
    // is refused.
    const Case cases[] = {
        {"cash and WeChat, no change", cash, true, 10, 10, {{"ZH2", "微信", 4}}, "ZH1:6,ZH2:4"},
        {"the change out of the cash part",
         cash,
         true,
         10,
         20,
         {{"ZH2", "微信", 6}},
         "ZH1:4,ZH2:6"},
        {"the others take it all", cash, true, 10, 10, {{"ZH2", "微信", 10}}, "ZH2:10"},
        {"the change out of a cash tender after a card",
         card,
         false,
         10,
         15,
         {{"ZH4", "现金2", 8}},
         "ZH3:7,ZH4:3"},
        {"no cash to give change from",
         card,
         false,
         10,
         15,
         {{"ZH2", "微信", 8}},
         "多收 5.00 元，只有现金可以找零：请核对各收款方式的金额"},
        {"others beyond the amount received",
         cash,
         true,
         10,
         10,
         {{"ZH2", "微信", 12}},
         "其它收款方式合计 12.00 元，超过实收金额 10.00 元"},
    };
    for (const Case& c : cases) {
        const documents::TenderSplit split =
            splitTenders(c.due, c.paid, c.document, c.documentCash, c.others, cashAccounts);
        QStringList got;
        for (const Tender& t : split.tenders)
            got << t.account + ":" + QString::number(t.amount);
        // A refusal replaces the list; otherwise each part prints as account:amount in the order
        // returned.
        EXPECT_EQ(split.refusal.isEmpty() ? got.join(',') : split.refusal, c.expected) << c.why;
    }
}

}  // namespace
}  // namespace jxc::test
