// The statistics windows over the posted shop: what each button, page and tree does, the
// prints with their datasets and variables, the exports and the chart.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/services/units.h"
#include "core/testsupport/filedialog.h"
#include "core/testsupport/keyboard.h"
#include "core/testsupport/uirules.h"
#include "core/util/money.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "reports/reportengine.h"
#include "statistics/rankchart.h"
#include "statistics/tests/stats_fixture.h"
#include "statistics/tj_cwtj_frm.h"
#include "statistics/tj_fl_frm.h"
#include "statistics/tj_frm.h"
#include "statistics/tj_mx_frm.h"

namespace jxc::statistics {
namespace {

using test::typeText;
using test::u8;

// Adds a logged-in user with staff code YWY1 and a company row, so prints can show the company and
// the handler.
class StatsWindows : public test::StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        if (HasFatalFailure()) return;
        m.userStaffCode = "YWY1";
        m.userId = 2;
        db().exec("insert into company(userunitname) values('蓝天商贸')");
        m.company() = db().open("select * from company");
    }
    // Runs the given fill on a new engine, expects the prepared report to have no error (naming
    // the template if it fails), and returns the report as text.
    static QString printed(const std::function<void(reports::ReportEngine&)>& fill) {
        reports::ReportEngine engine;
        fill(engine);
        const reports::PreparedReport report = engine.prepare();
        EXPECT_EQ(report.error(), "") << engine.fileName().toStdString();
        return report.toText();
    }
    // The displayed text of one field in every model row; rows hidden by the filter row are not
    // counted.
    static QStringList column(const DataGrid* grid, const QString& field) {
        QStringList texts;
        const int c = grid->columnOf(field);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            texts << grid->model()->text(r, c);
        return texts;
    }
    // The window at the size it opens with on the test screen keeps the layout rules.
    static void expectSound(QDialog& w) {
        w.show();
        const QSize screen = w.screen()->availableGeometry().size();
        // The minimum width is 90% of the screen, capped at 1000. For example, a 1280-wide screen
        // gives 1152, capped to 1000; an 800-wide screen gives 720.
        EXPECT_THAT(test::uiViolations(&w, {.minWidth = std::min(1000, screen.width() * 9 / 10),
                                            .enterHasMeaning = true,
                                            .screen = screen}),
                    ::testing::IsEmpty())
            << w.objectName().toStdString();
    }

    // Collects the messages the windows show; the tests read them through shown() and last().
    ScriptedMessageService messages;
};

