// Payments between the company and its partners: every table a payment touches, the refusals,
// the failures that leave nothing behind, and the books that stay balanced.

#include <QRandomGenerator>

#include "core/db/dberror.h"
#include "finance/movementkinds.h"
#include "finance/otherrecords.h"
#include "finance/settlements.h"
#include "finance/tests/fixture.h"

using namespace jxc;
using namespace jxc::finance;

namespace {

// Lets GoogleTest print a QString in failure messages as quoted text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The single booking date every payment and repayment in these tests uses, so each written row's
// date and the repayment note can be compared exactly.
const QDate kDay(2026, 3, 5);

// Builds a points rule with only its kind and divisor set. With the default divisor of 100, a
// PerAmount payment of 250 earns 250 / 100 = 2.5 points, truncated to 2.
crm::PointsRule rule(crm::PointsRule::Kind kind, int unit = 100) {
    crm::PointsRule r;
    r.kind = kind;
    r.yuanPerPoint = unit;
    return r;
}

// Each test starts from account ZH1 holding 1000, staff YWY1, customer KH1 owing 100 with 10
// points and nothing held, and supplier GHS1 for which the company holds 100.
class Settlements : public test::FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        // A fatal failure in the base setup leaves no usable database, so the inserts below are
        // skipped.
        if (HasFatalFailure()) return;
        addAccount("ZH1", "现金", "0", 1000, "是");
        addStaff("YWY1", "王五");
        db().exec(
            "insert into khinfo(bianhao,mingcheng,qiankuanje,yucunje,jifen) "
            "values('KH1','张三',100,0,10)");
        db().exec(
            "insert into gy(bianhao,mingcheng,qiankuanje,yucunje) "
            "values('GHS1','供货商甲',0,100)");
    }

    // Writes both balance columns in one statement. Taking QVariant lets a case pass a null, which
    // stands for a balance that was never set. The table name is concatenated into the SQL, so
    // only the fixed table names of the tests go here.
    void setBalances(const QString& table, const QString& code, const QVariant& owes,
                     const QVariant& holds) {
        db().exec("update " + table + " set qiankuanje=?, yucunje=? where bianhao=?",
                  {owes, holds, code});
    }
    // Reads the query's scalar as a number; a null result, such as a sum over no rows, reads as 0.
    double value(const QString& sql) { return db().scalar(sql).toDouble(); }

    // Every table a payment may touch, as text, to compare before and after a failure.
    QStringList dump() {
        // Each row's columns are joined by commas and each table ends with "--". A row moving from
        // one table to the next still changes the list, so any write to any of these tables shows
        // up when two dumps are compared.
        QStringList out;
        for (const char* sql :
             {"select bianhao,qiankuanje,yucunje,jifen from khinfo order by bianhao",
              "select bianhao,qiankuanje,yucunje from gy order by bianhao",
              "select bianhao,jine from gscc order by bianhao", "select * from gsccmx",
              "select * from khhk", "select * from gyhk", "select * from jfmx",
              "select liushuihao,djzhuangtai,sfshangchuan from yewuzhu", "select * from gsqtsr",
              "select * from gsqtzc"}) {
            db::ResultSet rs = db().open(QString::fromUtf8(sql));
            for (rs.first(); !rs.eof(); rs.next()) {
                QStringList row;
                for (int c = 0; c < rs.columnCount(); ++c)
                    row << rs.value(c).toString();
                out << row.join(",");
            }
            out << "--";
        }
        return out;
    }

    // A payment that passes every check, aimed at the fixture partner of the given side; each test
    // changes only the fields it is about.
    PartnerPayment payment(PartnerSide side, PartnerPayment::Kind kind, double amount) {
        PartnerPayment p;
        p.side = side;
        p.kind = kind;
        p.partner = side == PartnerSide::Customer ? "KH1" : "GHS1";
        p.amount = amount;
        p.staff = "YWY1";
        p.account = "ZH1";
        p.remark = "结清部分";
        p.date = kDay;
        return p;
    }
};

