// A save that fails leaves the database exactly as it was, and a second attempt posts the whole
// document once; two programs saving at the same moment both land.

#include <thread>

#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Fixture that posts one prepared sale touching many tables. It is used to compare the database
// before and after failed saves and to check what a single successful posting leaves.
class Failures : public test::PostingFixture {
protected:
    // A sale that touches every table a posting writes: points, a credit with netting, sized
    // stock, stock with and without a row.
    void prepareSale() {
        // A prepaid 5 on KH1 nets against the credit: the lines total 2 × 10 + 1 × 2 = 22, 12 is
        // paid, and the 10 owed minus 5 prepaid leaves the 5 owed and 0 prepaid checked later.
        db().exec("update khinfo set yucunje=5 where bianhao='KH1'");
        db().exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',3)");
        // SP1 has a stock row and drops from 10 to 8. SP3 has none, so posting creates one at −1.
        lines = {line("SP1", 2, 10), line("SP3", 1, 2)};
        h = header(DocumentKind::Sale);
        pay(h, lines, 12);
        sizes.add("SP2", "60x60", "CK1", 4, -1);
        sizes.add("SP2", "30x30", "CK1", 2, -2);
    }
    // What one posting of the prepared sale leaves behind.
    void expectPostedOnce() {
        const QString doc = db::quoted(h.number);
        EXPECT_EQ(count("select count(*) from yewuzhu where liushuihao=" + doc), 1);
        EXPECT_EQ(count("select count(*) from yewuc where liushuihao=" + doc), 2);
        EXPECT_EQ(count("select count(*) from gsccmx where lsh=" + doc), 1);
        EXPECT_EQ(count("select count(*) from khhk where caozuo=" + doc), 1);
        EXPECT_EQ(count("select count(*) from jfmx where djh=" + doc), 1);
        EXPECT_DOUBLE_EQ(stock("SP1"), 8);
        EXPECT_DOUBLE_EQ(stock("SP3"), -1);
        EXPECT_DOUBLE_EQ(number("select sl from floor where guige='60x60' and ckbianhao='CK1'"), 2);
        EXPECT_DOUBLE_EQ(number("select sl from floor where guige='30x30' and ckbianhao='CK1'"),
                         -2);
        // The account starts at 1000 and receives the 12 paid.
        EXPECT_DOUBLE_EQ(account(), 1012);
        EXPECT_DOUBLE_EQ(number("select qiankuanje from khinfo where bianhao='KH1'"), 5);
        EXPECT_DOUBLE_EQ(number("select yucunje from khinfo where bianhao='KH1'"), 0);
        EXPECT_DOUBLE_EQ(number("select jifen from khinfo where bianhao='KH1'"), 4.5);
    }

    QList<DocumentLine> lines;
    DocumentHeader h;
    SizedStock sizes;
};

struct FailureCase {
    const char* why;
    // Either a trigger refuses writes (name, event, table) or a statement is the cause (cause,
    // undone by remedy).
    const char* trigger;
    const char* event;
    const char* table;
    const char* cause;
    const char* remedy;
    // The text the error message must contain. The trigger cases give it to the trigger, and the
    // other cases expect the posting's own message.
    const char* message;
};

// Five causes: two triggers that refuse writes to yewuc or kc, and three deletions of the
// customer, account or warehouse, each undone by an insert that restores the row.
const FailureCase kFailures[] = {
    {"a line cannot be written", "fail_line", "insert", "yewuc", nullptr, nullptr, "line refused"},
    {"the stock row of the last line cannot be created", "fail_stock", "insert", "kc", nullptr,
     nullptr, "stock refused"},
    {"the customer was deleted by another program", nullptr, nullptr, nullptr,
     "delete from khinfo where bianhao='KH1'",
     "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
     "values('KH1','李四',0,5,0,0)",
     "客户已不存在：KH1"},
    {"the account was deleted by another program", nullptr, nullptr, nullptr,
     "delete from gscc where bianhao='ZH1'",
     "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','0',1000,'是')",
     "没有这个账号：ZH1"},
    {"the warehouse was deleted by another program", nullptr, nullptr, nullptr,
     "delete from ck where bianhao='CK1'",
     "insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')", "仓库已不存在：CK1"},
};

// Lets gtest print the reason of a failing case instead of the raw struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.why;
}

class FailingSave : public Failures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingSave, LeavesEveryTableAsItWasAndTheSecondAttemptPostsOnce) {
    const FailureCase& c = GetParam();
    prepareSale();
    if (c.trigger)
        test::refuseWrites(db(), c.trigger, c.event, c.table, c.message);
    else
        db().exec(u8(c.cause));

