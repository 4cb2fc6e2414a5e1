// The statistics statements over documents posted through the real postings.

#include <gtest/gtest.h>

#include "statistics/businessreports.h"
#include "statistics/tests/stats_fixture.h"
#include "statistics/tradestats.h"

namespace jxc::statistics {
namespace {

using test::u8;

class TradeStats : public test::StatsFixture {
protected:
    // These refer to the two TradeSide descriptions that the statement builders below are given.
    const TradeSide& sales = tradeSide(Trade::Sales);
    const TradeSide& purchases = tradeSide(Trade::Purchases);
};

TEST_F(TradeStats, ReportNetsReturnsAndCountsProfitWithTheSizeFactor) {
    const QString period = reportSql(sales, kDay1, kDay2);
    EXPECT_EQ(db().open(period).recordCount(), 5);
    // Five rows: day 1 sells 10 + 4 + 1, and day 2 has a sale of 1 and a return of −2, giving 14.
    // The amounts are 50 + 300 + 50 + 6 − 10 = 396.
    EXPECT_DOUBLE_EQ(total(period, "shuliang"), 14);
    EXPECT_NEAR(total(period, "xjjine"), 396, 1e-9);
    // 18.00 + 200.00 (300.00 less 4 × 2.5 × 10.00) + 50.00 − 3.60 + 4.00.
    EXPECT_NEAR(total(period, "mltj"), 268.4, 1e-9);

    // Sorting by date, then quantity, puts the day-1 lines (1, 4, 10) in rows 0 to 2 and the day-2
    // return (−2) before the day-2 sale (1), so the return is row 3.
    db::ResultSet rs = db().open(period + " order by xsrq, shuliang");
    ASSERT_EQ(rs.recordCount(), 5);
    // The customer return: −2, −10.00, profit −3.60, dated on its return date.
    EXPECT_DOUBLE_EQ(rs.valueAt(3, rs.columnIndex("shuliang")).toDouble(), -2);
    EXPECT_NEAR(rs.valueAt(3, rs.columnIndex("xjjine")).toDouble(), -10, 1e-9);
    EXPECT_NEAR(rs.valueAt(3, rs.columnIndex("mltj")).toDouble(), -3.6, 1e-9);
    EXPECT_EQ(rs.valueAt(3, rs.columnIndex("xsrq")).toDate(), kDay2);

    const QString day = reportSql(sales, kDay1, kDay1);
    // Day 1 alone drops the day-2 sale and return: 14 − 1 + 2 = 15, and 268.4 − 4 + 3.6 = 268.
    EXPECT_DOUBLE_EQ(total(day, "shuliang"), 15);
    EXPECT_NEAR(total(day, "mltj"), 268, 1e-9);
    EXPECT_EQ(db().open(reportSql(sales, kDay2.addDays(1), kDay2.addDays(1))).recordCount(), 0);
    // A period that ends before it starts has no rows.
    EXPECT_EQ(db().open(reportSql(sales, kDay2, kDay1)).recordCount(), 0);
}

TEST_F(TradeStats, ProfitKeepsTheCostRecordedOnTheLine) {
    const auto profitOfSP1 = [this] {
        return total(
            detailSql(sales, DetailType::Lines, kDay1, kDay1, "spbianhao=" + db::quoted("SP1")),
            "mltj");
    };
    // 10 × 5.00 sold at an average cost of 3.20.
    EXPECT_NEAR(profitOfSP1(), 18, 1e-9);
    // Raising avgPrice in sp leaves the profit unchanged, so the statement uses the cost stored
    // with the line, not the goods' current average.
    db().exec("update sp set avgPrice=100 where bianhao='SP1'");
    EXPECT_NEAR(profitOfSP1(), 18, 1e-9);
}

TEST_F(TradeStats, PurchaseReportNetsSupplierReturns) {
    const QString period = reportSql(purchases, kDay1, kDay2);
    // Four rows: two day-1 purchases, plus a day-2 purchase of 4 and a supplier return of −2. The
    // amounts are 70 + 10 − 6 = 74.
    EXPECT_EQ(db().open(period).recordCount(), 4);
    EXPECT_DOUBLE_EQ(total(period, "shuliang"), 32);
    EXPECT_NEAR(total(period, "xjjine"), 74, 1e-9);
    db::ResultSet rs = db().open(period + " order by jhrq, shuliang");
    // Ordered by date, then quantity, the day-2 return is row 2. Its unit price stays a positive 3
    // (6.00 over 2 units) while the quantity is negated.
    EXPECT_DOUBLE_EQ(rs.valueAt(2, rs.columnIndex("shuliang")).toDouble(), -2);
    EXPECT_NEAR(rs.valueAt(2, rs.columnIndex("jinjia")).toDouble(), 3, 1e-9);
    EXPECT_LT(rs.columnIndex("mltj"), 0) << "the purchase side has no profit";
}

// One summarySql expectation: side, grouping and returns switch, with the amount, quantity and
// profit per group key.
struct SummaryCase {
    const char* why;
    Trade trade;
    Grouping grouping;
    bool withReturns;
    // key -> amount, quantity, profit
    QList<std::tuple<QString, double, double, double>> groups;
};

TEST_F(TradeStats, SummaryGroupsEveryWayWithAndWithoutReturns) {
    // With returns, SP1 nets the day-2 return: 50 − 10 = 40, 10 − 2 = 8 and 18 − 3.6 = 14.4. KH1,
    // CK1 and YWY1 each carry the day-1 sale less that return, 400 − 10 = 390.
    const SummaryCase cases[] = {
        {"goods, returns netted; the sized line costs with its factor",
         Trade::Sales,
         Grouping::Goods,
         true,
         {{"SP1", 40, 8, 14.4}, {"SP2", 306, 5, 204}, {"FW1", 50, 1, 50}}},
        {"goods, sales only",
         Trade::Sales,
         Grouping::Goods,
         false,
         {{"SP1", 50, 10, 18}, {"SP2", 306, 5, 204}, {"FW1", 50, 1, 50}}},
        {"customers",
         Trade::Sales,
         Grouping::Partner,
         true,
         {{"KH1", 390, 13, 264.4}, {"KH2", 6, 1, 4}}},
        {"warehouses",
         Trade::Sales,
         Grouping::Warehouse,
         true,
         {{"CK1", 390, 13, 264.4}, {"CK2", 6, 1, 4}}},
        {"staff",
         Trade::Sales,
         Grouping::Staff,
         true,
         {{"YWY1", 390, 13, 264.4}, {"YWY2", 6, 1, 4}}},
        {"dates: a return counts on its own day",
         Trade::Sales,
         Grouping::Date,
         true,
         {{"2026-03-05", 400, 15, 268}, {"2026-03-06", -4, -1, 0.4}}},
        {"purchases by goods, returns subtracted",
         Trade::Purchases,
         Grouping::Goods,
         true,
         {{"SP1", 24, 8, 0}, {"SP2", 50, 24, 0}}},
        {"purchases only",
         Trade::Purchases,
         Grouping::Goods,
         false,
         {{"SP1", 30, 10, 0}, {"SP2", 50, 24, 0}}},
        {"purchases by date",
         Trade::Purchases,
         Grouping::Date,
         true,
         {{"2026-03-05", 70, 30, 0}, {"2026-03-06", 4, 2, 0}}},
    };
    // The day-2 date group holds the sale of 6 and the return of −10: amount −4, quantity −1,
    // profit 4 − 3.6 = 0.4.
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.why);
        const TradeSide& side = tradeSide(c.trade);
        const auto rows = rowsByKey(summarySql(side, c.grouping, kDay1, kDay2, c.withReturns));
        EXPECT_EQ(rows.size(), c.groups.size());
        for (const auto& [key, amount, quantity, profit] : c.groups) {
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(rows.contains(key));
            EXPECT_NEAR(rows[key]["金额"].toDouble(), amount, 1e-9);
            EXPECT_NEAR(rows[key]["数量"].toDouble(), quantity, 1e-9);
            // Purchase rows must have no 毛利 column at all, so the zero profits in the purchase
            // cases are never compared.
            if (side.hasProfit)
                EXPECT_NEAR(rows[key]["毛利"].toDouble(), profit, 1e-9);
            else
                EXPECT_FALSE(rows[key].contains("毛利"));
        }
    }
}