// Only the first missing field is reported, so the cases blank fields from left to right. For
// example, all fields empty gives the amount refusal, not the handler refusal. An empty refusal
// means the input is accepted.
TEST(PaymentInput, RefusalsComeInTheOrderTheUserIsTold) {
    struct Case {
        const char* amount;
        const char* staff;
        const char* account;
        const char* refusal;
    };
    const Case cases[] = {
        {"", "", "", kAmountMissing},           // the amount is asked for first
        {"  ", "YWY1", "ZH1", kAmountMissing},  // blanks are no amount
        {"30", "", "", kHandlerMissing},
        {"30", "YWY1", "", kAccountMissing},
        {"abc", "YWY1", "ZH1", kAmountInvalid},  // no number is booked as 0
        {"-50", "YWY1", "ZH1", kAmountInvalid},  // a sign would turn the payment round
        {"0", "YWY1", "ZH1", kAmountInvalid},    // nothing to book
        {"0.00", "YWY1", "ZH1", kAmountInvalid},
        {"1e3", "YWY1", "ZH1", kAmountInvalid},      // what the key filter never lets in
        {"1.23456", "YWY1", "ZH1", kAmountInvalid},  // more decimals than money keeps
        {"30", "YWY1", "ZH1", ""},
        {"0.01", "YWY1", "ZH1", ""},
        {" 12.5 ", "YWY1", "ZH1", ""},
    };
    // Printing the three inputs with a separator names the failing case, since the table has no
    // case names.
    for (const Case& c : cases)
        EXPECT_EQ(paymentRefusal(c.amount, c.staff, c.account), QString::fromUtf8(c.refusal))
            << c.amount << "|" << c.staff << "|" << c.account;
    // The accepted amount is the trimmed text read as a number; a refused amount yields no value.
    EXPECT_EQ(paymentAmount(" 12.5 "), 12.5);
    EXPECT_EQ(paymentAmount("-1"), std::nullopt);
}

TEST(PaymentInput, PointsOfAPaymentAreTruncatedAsTheDocumentsTruncateThem) {
    using K = crm::PointsRule;
    // With a divisor of 100, 250 gives 2 and 99.99 gives 0: points are truncated, never rounded.
    EXPECT_EQ(paymentPoints(rule(K::PerAmount), 250), 2);
    EXPECT_EQ(paymentPoints(rule(K::PerAmount), 99.99), 0);
    EXPECT_EQ(paymentPoints(rule(K::PerAmount, 0), 250), 0);  // a settings mistake earns none
    EXPECT_EQ(paymentPoints(rule(K::PerGoods), 250), 0);      // only "ze" counts money
    EXPECT_EQ(paymentPoints(rule(K::NoPoints), 250), 0);
}

