// Fund movements without windows: the vocabulary, writing a movement with its balance, and the
// movement list's statements and date filter.

#include "finance/movements.h"

#include <set>
#include <string>

#include "core/db/dberror.h"
#include "finance/movementkinds.h"
#include "finance/tests/fixture.h"

using namespace jxc;
using namespace jxc::finance;
namespace mv = jxc::movement;

namespace {

// Linear search of the vocabulary by text. It returns nullptr when the text is absent, and the
// callers turn that into an assertion failure.
const mv::Kind* findKind(std::string_view text) {
    for (const mv::Kind& k : mv::kAllKinds)
        if (text == k.text) return &k;
    return nullptr;
}

TEST(MovementKinds, EveryDocumentVariantIsAKindOfTheVocabularyWithItsSignAndTable) {
    using D = mv::Document;
    using P = mv::Payment;
    // A set drops duplicates, so a set as large as kAllKinds shows that every text is distinct.
    std::set<std::string> texts;
    for (const mv::Kind& k : mv::kAllKinds)
        texts.insert(k.text);
    EXPECT_EQ(texts.size(), mv::kAllKinds.size());  // no text twice

    // Four documents times four payment variants gives 16 combinations. Each must resolve to an
    // entry of the vocabulary whose sign and table match those the document itself reports.
    for (D d : {D::Sale, D::CustomerReturn, D::Purchase, D::SupplierReturn}) {
        for (P p : {P::Exact, P::Discounted, P::Owing, P::Overpaid}) {
            const mv::Kind* k = findKind(mv::documentKind(d, p));
            ASSERT_NE(k, nullptr) << mv::documentKind(d, p);
            EXPECT_EQ(k->sign, mv::documentSign(d)) << k->text;
            EXPECT_STREQ(k->table, mv::documentTable(d)) << k->text;
        }
    }
    // The texts the postings write, pinned: a sale on credit and a purchase that overpaid.
    EXPECT_STREQ(mv::documentKind(D::Sale, P::Owing), "客户欠款销售");
    EXPECT_STREQ(mv::documentKind(D::Purchase, P::Overpaid), "公司结余进货");
    EXPECT_STREQ(mv::documentKind(D::CustomerReturn, P::Owing), "欠款客户退货");
    EXPECT_STREQ(mv::documentKind(D::SupplierReturn, P::Discounted), "公司优惠退货");
    // Movements without a document name no table.
    EXPECT_STREQ(findKind("公司其他支出")->table, "");
    EXPECT_EQ(findKind("公司其他支出")->sign, -1);
    // documentViewWindow maps a movement's table to the window that shows its document. An empty
    // table gives an empty name, matching the kinds that have no document.
    EXPECT_EQ(mv::documentViewWindow("yewuzhu"), "xs_ckxx_frm");
    EXPECT_EQ(mv::documentViewWindow("jh"), "xiangxijh_frm");
    EXPECT_EQ(mv::documentViewWindow(""), "");
}

// No setup of its own: each test adds the accounts it needs, because the base SetUp empties gscc.
class Movements : public test::FinanceFixture {};

TEST_F(Movements, AMovementMovesItsAccountByTheSameAmount) {
    addAccount("KH1", "工商银行", "6222", 1000);
    addAccount("KH2", "现金", "0", 50);
    // The amounts carry their sign as written. The balance checks below add them unchanged, so the
    // kind does not flip the sign of an amount.
    const FundMovement moves[] = {
        {"KH1", 250.5, mv::kSale, "YWY1", "张三", mv::kSalesTable, "XS101", QDate(2026, 2, 1)},
        {"KH1", -80, mv::kPurchaseOnCredit, "YWY2", "供货商甲", mv::kPurchaseTable, "JH102",
         QDate(2026, 2, 2)},
        {"KH1", 30, mv::kCustomerPays, "YWY1", "张三", "", "", QDate(2026, 2, 3)},
        {"KH2", -20, mv::kOtherExpense, "YWY1", "房租", "", "7", QDate(2026, 2, 3)},
    };
    for (const FundMovement& f : moves)
        recordMovement(db(), f);

    // The balance is the entered one plus the sum of the account's movements.
    EXPECT_DOUBLE_EQ(balance("KH1"), 1000 + 250.5 - 80 + 30);
    // 250.5 - 80 + 30 = 200.5. The movement rows of KH1 sum to exactly the change in its balance.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(jine) from gsccmx where kahao='KH1'").toDouble(),
                     200.5);
    // 50 - 20 = 30.
    EXPECT_DOUBLE_EQ(balance("KH2"), 30);