TEST_F(TradeStats, SummaryProfitAgreesWithTheLinesItSums) {
    for (Grouping g : {Grouping::Partner, Grouping::Warehouse, Grouping::Goods, Grouping::Staff,
                       Grouping::Date}) {
        // For every grouping the summed profit equals the profit of all detail lines, 268.4, so no
        // grouping drops a line or counts one twice.
        EXPECT_NEAR(total(summarySql(sales, g, kDay1, kDay2, true), "毛利"),
                    total(detailSql(sales, DetailType::Both, kDay1, kDay2), "mltj"), 1e-9);
    }
}

TEST_F(TradeStats, SummaryOrdersByTheChosenValueLargestFirst) {
    // Amount ranks SP2 306, FW1 50, SP1 40. Quantity ranks SP1 8, SP2 5, FW1 1. Profit ranks SP2
    // 204, FW1 50, SP1 14.4.
    const struct {
        RankValue value;
        QStringList order;
    } cases[] = {{RankValue::Amount, {"SP2", "FW1", "SP1"}},
                 {RankValue::Quantity, {"SP1", "SP2", "FW1"}},
                 {RankValue::Profit, {"SP2", "FW1", "SP1"}}};
    for (const auto& c : cases) {
        db::ResultSet rs =
            db().open(summarySql(sales, Grouping::Goods, kDay1, kDay2, true, c.value));
        QStringList keys;
        for (int r = 0; r < rs.recordCount(); ++r)
            keys << rs.valueAt(r, 0).toString();
        EXPECT_EQ(keys, c.order) << rankColumn(c.value).toStdString();
        QStringList ranked;
        // topTen is given the summary in its default order and must reach the ranked order by
        // itself.
        for (const RankedGroup& g :
             topTen(db().open(summarySql(sales, Grouping::Goods, kDay1, kDay2, true)), c.value))
            ranked << g.key;
        EXPECT_EQ(ranked, c.order) << "the ranking orders whatever the grid's order";
    }
}