// Every case runs against the same database, so counts and the account balance are taken just
// before each payment and compared relative to them.
TEST_F(Settlements, APaymentMovesBalancesAccountMovementAndLedgerAndNets) {
    struct Case {
        const char* name;
        PartnerSide side;
        PartnerPayment::Kind kind;
        QVariant owes, holds;  // before
        double amount;
        double owesAfter, holdsAfter, accountDelta;
        const char* movementKind;
        const char* ledgerKind;
    };
    using P = PartnerPayment;
    const auto C = PartnerSide::Customer;
    const auto S = PartnerSide::Supplier;
    // Columns: balances owed and held before, the amount, the balances after, and the account
    // change. For example, a customer owing 100 who pays 150 ends owing 0 with 50 held, and the
    // account rises by 150. A payment by the company has a negative account change, such as -10.
    const Case cases[] = {
        {"customer owing 100 pays 30", C, P::ReduceDebt, 100, 0, 30, 70, 0, 30,
         movement::kCustomerPays, kReduceDebt},
        {"customer owing 100 pays 150", C, P::ReduceDebt, 100, 0, 150, 0, 50, 150,
         movement::kCustomerPays, kReduceDebt},
        {"company pays a customer it owes 10", C, P::ReducePayable, 0, 10, 10, 0, 0, -10,
         movement::kCompanyPaysCustomer, kReducePayable},
        {"balances never set count as 0", C, P::ReduceDebt, QVariant(), QVariant(), 30, 0, 30, 30,
         movement::kCustomerPays, kReduceDebt},
        {"company pays a supplier it owes 100 40", S, P::ReducePayable, 0, 100, 40, 0, 60, -40,
         movement::kCompanyPaysSupplier, kReducePayable},
        {"supplier pays the company 25", S, P::ReduceDebt, 0, 0, 25, 0, 25, 25,
         movement::kSupplierPays, kReduceDebt},
        {"company prepays a supplier 12.34", S, P::ReducePayable, 0, 0, 12.34, 12.34, 0, -12.34,
         movement::kCompanyPaysSupplier, kReducePayable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PartnerPayment p = payment(c.side, c.kind, c.amount);
        const QString table = partnerTable(c.side), ledger = ledgerTable(c.side);
        // The ledger of the opposite side must gain no row from this payment.
        const QString other = ledgerTable(c.side == C ? S : C);
        setBalances(table, p.partner, c.owes, c.holds);
        const double account = balance("ZH1");
        const int movements = count("select count(*) from gsccmx");
        const int otherRows = count("select count(*) from " + other);

        // The PerGoods rule earns nothing on money, which keeps the points table empty for the
        // check after the loop.
        payPartner(db(), rule(crm::PointsRule::PerGoods), p);

        EXPECT_DOUBLE_EQ(
            value("select qiankuanje from " + table + " where bianhao='" + p.partner + "'"),
            c.owesAfter);
        EXPECT_DOUBLE_EQ(
            value("select yucunje from " + table + " where bianhao='" + p.partner + "'"),
            c.holdsAfter);
        EXPECT_NEAR(balance("ZH1") - account, c.accountDelta, 1e-9);
        EXPECT_EQ(count("select count(*) from gsccmx"), movements + 1);
        // The newest movement is found by sorting its key column descending; the ledger row is
        // found the same way by id below.
        db::ResultSet mv = db().open("select * from gsccmx order by 编号 desc");
        mv.first();
        EXPECT_EQ(mv.asString("kahao"), "ZH1");
        EXPECT_NEAR(mv.asDouble("jine"), c.accountDelta, 1e-9);
        EXPECT_EQ(mv.asString("mx"), QString::fromUtf8(c.movementKind));
        EXPECT_EQ(mv.asString("ywybianhao"), "YWY1");
        EXPECT_EQ(mv.asString("khmc"), c.side == C ? "张三" : "供货商甲");
        // A partner payment is tied to no document, so both document link columns stay empty.
        EXPECT_EQ(mv.asString("gl"), "");
        EXPECT_EQ(mv.asString("lsh"), "");
        EXPECT_EQ(mv.asDate("rq"), kDay);
        db::ResultSet row = db().open("select * from " + ledger + " order by id desc");
        row.first();
        EXPECT_EQ(row.asDate("riqi"), kDay);
        EXPECT_EQ(row.asString("khbianhao"), p.partner);
        EXPECT_EQ(row.asString("ywy"), "YWY1");
        EXPECT_EQ(row.asString("leixing"), QString::fromUtf8(c.ledgerKind));
        EXPECT_NEAR(row.asDouble("jine"), c.amount, 1e-9);
        EXPECT_EQ(row.asString("caozuo"), "");
        EXPECT_EQ(row.asString("beizhu"), "结清部分");
        EXPECT_EQ(row.asString("zhanghao"), "ZH1");
        EXPECT_EQ(count("select count(*) from " + other), otherRows);  // the other ledger stays
    }
    EXPECT_EQ(count("select count(*) from jfmx"), 0);  // rule "sp": a payment earns no points
}

TEST_F(Settlements, PointsOfACustomerPaymentAreTruncatedAndExplainedInThePointsLedger) {
    struct Case {
        PartnerPayment::Kind kind;
        double amount;
        double pointsDelta;
        const char* direction;
    };
    const Case cases[] = {
        {PartnerPayment::ReduceDebt, 250, 2, "增加"},
        {PartnerPayment::ReducePayable, 250, -2, "减少"},
    };
    // The points total is read again in each case, because the first case adds points and the
    // second takes them away.
    for (const Case& c : cases) {
        const double before = value("select jifen from khinfo where bianhao='KH1'");
        const int rows = count("select count(*) from jfmx");
        // Paying a debt adds 2 points marked as an increase. A payment by the company to the
        // customer removes 2 points and writes them as -2 marked as a decrease.
        payPartner(db(), rule(crm::PointsRule::PerAmount),
                   payment(PartnerSide::Customer, c.kind, c.amount));
        EXPECT_DOUBLE_EQ(value("select jifen from khinfo where bianhao='KH1'"),
                         before + c.pointsDelta);
        ASSERT_EQ(count("select count(*) from jfmx"), rows + 1);
        db::ResultSet j = db().open("select * from jfmx order by id desc");
        j.first();
        EXPECT_EQ(j.asString("khbianhao"), "KH1");
        EXPECT_DOUBLE_EQ(j.asDouble("jf"), c.pointsDelta);
        EXPECT_EQ(j.asString("zj"), QString::fromUtf8(c.direction));
        EXPECT_EQ(j.asDate("rq"), kDay);
    }
    // The points ledger explains the total.
    EXPECT_DOUBLE_EQ(value("select jifen from khinfo where bianhao='KH1'"),
                     10 + value("select sum(jf) from jfmx where khbianhao='KH1'"));

    // Less than a whole point earns nothing and writes no row; a supplier has no points.
    payPartner(db(), rule(crm::PointsRule::PerAmount),
               payment(PartnerSide::Customer, PartnerPayment::ReduceDebt, 99.99));
    payPartner(db(), rule(crm::PointsRule::PerAmount),
               payment(PartnerSide::Supplier, PartnerPayment::ReduceDebt, 500));
    // Only the two rows from the loop exist. The 99.99 payment truncates to 0 points, and the
    // supplier payment touches no points.
    EXPECT_EQ(count("select count(*) from jfmx"), 2);
}

TEST_F(Settlements, ABalanceChangedByAnotherProgramMeanwhileIsKept) {
    // The window loaded 100 owed; another program books 50 more before the payment.
    db().exec("update khinfo set qiankuanje = 150 where bianhao='KH1'");
    // The amount is applied to the balance as stored now, 150 - 30 = 120. The 50 booked elsewhere
    // survives, which would not happen if the window's figure of 100 were written back as 70.
    payPartner(db(), rule(crm::PointsRule::PerGoods),
               payment(PartnerSide::Customer, PartnerPayment::ReduceDebt, 30));
    EXPECT_DOUBLE_EQ(value("select qiankuanje from khinfo where bianhao='KH1'"), 120);
    EXPECT_DOUBLE_EQ(value("select yucunje from khinfo where bianhao='KH1'"), 0);
}

// Each case names a partner or account that does not exist. The payment must throw a DbError with
// a message naming the code. The PerAmount rule means a partial booking would also have touched
// the points tables, which the dump covers.
TEST_F(Settlements, AFailedPaymentLeavesEveryTableAsItWas) {
    struct Case {
        const char* name;
        std::function<void(PartnerPayment&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"partner deleted by another program", [](PartnerPayment& p) { p.partner = "KH9"; },
         "没有这个客户：KH9"},
        {"account deleted meanwhile", [](PartnerPayment& p) { p.account = "ZH9"; },
         "没有这个账号：ZH9"},
        {"supplier deleted",
         [](PartnerPayment& p) {
             p.side = PartnerSide::Supplier;
             p.partner = "GHS9";
         },
         "没有这个供货商：GHS9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dump();
        PartnerPayment p = payment(PartnerSide::Customer, PartnerPayment::ReduceDebt, 30);
        c.change(p);
        try {
            payPartner(db(), rule(crm::PointsRule::PerAmount), p);
            // Reached only if payPartner returns normally, meaning a payment was booked.
            ADD_FAILURE() << "booked";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(dump(), before);
        // A depth of 0 shows the failed payment left no transaction open after the throw.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// Netting never leaves a negative balance. A negative side is moved to the other side as a
// positive amount, so owing -20 becomes holding 20. Otherwise the smaller side is taken from both,
// so 70 owed and 30 held become 40 and 0. Either way, owed minus held is unchanged.
TEST_F(Settlements, NettingMovesANegativeBalanceAndKeepsTheDifference) {
    struct Case {
        double owes, holds, owesAfter, holdsAfter;
    };
    const Case cases[] = {
        {-20, 0, 0, 20}, {0, -15, 15, 0}, {70, 30, 40, 0}, {30, 70, 0, 40}, {50, 50, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case resets the same supplier row before netting it.
        setBalances("gy", "GHS1", c.owes, c.holds);
        netPartner(db(), PartnerSide::Supplier, "GHS1");
        EXPECT_DOUBLE_EQ(value("select qiankuanje from gy where bianhao='GHS1'"), c.owesAfter);
        EXPECT_DOUBLE_EQ(value("select yucunje from gy where bianhao='GHS1'"), c.holdsAfter);
    }
    // Netting only rewrites the balances: it writes no ledger row and no account movement.
    EXPECT_EQ(count("select count(*) from gyhk"), 0);
    EXPECT_EQ(count("select count(*) from gsccmx"), 0);
}

// Adds sale XS1 for customer KH1, with 100 in djzhuangtai and an empty sfshangchuan that
// repayments write notes into.
class Repayments : public Settlements {
protected:
    void SetUp() override {
        Settlements::SetUp();
        if (HasFatalFailure()) return;
        db().exec(
            "insert into yewuzhu(liushuihao,khbianhao,djzhuangtai,sfshangchuan) "
            "values('XS1','KH1',100,'')");
    }
    // Fields in order: sale number, amount, the amount as typed, staff, account and date.
    DocumentRepayment repayment(double amount, const QString& typed) {
        return {"XS1", amount, typed, "YWY1", "ZH1", kDay};
    }
};

// A repayment of 30 brings the sale from 100 to 70. It raises what is held for the customer by 30
// rather than lowering the 100 owed, and adds 30 to the account, giving 1030.
TEST_F(Repayments, ARepaymentLowersTheSaleAndRaisesWhatTheCompanyHoldsWithoutNetting) {
    repayDocument(db(), rule(crm::PointsRule::PerAmount), repayment(30, "30"));
    EXPECT_DOUBLE_EQ(value("select djzhuangtai from yewuzhu where liushuihao='XS1'"), 70);
    EXPECT_EQ(db().scalar("select sfshangchuan from yewuzhu").toString(), "2026-03-05还款30");
    EXPECT_DOUBLE_EQ(value("select yucunje from khinfo where bianhao='KH1'"), 30);
    EXPECT_DOUBLE_EQ(value("select qiankuanje from khinfo where bianhao='KH1'"), 100);
    EXPECT_DOUBLE_EQ(balance("ZH1"), 1030);
    db::ResultSet mv = db().open("select * from gsccmx");
    ASSERT_EQ(mv.recordCount(), 1);
    mv.first();
    EXPECT_EQ(mv.asString("mx"), QString::fromUtf8(movement::kCustomerRepaysDocument));
    EXPECT_DOUBLE_EQ(mv.asDouble("jine"), 30);
    EXPECT_EQ(mv.asString("khmc"), "张三");
    db::ResultSet row = db().open("select * from khhk");
    ASSERT_EQ(row.recordCount(), 1);
    row.first();
    EXPECT_EQ(row.asString("leixing"), QString::fromUtf8(kRepaidByDocument));
    EXPECT_DOUBLE_EQ(row.asDouble("jine"), 30);
    EXPECT_EQ(row.asString("caozuo"), "");
    EXPECT_EQ(row.asString("beizhu"), "");
    EXPECT_EQ(row.asString("zhanghao"), "");  // the repayment names no account in the ledger
    EXPECT_DOUBLE_EQ(value("select jifen from khinfo where bianhao='KH1'"), 10);  // 30 < 100

    // A second repayment appends its note and earns truncated points with their row.
    repayDocument(db(), rule(crm::PointsRule::PerAmount), repayment(150.5, "150.5"));
    // Notes are appended with no separator between them.
    EXPECT_EQ(db().scalar("select sfshangchuan from yewuzhu").toString(),
              "2026-03-05还款302026-03-05还款150.5");
    // 70 - 150.5 = -80.5; the sale figure is not stopped at zero. 150.5 / 100 truncates to 1
    // point, so the total goes from 10 to 11 with a single points row.
    EXPECT_DOUBLE_EQ(value("select djzhuangtai from yewuzhu where liushuihao='XS1'"), -80.5);
    EXPECT_DOUBLE_EQ(value("select jifen from khinfo where bianhao='KH1'"), 11);
    EXPECT_EQ(count("select count(*) from jfmx"), 1);
}

TEST_F(Repayments, ARepaymentOfASaleOrCustomerGoneMeanwhileLeavesEveryTableAsItWas) {
    struct Case {
        const char* name;
        const char* setup;
        const char* account;
    };
    const Case cases[] = {
        {"sale deleted", "delete from yewuzhu", "ZH1"},
        {"customer deleted", "delete from khinfo where bianhao='KH1'", "ZH1"},
        {"account deleted", "", "ZH9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The deletion runs before the first dump, so only what the repayment itself does is
        // compared. An empty setup runs no statement.
        if (*c.setup) db().exec(QString::fromUtf8(c.setup));
        const QStringList before = dump();
        DocumentRepayment r = repayment(30, "30");
        r.account = c.account;
        EXPECT_THROW(repayDocument(db(), rule(crm::PointsRule::PerAmount), r), db::DbError);
        EXPECT_EQ(dump(), before);
    }
}

// Three payments on three days for KH1 and one row for another customer, then the listing is read
// back by amount.
TEST_F(Settlements, TheLedgerListsThePartnersRowsNewestFirstAndByDate) {
    const auto pay = [&](const QDate& date, double amount) {
        PartnerPayment p = payment(PartnerSide::Customer, PartnerPayment::ReduceDebt, amount);
        p.date = date;
        payPartner(db(), rule(crm::PointsRule::PerGoods), p);
    };
    pay(QDate(2026, 3, 1), 1);
    pay(QDate(2026, 3, 5), 2);
    pay(QDate(2026, 3, 9), 3);
    // The date is written as a #…# literal of the database's SQL dialect. This row, for KH2, must
    // never show in KH1's listing.
    db().exec("insert into khhk(riqi,khbianhao,leixing,jine) values(#2026-3-5#,'KH2','减欠款',9)");
    const auto amounts = [&](const QString& sql) {
        QList<double> out;
        db::ResultSet rs = db().open(sql);
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.asDouble("jine");
        return out;
    };
    // Newest first: 3, 2, 1.
    EXPECT_EQ(amounts(ledgerQuery(PartnerSide::Customer, "KH1")), (QList<double>{3, 2, 1}));
    // Both ends of the range are included: the payments of the first and last day count, and the
    // later one of 3 does not.
    EXPECT_EQ(
        amounts(ledgerQuery(PartnerSide::Customer, "KH1", QDate(2026, 3, 1), QDate(2026, 3, 5))),
        (QList<double>{2, 1}));
    // A code containing an apostrophe yields an empty list instead of a query error.
    EXPECT_EQ(amounts(ledgerQuery(PartnerSide::Customer, "O'Brien")), QList<double>{});
}

// After any sequence of payments, repayments, nettings, income, expenses and deletions the books
// agree: each account holds its opening balance plus its movements, and what each partner owes
// less what the company holds for it moved exactly by the partner's ledger.
TEST_F(Settlements, TheBooksStayBalancedAfterRandomSequences) {
    // A second account, opened at 0, so movements are split between two accounts.
    addAccount("ZH2", "工商银行", "6222", 0);
    db().exec(
        "insert into yewuzhu(liushuihao,khbianhao,djzhuangtai,sfshangchuan) "
        "values('XS1','KH1',100,'')");
    const double opening = balance("ZH1") + balance("ZH2");
    // Owed minus held is the partner's net position; payments, repayments and netting are all
    // checked against this one figure.
    const auto net = [&](const QString& table, const QString& code) {
        return value("select qiankuanje - yucunje from " + table + " where bianhao='" + code + "'");
    };
    const double customerStart = net("khinfo", "KH1"), supplierStart = net("gy", "GHS1");
    // The fixed seed makes every run replay the same 200 steps, so a failure can be reproduced.
    QRandomGenerator random(20260305);
    // Each income or expense record is kept with its side and the id addOtherRecord returns, so a
    // later step can delete it. takeAt removes the entry, so no record is deleted twice.
    QList<QPair<OtherSide, int>> records;
    for (int step = 0; step < 200; ++step) {
        // bounded(1, 50000) gives 1 to 49999 cents, that is 0.01 to 499.99.
        const double amount = random.bounded(1, 50000) / 100.0;
        const QString account = random.bounded(2) ? "ZH1" : "ZH2";
        // Six branches with equal odds; branches 0 and 1 share the payment code, making payments
        // twice as likely as each other step.
        switch (random.bounded(6)) {
            case 0:
            case 1: {
                PartnerPayment p = payment(
                    random.bounded(2) ? PartnerSide::Customer : PartnerSide::Supplier,
                    random.bounded(2) ? PartnerPayment::ReduceDebt : PartnerPayment::ReducePayable,
                    amount);
                p.account = account;
                payPartner(db(), rule(crm::PointsRule::PerAmount), p);
                break;
            }
            case 2:
                repayDocument(db(), rule(crm::PointsRule::PerAmount),
                              {"XS1", amount, QString::number(amount), "YWY1", account, kDay});
                break;
            case 3:
                netPartner(db(), PartnerSide::Customer, "KH1");
                break;
            case 4: {
                const OtherSide side = random.bounded(2) ? OtherSide::Income : OtherSide::Expense;
                records << qMakePair(
                    side, addOtherRecord(
                              db(), {side, "房租", "本店", amount, {}, "YWY1", account, kDay}));
                break;
            }
            case 5:
                if (!records.isEmpty()) {
                    const auto r = records.takeAt(random.bounded(int(records.size())));
                    deleteOtherRecord(db(), r.first, r.second);
                }
                break;
        }
    }
    // An account's balance must equal its opening figure, 1000 for ZH1 and 0 for ZH2, plus the sum
    // of its own movements.
    for (const char* code : {"ZH1", "ZH2"})
        EXPECT_NEAR(balance(code),
                    (QString(code) == "ZH1" ? 1000 : 0) +
                        value(QString("select sum(jine) from gsccmx where kahao='%1'").arg(code)),
                    1e-6)
            << code;
    EXPECT_NEAR(balance("ZH1") + balance("ZH2"), opening + value("select sum(jine) from gsccmx"),
                1e-6);
    // Rows of the reduce-payable kind raise owed minus held; every other kind lowers it. For
    // example, a customer paying 30 writes a row counted as -30, and the customer's net falls by
    // 30. A repayment of 30 raises what is held, which also lowers the net by 30. Netting writes
    // no row and changes no net.
    const QString signedLedger =
        "select sum(iif(leixing='减应付', jine, -jine)) from %1 where khbianhao='%2'";
    EXPECT_NEAR(net("khinfo", "KH1"), customerStart + value(signedLedger.arg("khhk", "KH1")), 1e-6);
    EXPECT_NEAR(net("gy", "GHS1"), supplierStart + value(signedLedger.arg("gyhk", "GHS1")), 1e-6);
    // No partner row may end with a negative balance after any mix of payments and nettings.
    for (const char* table : {"khinfo", "gy"})
        EXPECT_EQ(
            count(
                QString("select count(*) from %1 where qiankuanje < 0 or yucunje < 0").arg(table)),
            0);
    // Each income or expense record must have exactly one movement of the two other-income and
    // other-expense kinds. Deleting a record must therefore also remove its movement.
    EXPECT_EQ(count("select count(*) from gsccmx where mx in ('公司其他收入','公司其他支出')"),
              count("select count(*) from gsqtsr") + count("select count(*) from gsqtzc"));
}

}  // namespace
