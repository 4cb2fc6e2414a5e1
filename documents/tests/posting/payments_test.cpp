// The money side of the four postings: the partner's running total and balances with their
// netting, the partner movement of a difference, the fund movement and the account, and the
// header columns that record how the difference was treated.

#include "documents/reversals.h"
#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Short names for the four kinds, used in the case table and the checks.
constexpr auto Purchase = DocumentKind::Purchase;
constexpr auto Sale = DocumentKind::Sale;
constexpr auto CustomerReturn = DocumentKind::CustomerReturn;
constexpr auto SupplierReturn = DocumentKind::SupplierReturn;

// The leixing text of a partner movement when the partner ends up owing more or being owed less.
const char kPartnerOwes[] = "加欠款，减应付";
// The leixing text when the company ends up owing more or being owed less.
const char kCompanyOwes[] = "加应付，减欠款";

// One posting scenario. The inputs are paid, discounted (the difference taken as a discount rather
// than settled), other charges and the partner's balances before; the rest are the expected
// results. Example: a purchase worth 100 paid with 60 leaves 40 owed by the company; if the
// supplier owed 30 before, that is netted first, giving owes 0, holds 10, a movement of 40.
struct PaymentCase {
    const char* why;
    DocumentKind kind;
    double paid;
    bool discounted;
    double other;
    double owesBefore, holdsBefore;  // the partner's qiankuanje and yucunje before
    // expected
    double owes, holds;        // qiankuanje, yucunje after
    const char* movementType;  // leixing of the partner movement; nullptr: none
    double movementAmount;
    const char* fundKind;  // gsccmx.mx
    // Signed: positive when money comes into ZH1, negative when it leaves.
    double accountChange;
    // nullptr means the status text is not checked for that case.
    const char* statusText;
};