TEST_F(TradeStats, TopTenIsTheTenLargestInDescendingOrder) {
    // Twelve more customers, each buying SP3 on day 1 for an amount that follows neither their
    // codes nor the order of entry.
    for (int i = 1; i <= 12; ++i) {
        // The number is zero-padded to two digits, from KHX01 to KHX12.
        const QString code = QStringLiteral("KHX%1").arg(i, 2, 10, QChar('0'));
        db().exec(
            "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
            "values(?,?,0,0,0,0)",
            {code, u8("客户") + code});
        // For i = 1 to 12, the price 10 × ((7i mod 12) + 1) gives 80, 30, 100, 50, 120, 70, 20,
        // 90, 40, 110, 60, 10, which is each multiple of 10 from 10 to 120 once.
        post(documents::DocumentKind::Sale, kDay1, {item("SP3", 1, 10.0 * ((i * 7) % 12 + 1))},
             code);
    }
    // With KH1 at 390 and KH2 at 6, the ten largest are 390 and then 120 down to 40. So KH2, 30,
    // 20 and 10 fall out, which is why top[1] is 120 and top[9] is 40.
    const QList<RankedGroup> top = topTen(
        db().open(summarySql(sales, Grouping::Partner, kDay1, kDay2, true)), RankValue::Amount);
    ASSERT_EQ(top.size(), 10);
    EXPECT_EQ(top[0].key, "KH1");
    EXPECT_DOUBLE_EQ(top[0].value, 390);
    for (int i = 1; i < top.size(); ++i)
        EXPECT_GE(top[i - 1].value, top[i].value) << i;
    EXPECT_DOUBLE_EQ(top[1].value, 120);
    EXPECT_DOUBLE_EQ(top[9].value, 40);
    // A ranking of a value the rows lack is empty rather than made up.
    EXPECT_TRUE(topTen(db().open(summarySql(purchases, Grouping::Goods, kDay1, kDay2, true)),
                       RankValue::Profit)
                    .isEmpty());
}

// One detail expectation: type, extra SQL condition, and the row count, quantity sum and
// commission (tcje) sum it must give.
struct DetailCase {
    const char* why;
    DetailType type;
    QString filter;
    int rows;
    double quantity;
    double commission;
};

TEST_F(TradeStats, DetailTypesAndFilters) {
    // The four sales lines total 16 with commission 5, and the return gives −2 and −1. Only SP1's
    // 10 and −2 can make the S2 case's 8, and only SP2's 4 + 1 can make the attribute case's 5.
    const DetailCase cases[] = {
        {"sales", DetailType::Lines, {}, 4, 16, 5},
        {"returns, negated", DetailType::Returns, {}, 1, -2, -1},
        {"both", DetailType::Both, {}, 5, 14, 4},
        {"one customer", DetailType::Lines, partnerFilter("KH2"), 1, 1, 0},
        {"a customer in letters of another case", DetailType::Both, partnerFilter("kh1"), 4, 13, 4},
        {"one handler, sales and returns", DetailType::Both, handlerFilter("YWY1"), 4, 13, 4},
        {"a category and the one below it", DetailType::Both, categoryFilter("'S1','S2'"), 4, 13,
         4},
        {"the category below only", DetailType::Both, categoryFilter("'S2'"), 2, 8, 4},
        {"an attribute", DetailType::Both,
         "spbianhao in (select bianhao from sp where leixing = '板材')", 2, 5, 0},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.why);
        const QString sql = detailSql(sales, c.type, kDay1, kDay2, c.filter);
        EXPECT_EQ(db().open(sql).recordCount(), c.rows);
        EXPECT_NEAR(total(sql, "shuliang"), c.quantity, 1e-9);
        EXPECT_NEAR(total(sql, "tcje"), c.commission, 1e-9);
    }
    // The purchase side: a supplier's purchases and returns of the period.
    const QString supplier =
        detailSql(purchases, DetailType::Both, kDay1, kDay2, partnerFilter("GHS1"));
    // GHS1 accounts for all four purchase rows, whose amounts total 74.
    EXPECT_EQ(db().open(supplier).recordCount(), 4);
    EXPECT_NEAR(total(supplier, "xjjine"), 74, 1e-9);
    EXPECT_GE(db().open(supplier).columnIndex("jinjia"), 0);
}