// On the first day the sale has three lines. Quantity is 10 + 4 + 1 = 15. Profit is (5 − 3.2)×10 +
// (300 − 10×4×2.5) + 50 = 18 + 200 + 50 = 268.
TEST_F(StatsWindows, ActualReportDailyAndPeriodPagesWithTheirPrints) {
    Ttj_frm w;
    EXPECT_EQ(w.windowTitle(), u8("实际销售报表"));
    EXPECT_EQ(w.pages->currentIndex(), 0) << "the daily page without a default";
    EXPECT_EQ(w.rows().recordCount(), 0) << "nothing was sold today";
    EXPECT_EQ(w.DBGridEh1->footerText("xjjine"), "0.00");

    w.riqi->setDate(kDay1);
    w.findChild<QPushButton*>("dayFind")->click();
    EXPECT_EQ(w.rows().recordCount(), 3);
    EXPECT_EQ(w.DBGridEh1->footerText("shuliang"), "15");
    EXPECT_EQ(w.DBGridEh1->footerText("mltj"), "268.00");
    EXPECT_EQ(w.DBGridEh1->shownFooterText("spmc"), u8("合计："));
    EXPECT_THAT(column(w.DBGridEh1, "spmc"), ::testing::Contains(u8("螺丝")));
    EXPECT_THAT(column(w.DBGridEh1, "khmc"), ::testing::Each(u8("李四")));
    // The daily print fills only the day, so the "到：" label must not appear.
    QString text = printed([&](reports::ReportEngine& e) { w.fillReport(e); });
    EXPECT_TRUE(text.contains("2026-03-05")) << text.toStdString();
    EXPECT_FALSE(text.contains(u8("到： "))) << "a daily print has no end date";
    EXPECT_TRUE(text.contains(u8("蓝天商贸")) && text.contains(u8("张三"))) << text.toStdString();

    // Switching to the period page runs its query at once.
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.pages->setCurrentIndex(1);
    // The period holds the three sale lines, the customer return and the second day's sale.
    // Amount: 400 − 10 + 6 = 396. Profit: 268 − 3.6 + 4 = 268.40.
    EXPECT_EQ(w.rows().recordCount(), 5);
    EXPECT_EQ(w.DBGridEh1->footerText("xjjine"), "396.00");
    EXPECT_EQ(w.DBGridEh1->footerText("mltj"), "268.40");
    // Each grouping chooses its own template variant, and every variant must carry the period, the
    // names and the profit total.
    for (const QString grouping : {"", "仓库", "客户", "日期", "业务员"}) {
        text = printed([&](reports::ReportEngine& e) { w.fillReport(e, grouping); });
        EXPECT_TRUE(text.contains(u8("从： 2026-03-05")) && text.contains(u8("到： 2026-03-06")))
            << grouping.toStdString();
        EXPECT_TRUE(text.contains(u8("一号仓")) && text.contains(u8("王五商店")))
            << grouping.toStdString() << text.toStdString();
        EXPECT_TRUE(text.contains("268.40")) << grouping.toStdString() << text.toStdString();
    }
    // A period that ends before it starts is refused and the rows stay.
    w.fromDate->setDate(kDay2);
    w.toDate->setDate(kDay1);
    w.findChild<QPushButton*>("periodFind")->click();
    EXPECT_EQ(messages.shown(), QStringList{u8("结束日期不能早于开始日期")});
    EXPECT_EQ(w.rows().recordCount(), 5);

    // The default is stored as the page index under "tj_frm/pageindex"; a new window then opens on
    // that page.
    w.findChild<QPushButton*>("periodSetDefault")->click();
    EXPECT_EQ(messages.last(), u8("修改成功"));
    EXPECT_EQ(m.settings().readInteger("tj_frm", "pageindex", 0), 1);
    Ttj_frm again;
    EXPECT_EQ(again.pages->currentIndex(), 1);
    // The purchase report keeps its default under a different key in the same section.
    EXPECT_EQ(m.settings().readInteger("tj_frm", "tj_jh_frm", 0), 0)
        << "the purchase report keeps its own default";
}

// A shop that keeps units sees each line's quantity in the goods' largest unit beside it; the
// figures stay in base units.
TEST_F(StatsWindows, TheReportShowsQuantitiesInTheLargestUnitBesideThem) {
    // One box of SP1 holds two pieces, so the first day's sale of 10 pieces shows "5盒". Goods
    // without units show nothing.
    saveUnits(db(), "SP1", {GoodsUnit{"SP1", u8("盒"), "", 2, {}}});
    Ttj_frm w;
    w.riqi->setDate(kDay1);
    w.findChild<QPushButton*>("dayFind")->click();
    EXPECT_EQ(w.DBGridEh1->footerText("shuliang"), "15");
    const QStringList packed = column(w.DBGridEh1, "zhbz");
    const QStringList goods = column(w.DBGridEh1, "spmc");
    const QStringList quantity = column(w.DBGridEh1, "shuliang");
    ASSERT_EQ(packed.size(), goods.size());
    for (int r = 0; r < goods.size(); ++r) {
        SCOPED_TRACE(goods[r].toStdString() + " " + quantity[r].toStdString());
        if (goods[r] != u8("螺丝"))
            EXPECT_EQ(packed[r], "");
        else if (quantity[r] == "10")
            EXPECT_EQ(packed[r], u8("5盒"));
    }
    EXPECT_THAT(packed, ::testing::Contains(u8("5盒")));
}

