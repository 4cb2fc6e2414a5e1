// A small shop of ten days: its books agree with their movements, the same seed makes the same
// books, and the check finds each kind of disagreement a faulty posting could leave.

#include <gtest/gtest.h>

#include "core/testsupport/programfoldertest.h"
#include "tools/shopgen/shopgen.h"

using namespace jxc;

namespace {

shopgen::Options smallShop(quint64 seed = 7) {
    shopgen::Options o;
    o.size.goods = 300;
    o.size.services = 3;
    o.size.customers = 40;
    o.size.suppliers = 6;
    o.size.staff = 3;
    o.size.salesPerDay = 25;
    // Over the turn of a year: a Sunday's settlements, the month-end count, the payments of the
    // first of the month and the new year's prices.
    o.days = 10;
    o.lastDay = QDate(2026, 1, 2);
    o.seed = seed;
    return o;
}

class ShopGenerator : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // What is tested is what the books hold, not that each day reaches the disk.
        if (!HasFatalFailure() && !db().isServer()) db().execNative("pragma synchronous=OFF");
    }
};

TEST_F(ShopGenerator, BooksOfTenDaysAgreeWithTheirMovements) {
    const shopgen::Summary s = shopgen::generateShop(m, smallShop());
    EXPECT_GT(s.sales, 150);
    EXPECT_GT(s.saleLines, s.sales * 5);
    EXPECT_GT(s.purchases, 6);  // the opening stock and the deliveries
    EXPECT_GT(s.customerReturns, 0);
    EXPECT_GT(s.transfers, 0);
    EXPECT_GT(s.payments + s.repayments, 0);
    EXPECT_EQ(s.counts, 40);
    EXPECT_GT(s.otherRecords, 3);
    EXPECT_EQ(db().scalar("select count(*) from yewuzhu").toLongLong(), s.sales);
    EXPECT_EQ(db().scalar("select count(*) from yewuc").toLongLong(), s.saleLines);
    // Nothing is sold that was not there.
    EXPECT_EQ(db().scalar("select count(*) from kc where kcshuliang < 0").toInt(), 0);
    EXPECT_EQ(shopgen::checkBooks(db()), QStringList());
}

TEST_F(ShopGenerator, TheSameSeedMakesTheSameBooks) {
    const auto digest = [](db::Database& d) {
        QStringList parts;
        for (const char* sql :
             {"select count(*), sum(xjjine), sum(shuliang) from yewuc",
              "select count(*), sum(xjjine) from jhc", "select sum(kcshuliang) from kc",
              "select sum(jine) from gscc", "select sum(qiankuanje), sum(yucunje) from khinfo",
              "select sum(avgPrice) from sp", "select max(liushuihao) from yewuzhu"}) {
            db::ResultSet rs = d.open(QString::fromLatin1(sql));
            for (int c = 0; c < rs.columnCount(); ++c)
                parts << rs.valueAt(0, c).toString();
        }
        return parts.join(u' ');
    };
    shopgen::Options o = smallShop(11);
    o.days = 3;
    shopgen::generateShop(m, o);
    const QString first = digest(db());

    test::TempFolder other;
    ASSERT_TRUE(copyTemplate(other.path()));
    db::schema::createNewDatabase(databasePath(other.path()));
    Tdm second;
    ASSERT_EQ(second.start(other.path()).status, StartupResult::Status::Ok);
    shopgen::generateShop(second, o);
    EXPECT_EQ(digest(second.db()), first);
}

// Each row breaks one book behind the postings' back; the check names what disagrees.
TEST_F(ShopGenerator, TheCheckFindsEachKindOfDisagreement) {
    shopgen::Options o = smallShop(3);
    o.days = 2;
    shopgen::generateShop(m, o);
    ASSERT_EQ(shopgen::checkBooks(db()), QStringList());
    struct Case {
        const char* fault;
        const char* statement;
        const char* found;
    } cases[] = {
        {"stock changed without a movement",
         "update kc set kcshuliang = kcshuliang + 1 where spbianhao = 'SP00001' and "
         "ckbianhao = 'CK2'",
         "stock sp00001 ck2"},
        {"an account changed without a movement",
         "update gscc set jine = jine + 10 where "
         "bianhao = 'ZH1'",
         "account zh1"},
        {"a customer owing more without a ledger row",
         "update khinfo set qiankuanje = qiankuanje + 5 where bianhao = 'KH0002'",
         "khinfo balance kh0002"},
        {"a supplier balance below 0 (the net kept)",
         "update gy set yucunje = yucunje - 1000, qiankuanje = qiankuanje - 1000 where "
         "bianhao = 'GHS001'",
         "gy GHS001: a balance below 0"},
        {"points without a movement",
         "update khinfo set jifen = jifen + 3 where bianhao = "
         "'KH0001'",
         "points kh0001"},
        {"a sale whose total is not its lines'",
         "update yewuzhu set zjine = zjine + 1 where liushuihao = (select min(liushuihao) from "
         "yewuzhu)",
         "yewuzhu XS"},
        {"lines left by a deleted sale",
         "delete from yewuzhu where liushuihao = (select min(liushuihao) from yewuzhu)", "yewuc: "},
        {"an average cost above every price paid",
         "update sp set avgPrice = 99999 where bianhao = 'SP00002'", "average cost SP00002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        db().begin();
        db().exec(QString::fromUtf8(c.statement));
        const QStringList problems = shopgen::checkBooks(db());
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_TRUE(problems.first().contains(QString::fromUtf8(c.found)))
            << qPrintable(problems.join(u'\n'));
        db().rollback();
    }
}

}  // namespace