TEST_F(TradeStats, NamesFallBackToTheCodeOfDeletedGoods) {
    // FW1 loses its goods record, but its sale line stays.
    db().exec("delete from sp where bianhao='FW1'");
    const auto names = NameBook::read(m);
    // A code without a goods record comes back exactly as given, here in lower case; a code that
    // has one finds its name whatever its case.
    EXPECT_EQ(names->groupName(Trade::Sales, Grouping::Goods, "fw1"), "fw1");
    EXPECT_EQ(names->groupName(Trade::Sales, Grouping::Goods, "sp1"), u8("螺丝"));
    EXPECT_EQ(names->groupName(Trade::Sales, Grouping::Partner, "KH2"), u8("王五商店"));
    EXPECT_EQ(names->groupName(Trade::Purchases, Grouping::Partner, "GHS1"), u8("五金厂"));
    EXPECT_EQ(names->groupName(Trade::Sales, Grouping::Date, QDate(2026, 3, 5)), "2026-03-05");
    // The sale of the deleted goods still counts.
    EXPECT_EQ(rowsByKey(summarySql(sales, Grouping::Goods, kDay1, kDay2, true)).size(), 3);
}

TEST_F(TradeStats, DocumentsPerDayCountEachDocumentOnce) {
    // Day 1: one sale of three lines; day 2: one sale and one customer return.
    auto rows = rowsByKey(documentsPerDaySql(sales, false, kDay1, kDay2));
    ASSERT_EQ(rows.size(), 2);
    // Day 1's three lines still count as one document.
    EXPECT_EQ(rows["2026-03-05"][u8("单据数")].toInt(), 1);
    EXPECT_EQ(rows["2026-03-06"][u8("单据数")].toInt(), 1);
    // With the returns switch on, only the day-2 return remains.
    rows = rowsByKey(documentsPerDaySql(sales, true, kDay1, kDay2));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows["2026-03-06"][u8("单据数")].toInt(), 1);
    rows = rowsByKey(documentsPerDaySql(purchases, false, kDay1, kDay1));
    // The day-1 purchase counts once, though its period holds two purchase lines.
    EXPECT_EQ(rows["2026-03-05"][u8("单据数")].toInt(), 1);
    EXPECT_TRUE(
        rowsByKey(documentsPerDaySql(sales, false, kDay2.addDays(1), kDay2.addDays(9))).isEmpty());
}

class BusinessReports : public test::StatsFixture {};

TEST_F(BusinessReports, OneRowPerGoodsWithTheFourMovementsAndTodaysStock) {
    auto rows = rowsByKey(businessReportSql(kDay1, kDay2, kAllWarehouses));
    ASSERT_EQ(rows.size(), 3) << "SP3 has neither stock nor movements";
    // SP1 reads: bought 10 for 30, 2 returned to the supplier for 6, sold 10 for 50, 2 taken back
    // for 10, and a stock of 15.
    const struct {
        const char* goods;
        double figures[9];
    } expected[] = {
        {"SP1", {10, 30, 2, 6, 10, 50, 2, 10, 15}},
        {"SP2", {24, 50, 0, 0, 5, 306, 0, 0, 39}},
        {"FW1", {0, 0, 0, 0, 1, 50, 0, 0, 0}},
    };
    const char* columns[9] = {"进货",     "进货金额", "公司退货",     "退货金额", "销售",
                              "销售金额", "客户退货", "客户退货金额", "库存"};
    for (const auto& e : expected)
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(rows[e.goods][u8(columns[i])].toDouble(), e.figures[i], 1e-9)
                << e.goods << " " << columns[i];

    // One warehouse: its stock and its movements only.
    rows = rowsByKey(businessReportSql(kDay1, kDay2, "CK2"));
    ASSERT_EQ(rows.size(), 2);
    // SP2 sold 1 from CK2, and the resulting stock of −1 is shown as it is.
    EXPECT_DOUBLE_EQ(rows["SP1"][u8("库存")].toDouble(), 5);
    EXPECT_DOUBLE_EQ(rows["SP1"][u8("销售")].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows["SP2"][u8("销售")].toDouble(), 1);
    EXPECT_DOUBLE_EQ(rows["SP2"][u8("库存")].toDouble(), -1);

    // A day without movements: only the stock.
    rows = rowsByKey(businessReportSql(kDay2.addDays(1), kDay2.addDays(1), {}));
    // An empty warehouse code gives SP1 the same stock of 15, with zero movements. FW1, which has
    // neither stock nor movements, is left out.
    EXPECT_DOUBLE_EQ(rows["SP1"][u8("库存")].toDouble(), 15);
    EXPECT_DOUBLE_EQ(rows["SP1"][u8("进货")].toDouble(), 0);
    EXPECT_FALSE(rows.contains("FW1"));
}