    db::ResultSet rs = db().open("select * from gsccmx where lsh='JH102'");
    ASSERT_EQ(rs.recordCount(), 1);
    rs.first();
    EXPECT_EQ(rs.asString("kahao"), "KH1");
    EXPECT_DOUBLE_EQ(rs.asDouble("jine"), -80);
    EXPECT_EQ(rs.asString("mx"), "公司欠款进货");
    EXPECT_EQ(rs.asString("ywybianhao"), "YWY2");
    EXPECT_EQ(rs.asString("khmc"), "供货商甲");
    EXPECT_EQ(rs.asString("gl"), "jh");
    EXPECT_EQ(rs.asDate("rq"), QDate(2026, 2, 2));
    // None of the values given fills khbianhao, so it stays NULL.
    EXPECT_TRUE(rs.isNull("khbianhao"));
}

TEST_F(Movements, AMovementOfAnUnknownAccountWritesNothing) {
    addAccount("KH1", "现金", "0", 100);
    // The test opens the transaction itself. After the throw it commits, so the first movement
    // must survive the second one's failure.
    db().begin();
    recordMovement(db(), {"KH1", 10, mv::kSale, "", "", mv::kSalesTable, "XS1", QDate(2026, 1, 1)});
    EXPECT_THROW(recordMovement(db(), {"KH9", 10, mv::kSale, "", "", mv::kSalesTable, "XS1",
                                       QDate(2026, 1, 1)}),
                 db::DbError);
    db().commit();  // the caller's transaction keeps what went right before
    EXPECT_EQ(count("select count(*) from gsccmx"), 1);
    // 100 + 10: the movement that succeeded still moved its account.
    EXPECT_DOUBLE_EQ(balance("KH1"), 110);
}

// Both "all" and an empty string mean no account filter. The quote in K'H must be doubled inside
// the SQL literal.
TEST_F(Movements, TheListStatementFollowsTheAccountAndStaffFilters) {
    const struct {
        const char* account;
        const char* staff;
        const char* sql;
    } cases[] = {
        {"all", "", "select * from gsccmx"},
        {"", "", "select * from gsccmx"},
        {"KH1", "", "select * from gsccmx where kahao='KH1'"},
        {"KH1", "YWY1", "select * from gsccmx where kahao='KH1' and ywybianhao='YWY1'"},
        {"all", "YWY1", "select * from gsccmx where ywybianhao='YWY1'"},
        {"K'H", "", "select * from gsccmx where kahao='K''H'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movementQuery(c.account, c.staff), c.sql) << c.account << "/" << c.staff;
    // Dates are written as #yyyy-MM-dd# literals, and both bounds are inclusive comparisons.
    EXPECT_EQ(movementDateFilter(QDate(2026, 1, 5), QDate(2026, 12, 31)),
              "rq >= #2026-01-05# and rq <=#2026-12-31#");
}

// Three movements by YWY1 on 1, 5 and 9 January, spread over both accounts, and one by YWY2 on 5
// January that the staff filter must drop.
TEST_F(Movements, StaffFilterOverAllAccountsThenTheDateFilterNarrowsFurther) {
    addAccount("KH1", "工商银行", "6222", 0);
    addAccount("KH2", "现金", "0", 0);
    recordMovement(db(), {"KH1", 10, mv::kSale, "YWY1", "甲", "yewuzhu", "XS1", QDate(2026, 1, 1)});
    recordMovement(db(), {"KH2", 20, mv::kSale, "YWY1", "乙", "yewuzhu", "XS2", QDate(2026, 1, 5)});
    recordMovement(db(), {"KH2", 40, mv::kSale, "YWY1", "丙", "yewuzhu", "XS3", QDate(2026, 1, 9)});
    recordMovement(db(), {"KH1", 80, mv::kSale, "YWY2", "丁", "yewuzhu", "XS4", QDate(2026, 1, 5)});

    db::ResultSet rs = db().open(movementQuery("all", "YWY1"));
    // The rows of YWY1 over both accounts: XS1, XS2 and XS3.
    EXPECT_EQ(rs.recordCount(), 3);
    rs.setFilter(movementDateFilter(QDate(2026, 1, 5), QDate(2026, 1, 9)));
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 2);  // both bounds included
    // Filtering stays switched on from before, so the new filter applies at once. Only XS2 on the
    // 5th falls between the 2nd and the 5th.
    rs.setFilter(movementDateFilter(QDate(2026, 1, 2), QDate(2026, 1, 5)));
    ASSERT_EQ(rs.recordCount(), 1);
    rs.first();
    EXPECT_EQ(rs.asString("khmc"), "乙");
}

}  // namespace
