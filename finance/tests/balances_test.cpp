// Netting a partner's two balances: both end non-negative, at most one non-zero, and what the
// partner owes minus what the company owes is kept.

#include "finance/balances.h"
#include "core/db/resultset.h"
#include "finance/tests/fixture.h"

using namespace jxc;

namespace {

// Adds one row to khinfo and one to gy, with jiesuanje 7 and 9 and, for KH1, jifen 3. The tests
// check these columns afterwards to show that netting leaves them alone.
class Netting : public test::FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        // Stops if the base fixture already failed fatally, so nothing is inserted into a database
        // that was never set up.
        if (HasFatalFailure()) return;
        db().exec("insert into khinfo(bianhao,mingcheng,jiesuanje,jifen) values('KH1','李四',7,3)");
        db().exec("insert into gy(bianhao,mingcheng,jiesuanje) values('GHS1','五金厂',9)");
    }
};

// One row of the table-driven check: the two balances written before netting and the two expected
// after it.
struct NettingCase {
    const char* why;
    std::optional<double> owes, holds;  // qiankuanje, yucunje before; none: never set
    double owesAfter, holdsAfter;
};

// Each case keeps owes minus holds: for example, -20 beside 30 is -50 before, and 0 - 50 = -50
// after. In the last case 0.1 + 0.2 is a double slightly above 0.3, so it can end at exactly 0 and
// 0 only if netting rounds the difference.
const NettingCase kCases[] = {
    {"the larger debt keeps the difference", 100, 30, 70, 0},
    {"the larger credit keeps the difference", 30, 150, 0, 120},
    {"equal balances both become 0", 40, 40, 0, 0},
    {"one balance alone is left as it is", 25, 0, 25, 0},
    {"a negative debt becomes a credit", -20, 0, 0, 20},
    {"a negative credit becomes a debt", 0, -100, 100, 0},
    {"a negative debt beside a credit adds to it", -20, 30, 0, 50},
    {"a negative credit beside a debt adds to it", 10, -5, 15, 0},
    {"two negative balances end as their net", -30, -10, 0, 20},
    {"a balance never set counts as 0", std::nullopt, -12.5, 12.5, 0},
    {"cents are netted on four decimals", 0.1 + 0.2, 0.3, 0, 0},
};

TEST_F(Netting, LeavesBothNonNegativeAndAtMostOneNonZero) {
    // Every case runs on the same row of both tables. Both balances are overwritten first, so the
    // cases do not depend on each other.
    for (const char* table : {"khinfo", "gy"}) {
        const QString code = QLatin1String(table) == "gy" ? "GHS1" : "KH1";
        for (const NettingCase& c : kCases) {
            SCOPED_TRACE(std::string(table) + ": " + c.why);
            // An empty optional is written as SQL NULL, which gives the case of a balance never
            // set.
            db().exec(QStringLiteral("update %1 set qiankuanje=?,yucunje=? where bianhao=?")
                          .arg(QLatin1String(table)),
                      {c.owes ? QVariant(*c.owes) : QVariant(),
                       c.holds ? QVariant(*c.holds) : QVariant(), code});
            finance::netPartnerBalances(db(), table, code);
            db::ResultSet rs = db().open(
                QStringLiteral("select * from %1 where bianhao=?").arg(QLatin1String(table)),
                {code});
            rs.first();
            EXPECT_DOUBLE_EQ(rs.asDouble("qiankuanje"), c.owesAfter);
            EXPECT_DOUBLE_EQ(rs.asDouble("yucunje"), c.holdsAfter);
            // The expected jiesuanje values are the ones SetUp inserted, 9 for gy and 7 for
            // khinfo.
            EXPECT_DOUBLE_EQ(rs.asDouble("jiesuanje"), QLatin1String(table) == "gy" ? 9 : 7)
                << "the running total is not a balance";
        }
    }
    // Checked once, after all the cases have run, so no netting in the loop may have touched
    // jifen.
    EXPECT_DOUBLE_EQ(db().scalar("select jifen from khinfo where bianhao='KH1'").toDouble(), 3);
}

TEST_F(Netting, TouchesOnlyThePartner) {
    // If netting reached KH2 it would turn 5 and 8 into 0 and 3, so unchanged values show that
    // only KH1 was netted.
    db().exec("insert into khinfo(bianhao,mingcheng,qiankuanje,yucunje) values('KH2','王五',5,8)");
    db().exec("update khinfo set qiankuanje=-3,yucunje=0 where bianhao='KH1'");
    finance::netPartnerBalances(db(), "khinfo", "KH1");
    EXPECT_DOUBLE_EQ(db().scalar("select qiankuanje from khinfo where bianhao='KH2'").toDouble(),
                     5);
    EXPECT_DOUBLE_EQ(db().scalar("select yucunje from khinfo where bianhao='KH2'").toDouble(), 8);
}

TEST_F(Netting, AnUnknownPartnerChangesNothingAndAnotherTableIsRefused) {
    // An unknown code must not throw. A table name outside the accepted ones, here with a second
    // statement appended, must throw DbError, and gy still existing shows that the statement never
    // ran.
    EXPECT_NO_THROW(finance::netPartnerBalances(db(), "khinfo", "NOBODY"));
    EXPECT_THROW(finance::netPartnerBalances(db(), "gscc; drop table gy", "KH1"), db::DbError);
    EXPECT_TRUE(db().tableExists("gy"));
}

}  // namespace
