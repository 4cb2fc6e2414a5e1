// Other income and expenses: the record, its movement and its account, saved and deleted
// together or not at all.

#include "finance/otherrecords.h"
#include "core/db/dberror.h"
#include "finance/settlements.h"
#include "finance/tests/fixture.h"

using namespace jxc;
using namespace jxc::finance;

namespace {

// One fixed date, so record rows and movement rows can be compared against a constant.
const QDate kDay(2026, 3, 16);

class OtherRecords : public test::FinanceFixture {
protected:
    // ZH1 is the default account, marked "是", holding 1000. YWY1 gives the lists a handler name to
    // join.
    void SetUp() override {
        FinanceFixture::SetUp();
        if (HasFatalFailure()) return;
        addAccount("ZH1", "现金", "0", 1000, "是");
        addStaff("YWY1", "王五");
    }
    // Builds a record with fixed item, company, note, handler and date; only the side, the amount
    // and the account vary.
    OtherRecord record(OtherSide side, double amount, const QString& account = "ZH1") {
        return {side, "房租", "本店", amount, "三月", "YWY1", account, kDay};
    }
    // Turns each row into its column values joined by commas, so whole tables can be compared as
    // string lists.
    QStringList rows(const QString& sql) {
        QStringList out;
        db::ResultSet rs = db().open(sql);
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList row;
            for (int c = 0; c < rs.columnCount(); ++c)
                row << rs.value(c).toString();
            out << row.join(",");
        }
        return out;
    }
    // A snapshot of both record tables, every movement and every account balance. Equal snapshots
    // before and after an operation show that it left nothing behind.
    QStringList dump() {
        return rows("select * from gsqtsr") + rows("select * from gsqtzc") +
               rows("select * from gsccmx") + rows("select bianhao,jine from gscc");
    }
};