// Every document is worth 100: SP1 5 × 10 and SP2 10 × 5.
const PaymentCase kCases[] = {
    // Purchase receipts: the company pays the supplier.
    {"purchase paid in full", Purchase, 100, false, 0, 0, 0, 0, 0, nullptr, 0, "进货", -100,
     "账号现金0减去了100.00"},
    {"purchase on credit: the company owes the rest", Purchase, 60, false, 0, 0, 0, 0, 40,
     kCompanyOwes, 40, "公司欠款进货", -60, "账号现金0减去了60.00"},
    {"credit netted with an earlier overpayment", Purchase, 60, false, 0, 30, 0, 0, 10,
     kCompanyOwes, 40, "公司欠款进货", -60, nullptr},
    {"credit netted exactly", Purchase, 60, false, 0, 40, 0, 0, 0, kCompanyOwes, 40, "公司欠款进货",
     -60, nullptr},
    {"purchase overpaid", Purchase, 130, false, 0, 0, 0, 30, 0, kPartnerOwes, 30, "公司结余进货",
     -130, nullptr},
    {"overpayment netted with what the company owed", Purchase, 130, false, 0, 0, 50, 0, 20,
     kPartnerOwes, 30, "公司结余进货", -130, nullptr},
    {"difference as discount touches no balance and nets nothing", Purchase, 70, true, 0, 30, 10,
     30, 10, nullptr, 0, "优惠进货", -70, nullptr},
    {"other charges leave the account with the payment", Purchase, 100, false, 10, 0, 0, 0, 0,
     nullptr, 0, "进货", -110, "账号现金0减去了110.00"},
    // Sales: the customer pays the company.
    {"sale paid in full", Sale, 100, false, 0, 0, 0, 0, 0, nullptr, 0, "销售", 100,
     "账号现金0加上了100.00"},
    {"credit sale netted with a prepayment", Sale, 60, false, 0, 0, 30, 10, 0, kPartnerOwes, 40,
     "客户欠款销售", 60, nullptr},
    {"credit sale of a customer without balances", Sale, 60, false, 0, 0, 0, 40, 0, kPartnerOwes,
     40, "客户欠款销售", 60, nullptr},
    {"sale overpaid", Sale, 120, false, 0, 0, 0, 0, 20, kCompanyOwes, 20, "客户结余销售", 120,
     nullptr},
    {"sale overpaid by a customer in debt", Sale, 120, false, 0, 50, 0, 30, 0, kCompanyOwes, 20,
     "客户结余销售", 120, nullptr},
    {"sale with the difference as discount", Sale, 90, true, 0, 5, 7, 5, 7, nullptr, 0, "优惠销售",
     90, nullptr},
    {"other charges of 5 on a payment of 100", Sale, 100, false, 5, 0, 0, 0, 0, nullptr, 0, "销售",
     95, "账号现金0加上了95.00"},
    {"a charge of four decimals is shown as the account keeps it", Sale, 100, false, 0.0025, 0, 0,
     0, 0, nullptr, 0, "销售", 99.9975, "账号现金0加上了99.9975"},
    {"other charges above the payment take money out", Sale, 0, true, 5, 0, 0, 0, 0, nullptr, 0,
     "优惠销售", -5, "账号现金0减去了5.00"},
    // Customer returns: the company refunds the customer.
    {"return refunded as due", CustomerReturn, 100, false, 0, 0, 0, 0, 0, nullptr, 0, "客户退货",
     -100, "账号现金0减去了100.00"},
    {"refunded less: the rest comes off the debt", CustomerReturn, 60, false, 0, 50, 0, 10, 0,
     kCompanyOwes, 40, "欠款客户退货", -60, nullptr},
    {"refunded less to a customer without debt: the company owes the rest, no negative debt",
     CustomerReturn, 60, false, 0, 0, 0, 0, 40, kCompanyOwes, 40, "欠款客户退货", -60, nullptr},
    {"refunded less than a smaller debt: the debt is cleared and the company owes the rest",
     CustomerReturn, 60, false, 0, 15, 0, 0, 25, kCompanyOwes, 40, "欠款客户退货", -60, nullptr},
    {"refunded more: the excess is owed", CustomerReturn, 120, false, 0, 0, 0, 20, 0, kPartnerOwes,
     20, "结余客户退货", -120, nullptr},
    {"refunded more, netted with a prepayment", CustomerReturn, 120, false, 0, 0, 5, 15, 0,
     kPartnerOwes, 20, "结余客户退货", -120, nullptr},
    {"return with the difference as discount", CustomerReturn, 80, true, 0, 3, 4, 3, 4, nullptr, 0,
     "客户优惠退货", -80, nullptr},
    {"return with other costs", CustomerReturn, 100, false, 5, 0, 0, 0, 0, nullptr, 0, "客户退货",
     -105, "账号现金0减去了105.00"},
    // Supplier returns: the supplier refunds the company.
    {"supplier refunds as due", SupplierReturn, 100, false, 0, 0, 0, 0, 0, nullptr, 0, "公司退货",
     100, "账号现金0加上了100.00"},
    {"supplier refunds less, netted with what the company owed", SupplierReturn, 70, false, 0, 0,
     10, 20, 0, kPartnerOwes, 30, "供货商欠款退货", 70, nullptr},
    {"supplier refunds more", SupplierReturn, 110, false, 0, 0, 0, 0, 10, kCompanyOwes, 10,
     "供货商结余退货", 110, nullptr},
    {"supplier return with the difference as discount", SupplierReturn, 90, true, 0, 0, 0, 0, 0,
     nullptr, 0, "公司优惠退货", 90, nullptr},
    {"other costs above the refund", SupplierReturn, 100, false, 120, 0, 0, 0, 0, nullptr, 0,
     "公司退货", -20, "账号现金0减去了20.00"},
};

// The fixture adds nothing; each test starts from the seeded shop.
class Payments : public test::PostingFixture {};

