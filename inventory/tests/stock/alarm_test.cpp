// The stock alarm: which goods are listed under each filter, the work table it refills, and the
// latest supplier of each goods item.

#include "inventory/alarm.h"
#include "inventory/tests/stock/stock_fixture.h"

namespace jxc::test {
namespace {

using namespace jxc::inventory;

class Alarm : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        if (HasFatalFailure()) return;
        // The shop's own goods leave the list: each case sets up its own.
        exec("delete from kc");
    }
    // "code=total" of the rows listed, sorted.
    static QStringList listed(db::ResultSet rs) {
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.asString(u8("商品编号")) + "=" + QString::number(rs.asDouble(u8("库存数量")));
        out.sort();
        return out;
    }
};

TEST_F(Alarm, ListsTotalsOutsideTheLimits) {
    // lower 10, upper 100 unless said otherwise
    goods("A", u8("两仓合计低"), "S1", u8("瓶"), 1, 10, 100);
    stock("A", "CK1", 3);
    stock("A", "CK2", 4);
    goods("B", u8("等于下限"), "S1", u8("瓶"), 1, 10, 100);
    stock("B", "CK1", 10);
    goods("C", u8("等于上限"), "S1", u8("瓶"), 1, 10, 100);
    stock("C", "CK1", 100);
    goods("D", u8("高于上限"), "S1", u8("瓶"), 1, 10, 100);
    stock("D", "CK1", 60);
    stock("D", "CK2", 41);
    goods("E", u8("上限为0"), "S1", u8("瓶"), 1, 0, 0);
    stock("E", "CK1", 1);
    goods("F", u8("没有库存行"), "S1", u8("瓶"), 1, 10, 100);
    goods("G", u8("负库存"), "S1", u8("瓶"), 1, 0, 100);
    stock("G", "CK1", -1);

    struct Case {
        AlarmFilter filter;
        QStringList rows;
    };
    const QList<Case> cases{
        {AlarmFilter::Both, {"A=7", "D=101", "E=1", "G=-1"}},
        {AlarmFilter::AboveUpper, {"D=101", "E=1"}},
        {AlarmFilter::BelowLower, {"A=7", "G=-1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(refillAndOpenAlarm(db(), c.filter)), c.rows) << int(c.filter);
        // The statement that totals as it reads lists the same.
        EXPECT_EQ(listed(db().open(currentAlarmSql(c.filter))), c.rows) << int(c.filter);
    }
    // The work table holds one total per goods item with stock rows.
    EXPECT_EQ(scalar("select count(*) from warning").toInt(), 6);
}

TEST_F(Alarm, TheFilterStatementsReadTheTotalsOfTheLastRefill) {
    goods("A", u8("低"), "S1", u8("瓶"), 1, 10, 100);
    stock("A", "CK1", 3);
    EXPECT_EQ(listed(refillAndOpenAlarm(db())), QStringList{"A=3"});
    exec("update kc set kcshuliang=50 where spbianhao='A'");
    EXPECT_EQ(listed(db().open(alarmSql(AlarmFilter::BelowLower))), QStringList{"A=3"});
    // The current list needs no refill.
    EXPECT_TRUE(listed(db().open(currentAlarmSql(AlarmFilter::BelowLower))).isEmpty());
    EXPECT_TRUE(listed(refillAndOpenAlarm(db())).isEmpty());
}

TEST_F(Alarm, RowsCarryTheGoodsColumnsUnderTheirNames) {
    goods("A", u8("低"), "S1", u8("瓶"), 1, 10, 100);
    stock("A", "CK1", 3);
    db::ResultSet rs = refillAndOpenAlarm(db());
    rs.first();
    EXPECT_EQ(rs.asString(u8("商品名称")), u8("低"));
    EXPECT_EQ(rs.asString(u8("商品型号")), "X-1");
    EXPECT_EQ(rs.asString(u8("商品规格")), "500ml");
    EXPECT_EQ(rs.asString(u8("商品颜色")), u8("红"));
    EXPECT_EQ(rs.asDouble(u8("库存上限")), 100);
    EXPECT_EQ(rs.asDouble(u8("库存下限")), 10);
}

TEST_F(Alarm, LatestSupplierIsThatOfTheLatestPurchaseLine) {
    exec("insert into gy(bianhao,mingcheng) values('GY1','华东五金')");
    exec("insert into gy(bianhao,mingcheng) values('GY2','南方饮料')");
    const auto line = [this](const char* goods, const char* supplier, const QDate& date) {
        exec(
            "insert into jhc(liushuihao,spbianhao,ckbianhao,khbianhao,jhrq,shuliang) "
            "values('JH1',?,'CK1',?,?,1)",
            {goods, supplier, date});
    };
    const QDate d(2026, 3, 10);
    line("SP1", "GY1", d);
    line("SP1", "GY2", d.addDays(2));
    line("SP1", "GY1", d.addDays(1));
    line("SP3", "GY1", d);
    line("SP2", "GONE", d);
    const QHash<QString, QString> s = latestSuppliers(db());
    EXPECT_EQ(s.value("sp1"), u8("南方饮料"));
    EXPECT_EQ(s.value("sp3"), u8("华东五金"));
    EXPECT_EQ(s.value("sp2"), "GONE");
    EXPECT_FALSE(s.contains("sp9"));
}

}  // namespace
}  // namespace jxc::test