TEST_F(StatsWindows, ActualPurchaseReportIsTheSameMachineryWithoutProfit) {
    // The default written before construction makes the window open on the period page.
    m.settings().writeInteger("tj_frm", "tj_jh_frm", 1);
    Ttj_jh_frm w;
    EXPECT_EQ(w.windowTitle(), u8("实际进货报表"));
    EXPECT_EQ(w.pages->currentIndex(), 1);
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.findChild<QPushButton*>("periodFind")->click();
    // Purchases less the supplier return give 4 rows. Quantity: 10 + 20 + 4 − 2 = 32. Amount: 30 +
    // 40 + 10 − 6 = 74.
    EXPECT_EQ(w.rows().recordCount(), 4);
    EXPECT_EQ(w.DBGridEh1->footerText("shuliang"), "32");
    EXPECT_EQ(w.DBGridEh1->footerText("xjjine"), "74.00");
    // The purchase grid has no profit column at all.
    EXPECT_EQ(w.DBGridEh1->columnOf("mltj"), -1);
    EXPECT_THAT(column(w.DBGridEh1, "khmc"), ::testing::Each(u8("五金厂")));
    const QString text = printed([&](reports::ReportEngine& e) { w.fillReport(e, u8("客户")); });
    EXPECT_TRUE(text.contains(u8("五金厂")) && text.contains("74.00")) << text.toStdString();
    auto* menu = w.findChild<QToolButton*>("periodGroupedPrint");
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* a : menu->menu()->actions())
        items << a->text();
    EXPECT_EQ(items.first(), u8("按仓库")) << "the one item without its suffix";
    EXPECT_TRUE(items.contains(u8("按供货商（打印）")));
}