// All cases run against one database in turn. For each one the partner's balances are set, a
// document worth 100 is posted, and the partner, its movement, the account with its movement, and
// the header are checked.
TEST_F(Payments, EachDocumentSettlesItsDifferenceWithThePartnerAndTheAccount) {
    for (const PaymentCase& c : kCases) {
        SCOPED_TRACE(c.why);
        // Purchases and supplier returns work on the supplier's tables (gy, gyhk); sales and
        // customer returns on the customer's (khinfo, khhk).
        const bool supplier = c.kind == Purchase || c.kind == SupplierReturn;
        const QString table = supplier ? "gy" : "khinfo";
        const QString movements = supplier ? "gyhk" : "khhk";
        const QString partner = supplier ? "'GHS1'" : "'KH1'";
        // jiesuanje starts at 7 so its change can be seen: it must end at 7 ± paid.
        db().exec(
            "update " + table + " set jiesuanje=7,qiankuanje=?,yucunje=? where bianhao=" + partner,
            {c.owesBefore, c.holdsBefore});
        // Earlier cases have already moved ZH1, so the change is measured from this point.
        const double accountBefore = account();

        // 5 × 10 + 10 × 5 = 100, the worth all the cases assume.
        const QList<DocumentLine> lines{line("SP1", 5, 10), line("SP2", 10, 5)};
        DocumentHeader h = header(c.kind);
        pay(h, lines, c.paid, c.discounted);
        h.other = c.other;
        const PostingResult r = post(c.kind, m, h, lines, {});
        const QString number = db::quoted(h.number);
        // Purchases and sales add the payment to jiesuanje, returns take it off; for example, a
        // customer return paid 60 ends at 7 − 60 = −53.
        const int settledSign = c.kind == Purchase || c.kind == Sale ? 1 : -1;

        // The partner.
        db::ResultSet p = db().open("select * from " + table + " where bianhao=" + partner);
        EXPECT_DOUBLE_EQ(p.asDouble("jiesuanje"), 7 + settledSign * c.paid);
        EXPECT_DOUBLE_EQ(p.asDouble("qiankuanje"), c.owes);
        EXPECT_DOUBLE_EQ(p.asDouble("yucunje"), c.holds);
        // A partner movement is found by its caozuo column, which holds the document number.
        db::ResultSet pm = db().open("select * from " + movements + " where caozuo=" + number);
        if (c.movementType) {
            ASSERT_EQ(pm.recordCount(), 1);
            EXPECT_EQ(pm.asString("leixing"), u8(c.movementType));
            EXPECT_DOUBLE_EQ(pm.asDouble("jine"), c.movementAmount);
            EXPECT_EQ(pm.asDate("riqi"), QDate(2026, 3, 5));
            EXPECT_EQ(pm.asString("khbianhao"), h.partner);
            EXPECT_EQ(pm.asString("ywy"), "YWY1");
            // Indexed by the kind's integer value, in the order Purchase, Sale, CustomerReturn,
            // SupplierReturn.
            const char* remark[] = {"进货", "销售", "客户退货", "公司退货"};
            EXPECT_EQ(pm.asString("beizhu"), u8(remark[int(c.kind)]));
        } else {
            EXPECT_EQ(pm.recordCount(), 0);
        }
        // The other partner's movement table must get nothing from this document.
        EXPECT_EQ(count("select count(*) from " + QString(supplier ? "khhk" : "gyhk") +
                        " where caozuo=" + number),
                  0);

        // The account and its movement.
        EXPECT_DOUBLE_EQ(account(), accountBefore + c.accountChange);
        // The posting result has to report the same change the account received.
        EXPECT_DOUBLE_EQ(r.accountChange, c.accountChange);
        // Exactly one fund movement, keyed by lsh, the document number.
        db::ResultSet f = db().open("select * from gsccmx where lsh=" + number);
        ASSERT_EQ(f.recordCount(), 1);
        EXPECT_EQ(f.asString("kahao"), "ZH1");
        EXPECT_DOUBLE_EQ(f.asDouble("jine"), c.accountChange);
        EXPECT_EQ(f.asString("mx"), u8(c.fundKind));
        EXPECT_EQ(f.asString("ywybianhao"), "YWY1");
        EXPECT_EQ(f.asString("khmc"), h.partnerName);
        // gl holds the name of the document's header table.
        EXPECT_EQ(f.asString("gl"), kindInfo(c.kind).headerTable);
        EXPECT_EQ(f.asDate("rq"), QDate(2026, 3, 5));
        if (c.statusText) EXPECT_EQ(r.statusText, u8(c.statusText));

        // How the header recorded the difference.
        db::ResultSet d = db().open(QString("select * from %1 where liushuihao=%2")
                                        .arg(kindInfo(c.kind).headerTable, number));
        ASSERT_EQ(d.recordCount(), 1);
        // Without a discount qkjine is 100 − paid and may be negative: paid 130 gives −30. With a
        // discount it is 0.
        EXPECT_DOUBLE_EQ(d.asDouble("qkjine"), c.discounted ? 0 : 100 - c.paid);
        EXPECT_EQ(d.asString("chae"), c.discounted ? u8("优惠") : u8("处理"));
        // zdyouhui gets the difference only when it is taken as a discount: paid 70 gives 30.
        EXPECT_DOUBLE_EQ(d.asDouble("zdyouhui"), c.discounted ? 100 - c.paid : 0);
        // For sales djzhuangtai repeats qkjine.
        if (c.kind == Sale) EXPECT_DOUBLE_EQ(d.asDouble("djzhuangtai"), d.asDouble("qkjine"));
    }
}