TEST(OtherInput, RefusalsComeInTheOrderTheUserIsTold) {
    struct Case {
        const char* amount;
        const char* staff;
        const char* account;
        const char* refusal;
    };
    // Each case fills one more field, so the expected refusal is the first check that fails: the
    // handler, then the account, then the amount. The amount must parse and be above 0.
    const Case cases[] = {
        {"", "", "", kOtherHandlerMissing},     {"", "YWY1", "", kOtherAccountMissing},
        {"", "YWY1", "ZH1", kAmountInvalid},  // an empty amount would be booked as 0
        {"abc", "YWY1", "ZH1", kAmountInvalid}, {"-80", "YWY1", "ZH1", kAmountInvalid},
        {"0", "YWY1", "ZH1", kAmountInvalid},   {"250.5", "YWY1", "ZH1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(otherRefusal(c.amount, c.staff, c.account), QString::fromUtf8(c.refusal))
            << c.amount << "|" << c.staff << "|" << c.account;
}

TEST_F(OtherRecords, ARecordMovesItsAccountAndWritesOneMovementThatItsDeletionTakesBack) {
    struct Case {
        OtherSide side;
        double amount;
        double signedAmount;
        const char* kind;
        const char* table;
        const char* itemColumn;
    };
    const Case cases[] = {
        {OtherSide::Income, 250.5, 250.5, "公司其他收入", "gsqtsr", "srxm"},
        {OtherSide::Expense, 80, -80, "公司其他支出", "gsqtzc", "zcxm"},
    };
    // For each side: save the record, check the signed change of the account and every column of
    // the record and of its only movement, then delete it and require the snapshot taken before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Taken for each case, so the second case starts from the state the first one's deletion
        // restored.
        const QStringList before = dump();
        const int id = addOtherRecord(db(), record(c.side, c.amount));
        EXPECT_DOUBLE_EQ(balance("ZH1"), 1000 + c.signedAmount);
        db::ResultSet r = db().open(QString("select * from %1 where id = %2").arg(c.table).arg(id));
        ASSERT_EQ(r.recordCount(), 1);
        r.first();
        EXPECT_EQ(r.asString(c.itemColumn), "房租");
        EXPECT_EQ(r.asString("gsmc"), "本店");
        EXPECT_DOUBLE_EQ(r.asDouble("jine"), c.amount);
        EXPECT_EQ(r.asString("bz"), "三月");
        EXPECT_EQ(r.asString("ywybh"), "YWY1");
        EXPECT_EQ(r.asString("gscc"), "ZH1");
        EXPECT_EQ(r.asDate("rq"), kDay);
        db::ResultSet mv = db().open("select * from gsccmx");
        ASSERT_EQ(mv.recordCount(), 1);
        mv.first();
        EXPECT_EQ(mv.asString("kahao"), "ZH1");
        EXPECT_DOUBLE_EQ(mv.asDouble("jine"), c.signedAmount);
        EXPECT_EQ(mv.asString("mx"), QString::fromUtf8(c.kind));
        EXPECT_EQ(mv.asString("ywybianhao"), "YWY1");
        EXPECT_EQ(mv.asString("khmc"), "房租");
        EXPECT_EQ(mv.asString("gl"), "");
        // The movement's lsh holds the record id as text; it is one of the keys deletion finds the
        // movement by.
        EXPECT_EQ(mv.asString("lsh"), QString::number(id));
        EXPECT_EQ(mv.asDate("rq"), kDay);

        deleteOtherRecord(db(), c.side, id);
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(OtherRecords, DeletionTakesOnlyItsOwnMovement) {
    // An income and an expense may share an id; each deletion finds its movement by kind too.
    const int income = addOtherRecord(db(), record(OtherSide::Income, 100));
    const int expense = addOtherRecord(db(), record(OtherSide::Expense, 40));
    // Both record tables start empty, so the first ids are equal. That makes the kind necessary to
    // tell the two movements apart.
    ASSERT_EQ(income, expense);
    deleteOtherRecord(db(), OtherSide::Income, income);
    EXPECT_EQ(rows("select mx,jine from gsccmx"), QStringList{"公司其他支出,-40"});
    // 1000 + 100 - 40 = 1060 after both saves; deleting the income takes its 100 back, leaving
    // 960.
    EXPECT_DOUBLE_EQ(balance("ZH1"), 960);
}

TEST_F(OtherRecords, FailuresLeaveEveryTableAsItWas) {
    // The record kept here makes kept + 1 an id that no row has.
    const int kept = addOtherRecord(db(), record(OtherSide::Income, 100));
    {
        SCOPED_TRACE("saving into an account deleted meanwhile");
        const QStringList before = dump();
        EXPECT_THROW(addOtherRecord(db(), record(OtherSide::Expense, 5, "ZH9")), db::DbError);
        EXPECT_EQ(dump(), before);
    }
    {
        SCOPED_TRACE("deleting a record deleted meanwhile");
        const QStringList before = dump();
        EXPECT_THROW(deleteOtherRecord(db(), OtherSide::Income, kept + 1), db::DbError);
        EXPECT_EQ(dump(), before);
    }
    // A depth of 0 after both failures shows that neither left a transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(OtherRecords, ARecordWhoseAccountWasDeletedIsDeletedWithItsMovement) {
    const int id = addOtherRecord(db(), record(OtherSide::Income, 100));
    // The account is deleted directly, behind the finance functions, so the record and its
    // movement name an account that no longer exists.
    db().exec("delete from gscc where bianhao='ZH1'");
    const QStringList accounts = rows("select bianhao,jine from gscc");
    // Deletion then succeeds and returns a message instead of throwing, and no account is
    // recreated to take the amount back.
    EXPECT_EQ(deleteOtherRecord(db(), OtherSide::Income, id),
              QStringLiteral("账号已不存在：ZH1，记录已删除，金额未退回任何账号"));
    EXPECT_EQ(rows("select * from gsqtsr"), QStringList());
    EXPECT_EQ(rows("select * from gsccmx"), QStringList());
    EXPECT_EQ(rows("select bianhao,jine from gscc"), accounts) << "no account made or changed";
}

TEST_F(OtherRecords, TheListShowsThePeriodWithHandlerAndAccountNames) {
    for (const QDate& d : {QDate(2026, 3, 1), QDate(2026, 3, 5), QDate(2026, 3, 6)}) {
        // Expenses on 1, 5 and 6 March, each amount being its day number, so the amounts show
        // which dates the list kept.
        OtherRecord r = record(OtherSide::Expense, d.day());
        r.date = d;
        addOtherRecord(db(), r);
    }
    // Wrapped in a subquery to pick named columns. The list joins the handler's name and the
    // account's type and card, zhmc being the type followed by the card. It keeps 1 and 5 March,
    // so both ends of the period count.
    EXPECT_EQ(
        rows("select zcxm,jine,ywymc,zhlx,zhkh,zhmc from (" +
             otherListQuery(OtherSide::Expense, QDate(2026, 3, 1), QDate(2026, 3, 5)) + ") q"),
        (QStringList{"房租,1,王五,现金,0,现金0", "房租,5,王五,现金,0,现金0"}));
    // No income was saved, so the income list over the whole month is empty.
    EXPECT_EQ(rows(otherListQuery(OtherSide::Income, QDate(2026, 3, 1), QDate(2026, 3, 31))),
              QStringList{});
    EXPECT_EQ(db().open(otherRecordsQuery(OtherSide::Expense, {3, 1})).recordCount(), 2);
}

}  // namespace