    // A full dump taken before the save is compared afterwards, so any table the failed posting
    // touched shows up as a difference.
    const QStringList before = dump();
    try {
        postSale(m, h, lines, sizes);
        ADD_FAILURE() << "the save did not fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(u8(c.message))) << e.message().toStdString();
    }
    // A transaction depth of 0 shows that the failed posting closed its transaction.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(dump(), before);

    // The cause is removed and the same sale posted again. expectPostedOnce would catch rows left
    // over from the failed attempt as doubles.
    if (c.trigger)
        test::allowWrites(db(), c.trigger, c.table);
    else
        db().exec(u8(c.remedy));
    postSale(m, h, lines, sizes);
    expectPostedOnce();
}

// Cases are named by index, because the reason strings contain spaces and are not valid test
// names.
INSTANTIATE_TEST_SUITE_P(Causes, FailingSave, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return "Cause" + std::to_string(info.index);
                         });

TEST_F(Failures, ADocumentNumberIsPostedOnlyOnce) {
    prepareSale();
    postSale(m, h, lines, sizes);
    const QStringList before = dump();
    // Posting the same number again throws and leaves every table unchanged.
    EXPECT_THROW(postSale(m, h, lines, sizes), db::DbError);
    EXPECT_EQ(dump(), before);
    expectPostedOnce();
}

TEST_F(Failures, ASupplierDeletedMeanwhileFailsThePurchase) {
    // The supplier is removed before the purchase so that posting fails partway.
    db().exec("delete from gy where bianhao='GHS1'");
    const QList<DocumentLine> purchase{line("SP1", 2, 10)};
    DocumentHeader ph = header(DocumentKind::Purchase);
    pay(ph, purchase, 20);
    const QStringList before = dump();
    try {
        postPurchase(m, ph, purchase, {});
        ADD_FAILURE() << "the save did not fail";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), u8("供货商已不存在：GHS1"));
    }
    EXPECT_EQ(dump(), before);
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='SP1'"), 8)
        << "the average cost is rolled back too";
}

TEST_F(Failures, TwoProgramsSavingSalesAtTheSameMomentBothLand) {
    constexpr int kSalesEach = 15;
    const QString folder = dir.path();
    // Each thread opens its own Tdm on the same folder and posts 15 sales of two lines, each line
    // being 1 unit at 10. Errors are carried back as strings and checked after both threads join.
    auto seller = [folder](QStringList* numbers, QString* error) {
        try {
            Tdm own;
            own.start(folder);
            for (int i = 0; i < kSalesEach; ++i) {
                DocumentHeader sh = test::headerFor(own, DocumentKind::Sale);
                DocumentLine a, b;
                a.goods = "SP1";
                b.goods = "SP3";
                for (DocumentLine* l : {&a, &b}) {
                    l->warehouse = "CK1";
                    l->price = 10;
                    l->quantity = 1;
                    l->amount = 10;
                }
                sh.due = sh.paid = 20;
                postSale(own, sh, {a, b}, {});
                *numbers << sh.number;
            }
        } catch (const db::DbError& e) {
            *error = e.message();
        }
    };
    QStringList first, second;
    QString firstError, secondError;
    std::thread one(seller, &first, &firstError);
    std::thread two(seller, &second, &secondError);
    one.join();
    two.join();
    ASSERT_TRUE(firstError.isEmpty()) << firstError.toStdString();
    ASSERT_TRUE(secondError.isEmpty()) << secondError.toStdString();

    QStringList all = first + second;
    // With duplicates removed, the list must still hold 30 numbers, so the two programs never drew
    // the same number.
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 2 * kSalesEach) << "numbers never repeat";
    EXPECT_EQ(count("select count(*) from yewuzhu"), 2 * kSalesEach);
    EXPECT_EQ(count("select count(distinct liushuihao) from yewuzhu"), 2 * kSalesEach);
    EXPECT_EQ(count("select count(*) from yewuc"), 4 * kSalesEach);
    // SP1 starts at 10 and loses 1 per sale: 10 − 30 = −20. SP3 has no row to start with and ends
    // at −30 in a single row.
    EXPECT_DOUBLE_EQ(stock("SP1"), 10 - 2 * kSalesEach);
    EXPECT_DOUBLE_EQ(stock("SP3"), -2 * kSalesEach);
    EXPECT_EQ(count("select count(*) from kc where spbianhao='SP3'"), 1)
        << "the missing stock row is created once";
    // Each sale pays 20 into the account and adds 20 to jiesuanje: 1000 + 30 × 20 = 1600.
    EXPECT_DOUBLE_EQ(account(), 1000 + 2 * kSalesEach * 20);
    EXPECT_DOUBLE_EQ(number("select jiesuanje from khinfo where bianhao='KH1'"),
                     2 * kSalesEach * 20);
}

}  // namespace