TEST_F(BusinessReports, MovementsByAccountHandlerAndCounterpart) {
    const auto sumOf = [this](const QString& sql) { return total(sql, "jine"); };
    const auto count = [this](const QString& sql) { return db().open(sql).recordCount(); };
    EXPECT_EQ(count(movementsSql(kDay1, kDay2)), 6);
    // Three incoming and three outgoing amounts net to 412 − 90 = 322, and all six pass through
    // account ZH1.
    EXPECT_NEAR(sumOf(movementsSql(kDay1, kDay2)), 400 + 6 + 6 - 70 - 10 - 10, 1e-9);
    EXPECT_EQ(count(accountMovementsSql(kDay1, kDay2, "ZH1")), 6);
    EXPECT_EQ(count(accountMovementsSql(kDay1, kDay2, "ZH9")), 0);
    EXPECT_NEAR(sumOf(handlerMovementsSql(kDay1, kDay2, "YWY2")), 6, 1e-9);
    EXPECT_EQ(count(movementsSql(kDay1, kDay1)), 2);

    // A supplier named like a customer: each node lists its own side's movements.
    db().exec("update gy set mingcheng='李四' where bianhao='GHS1'");
    // With the supplier renamed to the name queried for KH1, the name alone no longer separates
    // them; the code and Counterpart kind do. The customer gets 400 − 10, and the supplier gets
    // −70 − 10 + 6.
    db().exec("update gsccmx set khmc='李四' where khmc='五金厂'");
    const QString customer =
        counterpartMovementsSql(kDay1, kDay2, Counterpart::Customer, "KH1", u8("李四"));
    const QString supplier =
        counterpartMovementsSql(kDay1, kDay2, Counterpart::Supplier, "GHS1", u8("李四"));
    EXPECT_EQ(count(customer), 2);
    EXPECT_NEAR(sumOf(customer), 400 - 10, 1e-9);
    EXPECT_EQ(count(supplier), 3);
    EXPECT_NEAR(sumOf(supplier), -70 - 10 + 6, 1e-9);
    // Per account and day: what comes in, what goes out, and the net that the movements sum to.
    db::ResultSet totals = db().open(accountTotalsSql(kDay1, kDay2));
    // There is one row per account and day, both for ZH1. Each day's net must equal that day's
    // account movements, and over both days income of 412 less spending of 90 nets to 322.
    ASSERT_EQ(totals.recordCount(), 2);
    double in = 0, out = 0, net = 0;
    for (int r = 0; r < totals.recordCount(); ++r) {
        EXPECT_EQ(totals.valueAt(r, 0).toString(), "ZH1");
        const QDate day = totals.valueAt(r, 1).toDate();
        EXPECT_NEAR(totals.valueAt(r, totals.columnIndex(u8("净额"))).toDouble(),
                    sumOf(accountMovementsSql(day, day, "ZH1")), 1e-9);
        in += totals.valueAt(r, totals.columnIndex(u8("收入"))).toDouble();
        out += totals.valueAt(r, totals.columnIndex(u8("支出"))).toDouble();
        net += totals.valueAt(r, totals.columnIndex(u8("净额"))).toDouble();
    }
    EXPECT_NEAR(in, 400 + 6 + 6, 1e-9);
    EXPECT_NEAR(out, 70 + 10 + 10, 1e-9);
    EXPECT_NEAR(net, in - out, 1e-9);
    // A supplier code is recognised in lower case, and a customer code is rejected.
    EXPECT_TRUE(isSupplierCode("ghs1"));
    EXPECT_FALSE(isSupplierCode("KH1"));
}

}  // namespace
}  // namespace jxc::statistics