// By goods over both days. SP2's amount is 300 + 6 = 306, FW1's is 50 and SP1's is 50 − 10 = 40.
// Quantities are 10 − 2 = 8 (SP1), 4 + 1 = 5 and 1. Profits are 200 + 4 = 204, 50 and 18 − 3.6 =
// 14.4.
TEST_F(StatsWindows, SummaryGridChartAndPrintFollowTheChoices) {
    Ttj_fl_frm w;
    EXPECT_TRUE(w.jiatuihuo->isChecked());
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.fangshi->setCurrentIndex(2);  // 按商品
    w.findChild<QPushButton*>("findButton")->click();
    EXPECT_EQ(column(w.DBGridEh1, "keyName"), (QStringList{u8("螺母"), u8("安装"), u8("螺丝")}))
        << "largest amount first";
    EXPECT_EQ(w.DBGridEh1->columnTitle("keyName"), u8("商品名称"));
    EXPECT_EQ(w.DBGridEh1->footerText(u8("金额")), "396.00");
    EXPECT_EQ(w.DBGridEh1->footerText(u8("毛利")), "268.40");
    EXPECT_EQ(w.chart->title(), u8("商品名称前10名排行"));
    EXPECT_EQ(w.chart->values(), (QList<double>{306, 50, 40}));
    // The bars carry their values as the grid writes them: money with two decimals.
    EXPECT_EQ(w.chart->valueTexts(), (QStringList{"306.00", "50.00", "40.00"}));

    // A chart choice reorders the chart now and the grid at the next "查找".
    w.byQuantity->click();
    EXPECT_EQ(w.chart->values(), (QList<double>{8, 5, 1}));
    EXPECT_EQ(w.chart->valueTexts(), (QStringList{"8", "5", "1"}));
    EXPECT_EQ(w.chart->labels().first(), u8("螺丝"));
    EXPECT_EQ(column(w.DBGridEh1, "keyName").first(), u8("螺母"));
    w.byProfit->click();
    EXPECT_EQ(w.chart->values(), (QList<double>{204, 50, 14.4}));
    EXPECT_EQ(w.chart->valueTexts(), (QStringList{"204.00", "50.00", "14.40"}));
    // With returns no longer subtracted, SP1 counts its full 50, so the last row reads 50.00.
    w.jiatuihuo->setChecked(false);
    w.findChild<QPushButton*>("findButton")->click();
    EXPECT_EQ(column(w.DBGridEh1, u8("金额")).last(), "50.00") << "sales only";

    // "显示过滤" shows the grid's filter row with the focus in the group's cell; what is typed
    // there narrows the groups shown and their count.
    auto* showFilter = w.findChild<QAction*>("showFilterAction");
    ASSERT_TRUE(showFilter);
    w.show();
    QApplication::setActiveWindow(&w);
    showFilter->trigger();
    EXPECT_TRUE(w.DBGridEh1->filterRowVisible());
    typeText(u8("螺"));
    EXPECT_EQ(column(w.DBGridEh1, "keyName"), (QStringList{u8("螺母"), u8("螺丝")}));
    EXPECT_EQ(w.statusBar->currentMessage(), u8("共 2 条记录"));
    typeText(u8("钉"));
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 0) << "nothing matches: no group";
    showFilter->trigger();
    EXPECT_FALSE(w.DBGridEh1->filterRowVisible());
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 3);
    // Index 4 groups by date. Typing "03-06" leaves only the second day's key.
    w.fangshi->setCurrentIndex(4);  // 按日期
    w.findChild<QPushButton*>("findButton")->click();
    showFilter->trigger();
    typeText("03-06");
    EXPECT_EQ(column(w.DBGridEh1, "keyName"), QStringList{"2026-03-06"});
    showFilter->trigger();
    w.fangshi->setCurrentIndex(2);
    w.findChild<QPushButton*>("findButton")->click();

    const QString text = printed([&](reports::ReportEngine& e) { w.fillReport(e); });
    EXPECT_TRUE(text.contains(u8("销售汇总（按商品）")) && text.contains(u8("螺丝")) &&
                text.contains(u8("从： 2026-03-05")))
        << text.toStdString();

    // The grid to a spreadsheet, the chart to a picture.
    EXPECT_EQ(w.exportGridTo(w.DBGridEh1, dir.path("summary.xlsx")), "");
    EXPECT_GT(QFileInfo(dir.path("summary.xlsx")).size(), 0);
    EXPECT_EQ(w.exportChartTo(dir.path("chart.png")), "");
    EXPECT_FALSE(QImage(dir.path("chart.png")).isNull());
    EXPECT_NE(w.exportChartTo(dir.path("no/such/folder/chart.png")), "");
    EXPECT_TRUE(messages.last().startsWith(u8("导出失败：")));
}

// The ranking and the printed report are of every group of the query; the filter row narrows
// only what the grid shows.
TEST_F(StatsWindows, TheRankingHoldsEveryGroupWhateverTheFilterRowHides) {
    // The filter row hides SP2, the largest group, from the grid. The chart still ranks all three
    // groups, and keeps doing so after a re-sort and a new query.
    Ttj_fl_frm w;
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.fangshi->setCurrentIndex(2);  // 按商品
    w.query();
    w.show();
    QApplication::setActiveWindow(&w);
    w.findChild<QAction*>("showFilterAction")->trigger();
    typeText(u8("螺丝"));  // hides 螺母, the largest amount
    ASSERT_EQ(column(w.DBGridEh1, "keyName"), QStringList{u8("螺丝")});
    EXPECT_EQ(w.chart->labels(), (QStringList{u8("螺母"), u8("安装"), u8("螺丝")}));
    EXPECT_EQ(w.chart->values(), (QList<double>{306, 50, 40}));
    w.byQuantity->click();
    EXPECT_EQ(w.chart->values(), (QList<double>{8, 5, 1}));
    w.byAmount->click();
    w.query();
    // The typed filter survives a new query.
    EXPECT_EQ(column(w.DBGridEh1, "keyName"), QStringList{u8("螺丝")}) << "the filter holds";
    EXPECT_EQ(w.chart->labels().first(), u8("螺母"));
    const QString text = printed([&](reports::ReportEngine& e) { w.fillReport(e); });
    for (const char* group : {"螺丝", "螺母", "安装"})
        EXPECT_TRUE(text.contains(u8(group))) << group << text.toStdString();
}