// Every header column is checked for each kind and each form of discount text. The money fields
// are set by hand rather than through pay().
TEST_F(Payments, TheHeaderHoldsEveryValueOfTheWindow) {
    const struct {
        const char* why;
        const char* discountText;
        double stored;
    } discounts[] = {
        {"a typed discount", "0.9", 0.9},
        {"an empty discount is stored as 0", "", 0},
        {"an unreadable discount is stored as 0", "abc", 0},
    };
    for (DocumentKind kind : {Purchase, Sale, CustomerReturn, SupplierReturn}) {
        for (const auto& dc : discounts) {
            SCOPED_TRACE(std::string(kindInfo(kind).headerTable) + ": " + dc.why);
            // 2 × 10 = 20 and 3 × 5 × 0.5 = 7.5, so the header must show a quantity of 5 and a
            // total of 27.5.
            QList<DocumentLine> lines{line("SP1", 2, 10), line("SP2", 3, 5, 0.5)};
            DocumentHeader h = header(kind);
            h.discountText = u8(dc.discountText);
            h.due = 13.75;
            h.paid = 10;
            // owed is set by hand and does not equal due − paid, so the test shows qkjine is
            // copied from the header as given.
            h.owed = 3.75;
            h.other = 1.5;
            post(kind, m, h, lines, {});
            db::ResultSet d = db().open(QString("select * from %1 where liushuihao=%2")
                                            .arg(kindInfo(kind).headerTable, db::quoted(h.number)));
            ASSERT_EQ(d.recordCount(), 1);
            EXPECT_EQ(d.asString("fdbianhao"), "FD1");
            EXPECT_EQ(d.asString("zddanjuhao"), "Z-7");
            EXPECT_EQ(d.asDate("riqi"), QDate(2026, 3, 5));
            EXPECT_EQ(d.asString("khbianhao"), h.partner);
            EXPECT_EQ(d.asString("ckbianhao"), "CK1");
            EXPECT_EQ(d.asString("jbywybianhao"), "YWY1");
            EXPECT_DOUBLE_EQ(d.asDouble("zshuliang"), 5);
            EXPECT_DOUBLE_EQ(d.asDouble("zjine"), 27.5);
            EXPECT_DOUBLE_EQ(d.asDouble("yfjine"), 13.75);
            EXPECT_DOUBLE_EQ(d.asDouble("sfjine"), 10);
            EXPECT_DOUBLE_EQ(d.asDouble("qkjine"), 3.75);
            EXPECT_DOUBLE_EQ(d.asDouble("zhekou"), dc.stored);
            EXPECT_DOUBLE_EQ(d.asDouble("qita"), 1.5);
            EXPECT_EQ(d.asString("gscc"), "ZH1");
            EXPECT_EQ(d.asString("chae"), u8("处理"));
            // zdyouhui is the line total minus the due, 27.5 − 13.75 = 13.75, even though chae
            // reads 处理 here.
            EXPECT_DOUBLE_EQ(d.asDouble("zdyouhui"), 27.5 - 13.75);
            EXPECT_EQ(d.asString("beizhu"), u8("备注'引号"));
            if (kind == Sale) {
                EXPECT_EQ(d.asString("sfpf"), u8("零售"));
                EXPECT_DOUBLE_EQ(d.asDouble("djzhuangtai"), 3.75);
                // sfshangchuan holds an empty string, not NULL, as the next check requires.
                EXPECT_TRUE(d.asString("sfshangchuan").isEmpty());
                EXPECT_FALSE(d.isNull("sfshangchuan"));
            }
        }
    }
}

}  // namespace

namespace {

using jxc::documents::DocumentHeader;
using jxc::documents::Tender;

// Adds the accounts ZH2 and ZH3 at a balance of 0, so each part's effect can be read straight from
// its balance.
class Tenders : public test::PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // If the base SetUp failed fatally, no rows are inserted.
        if (HasFatalFailure()) return;
        db().exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','微信','',0,'否')");
        db().exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH3','银行卡','88',0,'否')");
    }
    double balance(const char* code) {
        return number(QStringLiteral("select jine from gscc where bianhao='%1'").arg(code));
    }
};

// A document paid into several accounts books each part to its own account, in the same
// transaction, and keeps its parts; deleting it takes each part back from its own account. The
// other charges go with the first. Sales take money in, customer returns pay it back.
TEST_F(Tenders, EachPartGoesToItsOwnAccountAndComesBackFromIt) {
    // sign is +1 for sales, which take money in, and −1 for customer returns, which pay it out.
    struct Case {
        DocumentKind kind;
        int sign;
    };
    for (const Case& c : {Case{Sale, 1}, Case{CustomerReturn, -1}}) {
        SCOPED_TRACE(int(c.kind));
        const QList<DocumentLine> lines{line("SP1", 5, 10), line("SP2", 10, 5)};
        DocumentHeader h = header(c.kind);
        // The snapshot is taken before the posting, so after the reversal the whole database can
        // be compared with it.
        const QString before = dump().join('\n');
        pay(h, lines, 100);
        h.other = 2;
        // 55.5 + 30 + 14.5 = 100, equal to paid, and the first part uses the header's account,
        // ZH1.
        h.tenders = {Tender{"ZH1", u8("现金0"), 55.5}, Tender{"ZH2", u8("微信"), 30},
                     Tender{"ZH3", u8("银行卡88"), 14.5}};
        const PostingResult r = post(c.kind, m, h, lines, {});
        // The other charge of 2 comes off the first account either way: a sale gives 1000 + 55.5 −
        // 2 = 1053.5, a return gives 1000 − 55.5 − 2 = 942.5.
        EXPECT_DOUBLE_EQ(balance("ZH1"), 1000 + c.sign * 55.5 - 2);
        EXPECT_DOUBLE_EQ(balance("ZH2"), c.sign * 30);
        EXPECT_DOUBLE_EQ(balance("ZH3"), c.sign * 14.5);
        // One fund movement per part.
        EXPECT_EQ(count("select count(*) from gsccmx where lsh=" + db::quoted(h.number)), 3);
        // The parts are kept in zfmx and add up to the amount paid.
        EXPECT_DOUBLE_EQ(
            number("select sum(jine) from zfmx where liushuihao=" + db::quoted(h.number)), 100);
        EXPECT_DOUBLE_EQ(number("select sfjine from " + QString(c.kind == Sale ? "yewuzhu" : "th") +
                                " where liushuihao=" + db::quoted(h.number)),
                         100)
            << "the document keeps its total paid";
        // The status text must name each of the three accounts.
        EXPECT_EQ(r.statusText.count(u8("账号")), 3) << r.statusText.toStdString();
        // The reversal must return each part to its own account and remove every row; dump()
        // leaves out the journal and the goods' stamp.
        reverseDocument(c.kind, m, h.number);
        EXPECT_EQ(dump().join('\n'), before) << "every account and row as before";
    }
}

// Parts that do not add up to what was paid, or whose first is not the document's account, are
// refused before anything is written.
TEST_F(Tenders, PartsThatDoNotAddUpAreRefusedAndNothingIsWritten) {
    const QList<DocumentLine> lines{line("SP1", 5, 10), line("SP2", 10, 5)};
    // Cases in order: parts total 80 instead of 100; the first part is not ZH1; an unknown account
    // ZH9 even at 0; an unknown account ZH9 carrying 50.
    const QList<QList<Tender>> wrong{
        {Tender{"ZH1", u8("现金0"), 50}, Tender{"ZH2", u8("微信"), 30}},
        {Tender{"ZH2", u8("微信"), 50}, Tender{"ZH1", u8("现金0"), 50}},
        {Tender{"ZH1", u8("现金0"), 100}, Tender{"ZH9", u8("没有"), 0}},
        {Tender{"ZH1", u8("现金0"), 50}, Tender{"ZH9", u8("没有"), 50}},
    };
    for (const QList<Tender>& tenders : wrong) {
        DocumentHeader h = header(Sale);
        // Taken before each attempt, so a partial write would show up as a difference.
        const QString before = dump().join('\n');
        pay(h, lines, 100);
        h.tenders = tenders;
        // Each refusal has to come as a DbError before anything is written.
        EXPECT_THROW(post(Sale, m, h, lines, {}), db::DbError);
        EXPECT_EQ(dump().join('\n'), before);
    }
}

}  // namespace