// The save dialogs name what they write, and a name typed without its extension gets it.
TEST_F(StatsWindows, ExportsOfferTheirFileTypeAndAddItsExtension) {
    // Each save dialog is answered with a name that has no extension. The test then checks that
    // the right single filter was offered and that the file exists with the extension added.
    Ttj_fl_frm w;
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.query();
    auto seen = test::answerNextFileDialog(dir.path(u8("月报")));
    w.exportGrid(w.DBGridEh1);
    EXPECT_EQ(seen->filters, QStringList{u8("Excel 工作簿 (*.xlsx)")});
    EXPECT_GT(QFileInfo(dir.path(u8("月报.xlsx"))).size(), 0);
    seen = test::answerNextFileDialog(dir.path(u8("排行")));
    w.findChild<QPushButton*>("chartExportButton")->click();
    EXPECT_EQ(seen->filters, QStringList{u8("PNG 图片 (*.png)")});
    EXPECT_FALSE(QImage(dir.path(u8("排行.png"))).isNull());
}

// Every text the chart shows, sorted: title, axis labels and the values at the bars.
QStringList chartTexts(const RankChart& chart) {
    QStringList texts;
    for (const QGraphicsItem* item : chart.view()->scene()->items()) {
        if (!item->isVisible()) continue;
        if (const auto* t = dynamic_cast<const QGraphicsTextItem*>(item))
            texts << t->toPlainText();
        else if (const auto* s = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            texts << s->text();
    }
    texts.removeAll(QString());
    texts.sort();
    return texts;
}

// The values at the bars read as the grid reads them, and a chart drawn again shows what a
// new chart of the same bars shows: nothing of the bars it had before.
TEST_F(StatsWindows, TheChartWritesAmountsAsTheGridAndRedrawsCleanly) {
    // moneyText writes 785.6 as "785.60" and keeps 22.185 as "22.185". The events processed
    // between the two setBars calls let the first bars be drawn before the redraw.
    const QList<std::pair<QString, double>> before{{u8("甲"), 0.5}, {u8("乙"), 2}};
    const QList<std::pair<QString, double>> after{{u8("丙"), 785.6}, {u8("丁"), 22.185}};
    RankChart redrawn, fresh;
    for (RankChart* chart : {&redrawn, &fresh}) {
        chart->resize(600, 400);
        chart->show();
    }
    redrawn.setBars(u8("排行"), u8("金额"), before, &moneyText);
    QApplication::processEvents();
    redrawn.setBars(u8("排行"), u8("金额"), after, &moneyText);
    fresh.setBars(u8("排行"), u8("金额"), after, &moneyText);
    QApplication::processEvents();
    EXPECT_EQ(redrawn.valueTexts(), (QStringList{"785.60", "22.185"}));
    // A redrawn chart must show exactly the texts of a chart drawn once with the same bars, so
    // nothing of "甲" or "乙" may remain.
    EXPECT_EQ(chartTexts(redrawn), chartTexts(fresh));
    EXPECT_TRUE(chartTexts(fresh).contains("785.60"));
}

// The purchase summary offers no profit choice, no print button and no profit column. Its chart
// ranks suppliers: one supplier with 74.
TEST_F(StatsWindows, PurchaseSummaryHasNoProfitAndNoPrint) {
    Ttj_jhfl_frm w;
    EXPECT_EQ(w.windowTitle(), u8("进货汇总查询"));
    EXPECT_EQ(w.jiatuihuo->text(), u8("减退货"));
    EXPECT_EQ(w.byProfit, nullptr);
    EXPECT_EQ(w.findChild<QPushButton*>("printButton"), nullptr);
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.findChild<QPushButton*>("findButton")->click();
    EXPECT_EQ(w.chart->title(), u8("供货商前10名排行"));
    EXPECT_EQ(w.chart->labels(), QStringList{u8("五金厂")});
    EXPECT_EQ(w.chart->values(), QList<double>{74});
    EXPECT_EQ(w.DBGridEh1->columnOf(u8("毛利")), -1);
}

// The commission is 10 × 0.5 − 2 × 0.5 = 4.00. It appears on the handler grid only.
TEST_F(StatsWindows, DetailPagesNarrowByTheirTrees) {
    Ttj_mx_frm w;
    EXPECT_EQ(w.pages->currentIndex(), 2) << "the handlers' page first";
    EXPECT_TRUE(w.goodsByCategory());
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.xzlx->setCurrentIndex(2);  // 实际销售
    const auto find = [&] { w.findChild<QPushButton*>("queryButton")->click(); };
    find();
    EXPECT_EQ(w.rows().recordCount(), 5);
    EXPECT_GE(w.handlerGrid->columnOf("tcje"), 0);
    EXPECT_EQ(w.goodsGrid->columnOf("tcje"), -1);
    EXPECT_EQ(w.handlerGrid->footerText("tcje"), "4.00");

    // The root "全部" applies no filter; a customer narrows to that customer.
    w.pages->setCurrentIndex(1);
    // Selecting the root node leaves all five rows.
    w.partnerTree->setCurrentItem(w.partnerTree->topLevelItem(0));
    find();
    EXPECT_EQ(w.rows().recordCount(), 5);
    QTreeWidgetItem* kh2 = w.partnerTree->findItems(u8("王五商店"), Qt::MatchRecursive).value(0);
    ASSERT_TRUE(kh2);
    w.partnerTree->setCurrentItem(kh2);
    // A double-click queries by itself; no find is needed.
    emit w.partnerTree->itemDoubleClicked(kh2, 0);
    EXPECT_EQ(w.rows().recordCount(), 1);

    // A category takes the categories below it.
    w.pages->setCurrentIndex(0);
    // Category S1 includes its child S2, so SP1 and SP2 both match. The five rows less the service
    // line FW1 leave 4.
    QTreeWidgetItem* hardware = w.goodsTree->findItems(u8("五金"), Qt::MatchRecursive).value(0);
    ASSERT_TRUE(hardware);
    w.goodsTree->setCurrentItem(hardware);
    find();
    EXPECT_EQ(w.rows().recordCount(), 4);

    const QString text = printed([&](reports::ReportEngine& e) { w.fillReport(e, u8("业务员")); });
    EXPECT_TRUE(text.contains(u8("张三")) && text.contains(u8("按面积"))) << text.toStdString();
}

TEST_F(StatsWindows, DetailGoodsTreeFollowsTheAttributeSetting) {
    // With this setting off, the goods tree is built from the goods' attribute instead of the
    // category tree, so "板材" selects SP2.
    m.settings().writeBool("othertreeview", "tree2", false);
    Ttj_jhmx_frm w;
    EXPECT_FALSE(w.goodsByCategory());
    EXPECT_EQ(w.pages->tabText(1), u8("按供货商"));
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.pages->setCurrentIndex(0);
    QTreeWidgetItem* boards = w.goodsTree->findItems(u8("板材"), Qt::MatchRecursive).value(0);
    ASSERT_TRUE(boards);
    w.goodsTree->setCurrentItem(boards);
    emit w.goodsTree->itemDoubleClicked(boards, 0);
    EXPECT_EQ(w.rows().recordCount(), 2) << "SP2 bought on both days";
    EXPECT_EQ(w.goodsGrid->columnOf("mltj"), -1);
}

// The supplier and its movement rows are renamed to the customer's name, so the counterpart tree
// holds two nodes with the same text.
TEST_F(StatsWindows, FinancialStatisticsWaitForTheQueryAndKeepNamesakesApart) {
    db().exec("update gy set mingcheng='李四' where bianhao='GHS1'");
    db().exec("update gsccmx set khmc='李四' where khmc='五金厂'");
    Ttj_cwtj_frm w;
    EXPECT_EQ(w.rows().recordCount(), 0) << "nothing is queried before 查询";
    w.show();
    // Before it the three grids show their columns and say that they are empty.
    for (const DataGrid* grid : {w.accountGrid, w.counterpartGrid, w.handlerGrid}) {
        QStringList titles;
        for (const QString& field : grid->visibleFieldsInOrder())
            titles << grid->columnTitle(field);
        EXPECT_EQ(titles, (QStringList{u8("账号类型"), u8("卡号"), u8("姓名"), u8("金额"),
                                       u8("业务员"), u8("日期"), u8("明细")}))
            << grid->objectName().toStdString();
        EXPECT_TRUE(grid->showsEmptySign()) << grid->objectName().toStdString();
        EXPECT_EQ(grid->shownFooterText("zhlx"), u8("合计："));
    }
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.findChild<QPushButton*>("queryButton")->click();
    // The six posted documents give six movement rows; the count footer agrees.
    EXPECT_EQ(w.rows().recordCount(), 6);
    EXPECT_EQ(w.accountGrid->footerText("mx"), "6");

    w.pages->setCurrentIndex(1);
    const QList<QTreeWidgetItem*> namesakes =
        w.counterpartTree->findItems(u8("李四"), Qt::MatchRecursive);
    ASSERT_EQ(namesakes.size(), 2);
    EXPECT_NE(namesakes[1]->foreground(0).color(), namesakes[0]->foreground(0).color())
        << "the supplier is drawn in red";
    EXPECT_EQ(namesakes[1]->foreground(0).color(), QColor(Qt::red));
    w.counterpartTree->setCurrentItem(namesakes[0]);
    w.findChild<QPushButton*>("queryButton")->click();
    EXPECT_EQ(w.rows().recordCount(), 2);
    // Customer KH1: the sale of 400 less the return of 10.
    EXPECT_EQ(w.counterpartGrid->footerText("jine"), "390.00");
    w.counterpartTree->setCurrentItem(namesakes[1]);
    w.findChild<QPushButton*>("queryButton")->click();
    // Supplier: the purchase total of 74, with a negative sign.
    EXPECT_EQ(w.counterpartGrid->footerText("jine"), "-74.00");
    EXPECT_THAT(column(w.counterpartGrid, "zhlx"), ::testing::Each(u8("现金")));
}

TEST_F(StatsWindows, BusinessReportForOneWarehousePrintsItsName) {
    Ttj_yybb_frm w;
    QStringList choices;
    for (int i = 0; i < w.ck->count(); ++i)
        choices << w.ck->itemText(i);
    // Only warehouses that hold stock are offered, after "全部"; index 2 is CK2.
    EXPECT_EQ(choices, (QStringList{u8("全部"), u8("一号仓"), u8("二号仓")}));
    w.fromDate->setDate(kDay1);
    w.toDate->setDate(kDay2);
    w.ck->setCurrentIndex(2);
    w.findChild<QPushButton*>("queryButton")->click();
    EXPECT_EQ(w.rows().recordCount(), 2);
    EXPECT_EQ(w.DBGridEh1->footerText(u8("库存")), "4");
    const QString text = printed([&](reports::ReportEngine& e) { w.fillReport(e); });
    EXPECT_TRUE(text.contains(u8("仓库：二号仓")) && text.contains(u8("从： 2026-03-05")))
        << text.toStdString();
}

// Every template the statistics windows print, filled from the window's rows: the dataset the
// template reads is there (its rows show the names beside the codes) and so are the variables.
TEST_F(StatsWindows, EveryTemplateVariantPrintsItsRows) {
    // Reports each expected text missing from a print, together with the template name and the
    // whole text.
    const auto check = [](const QString& what, const QString& text, const QStringList& expected) {
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(e)) << what.toStdString() << ": " << e.toStdString() << "\n"
                                          << text.toStdString();
    };
    const QStringList variants{"", u8("仓库"), u8("客户"), u8("日期"), u8("业务员")};
    for (const Trade trade : {Trade::Sales, Trade::Purchases}) {
        const bool sales = trade == Trade::Sales;
        const QString partner = sales ? u8("李四") : u8("五金厂");
        const QString amount = sales ? "396.00" : "74.00";
        TradeReportForm report(trade);
        report.pages->setCurrentIndex(1);
        report.fromDate->setDate(kDay1);
        report.toDate->setDate(kDay2);
        report.query();
        TradeDetailForm detail(trade);
        detail.fromDate->setDate(kDay1);
        detail.toDate->setDate(kDay2);
        detail.xzlx->setCurrentIndex(2);
        detail.query();
        for (const QString& v : variants) {
            // This engine is filled only to read which template file a variant loads; the print
            // itself is checked through printed().
            reports::ReportEngine engine;
            report.fillReport(engine, v);
            check(
                engine.fileName(),
                printed([&](reports::ReportEngine& e) { report.fillReport(e, v); }),
                {u8("螺丝"), u8("一号仓"), partner, amount, u8("从： 2026-03-05"), u8("蓝天商贸")});
            detail.fillReport(engine, v);
            check(engine.fileName(),
                  printed([&](reports::ReportEngine& e) { detail.fillReport(e, v); }),
                  {u8("螺丝"), u8("张三"), partner, amount, u8("到： 2026-03-06")});
        }
    }
    Ttj_fl_frm summary;
    summary.fromDate->setDate(kDay1);
    summary.toDate->setDate(kDay2);
    const QStringList keys{u8("李四"), u8("一号仓"), u8("螺丝"), u8("张三"), "2026-03-06"};
    // The grouping index g picks the template "销售统计qry{g}.fr3", and keys[g] is the group text each
    // print must show.
    for (int g = 0; g < 5; ++g) {
        summary.fangshi->setCurrentIndex(g);
        summary.query();
        reports::ReportEngine engine;
        summary.fillReport(engine);
        EXPECT_TRUE(engine.fileName().endsWith(QStringLiteral("销售统计qry%1.fr3").arg(g)));
        check(engine.fileName(), printed([&](reports::ReportEngine& e) { summary.fillReport(e); }),
              {keys[g], "396.00", "268.40", u8("从： 2026-03-05")});
    }
    Ttj_yybb_frm business;
    business.fromDate->setDate(kDay1);
    business.toDate->setDate(kDay2);
    business.query();
    check("yybb", printed([&](reports::ReportEngine& e) { business.fillReport(e); }),
          {u8("螺丝"), u8("仓库：全部"), "306.00", u8("到： 2026-03-06")});
}

// Every statistics window, opened at its default size, must keep the layout rules.
TEST_F(StatsWindows, EveryWindowKeepsTheLayoutRules) {
    Ttj_frm a;
    expectSound(a);
    Ttj_fl_frm b;
    expectSound(b);
    Ttj_mx_frm c;
    expectSound(c);
    Ttj_jh_frm d;
    expectSound(d);
    Ttj_jhfl_frm e;
    expectSound(e);
    Ttj_jhmx_frm f;
    expectSound(f);
    Ttj_cwtj_frm g;
    expectSound(g);
    Ttj_yybb_frm h;
    expectSound(h);
}

}  // namespace
}  // namespace jxc::statistics
