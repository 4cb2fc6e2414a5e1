// Deleting a stored document: the cases where stock, sized stock, the average cost and points have
// a particular outcome, the refusals, failures that change nothing, and two programs deleting the
// same document.

#include <QStringList>
#include <thread>

#include "documents/tests/posting/reversal_fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Short names for the four kinds, so each row of the case tables below reads as one case.
constexpr auto Purchase = DocumentKind::Purchase;
constexpr auto Sale = DocumentKind::Sale;
constexpr auto CustomerReturn = DocumentKind::CustomerReturn;
constexpr auto SupplierReturn = DocumentKind::SupplierReturn;

// One line of a planned document. A field left out means full price, warehouse CK1, no size and a
// size factor of 1.
struct PlannedLine {
    const char* goods;
    double quantity;
    double price;
    double discount = 1;
    const char* warehouse = "CK1";
    const char* size = "";
    double sizeFactor = 1;
};

// A query that returns one number, and the value it must show after the deletion. The two are
// compared within 0.00005, half of the fourth decimal the program keeps.
struct Expectation {
    const char* sql;
    double value;
};

// One deletion scenario. The before statements set the shop up, the document is posted, and the
// between statements change the shop as later work would. The document is then deleted and the
// queries in after are checked.
struct EdgeCase {
    const char* why;
    DocumentKind kind;
    std::vector<PlannedLine> lines;
    double other;         // qita
    const char* before;   // statements run before the posting, separated by ';'
    const char* between;  // statements run after the posting, before the deletion
    std::vector<Expectation> after;
};

// The shop of the posting tests: SP1 (average 8) has 10 in CK1 and 5 in CK2, SP2 (average 4) 20
// in CK1, SP3 (average 0) and the service FW1 have no stock row; SP2 comes in sizes.
const EdgeCase kEdgeCases[] = {
    {"a purchase of 10 deleted when only 4 are left leaves -6",
     Purchase,
     {{"SP3", 10, 2}},
     0,
     "",
     "update kc set kcshuliang=4 where spbianhao='SP3'",
     {{"select kcshuliang from kc where spbianhao='SP3' and ckbianhao='CK1'", -6}}},
    // Nothing left to average, or an inverse step below zero: the average stays as it was, so
    // that no later profit figure is computed from a negative cost.
    {"deleting the only purchase of a goods item leaves the average it gave",
     Purchase,
     {{"SP3", 10, 2}},
     0,
     "",
     "",
     {{"select avgPrice from sp where bianhao='SP3'", 2},
      {"select kcshuliang from kc where spbianhao='SP3'", 0}}},
    // 8 × 15 and 5 at 9 with 3 of other charges make (120 + 48) / 20 = 8.4.
    {"stock fallen below 0 meanwhile: the average stays",
     Purchase,
     {{"SP1", 5, 10, 0.9}},
     3,
     "",
     "update kc set kcshuliang=-5 where spbianhao='SP1' and ckbianhao='CK1';"
     "update kc set kcshuliang=0 where spbianhao='SP1' and ckbianhao='CK2'",
     {{"select avgPrice from sp where bianhao='SP1'", 8.4},
      {"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'", -10}}},
    {"stock fallen to exactly 0 meanwhile: the same",
     Purchase,
     {{"SP1", 5, 10, 0.9}},
     3,
     "",
     "update kc set kcshuliang=0 where spbianhao='SP1'",
     {{"select avgPrice from sp where bianhao='SP1'", 8.4}}},
    // 25 at 1 and 30 at 0.5 make 40 / 55; then 50 are sold and the purchase is deleted.
    {"a purchase deleted after more was sold than it brought leaves the average",
     Purchase,
     {{"SP3", 30, 0.5}},
     0,
     "update sp set avgPrice=1 where bianhao='SP3';"
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP3',25,'CK1')",
     "update kc set kcshuliang=5 where spbianhao='SP3'",
     {{"select avgPrice from sp where bianhao='SP3'", 0.7273},
      {"select kcshuliang from kc where spbianhao='SP3'", -25}}},
    // 40 at 0.2 and 30 at 5 make 158 / 70 = 2.2571; 10 sold, the inverse step on the 60 left
    // would give (2.2571 × 60 − 150) / 30 = −0.49.
    {"an inverse step below zero leaves the average",
     Purchase,
     {{"SP3", 30, 5}},
     0,
     "update sp set avgPrice=0.2 where bianhao='SP3';"
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP3',40,'CK1')",
     "update kc set kcshuliang=60 where spbianhao='SP3'",
     {{"select avgPrice from sp where bianhao='SP3'", 2.2571},
      {"select kcshuliang from kc where spbianhao='SP3'", 30}}},
    {"other charges come out spread over the receipt's whole quantity, as they went in",
     Purchase,
     {{"SP1", 2, 10}, {"SP2", 2, 5}},
     8,
     "",
     "",
     {{"select avgPrice from sp where bianhao='SP1'", 8},
      {"select avgPrice from sp where bianhao='SP2'", 4}}},
    {"a discounted line takes out the discounted cost, not the list price",
     Purchase,
     {{"SP1", 5, 10, 0.5}},
     0,
     "",
     "",
     {{"select avgPrice from sp where bianhao='SP1'", 8}}},
    {"two lines of the same goods come out in turn",
     Purchase,
     {{"SP1", 3, 12}, {"SP1", 2, 6, 1, "CK2"}},
     0,
     "",
     "",
     {{"select avgPrice from sp where bianhao='SP1'", 8},
      {"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK2'", 5}}},
    // Stock counts sized goods by the piece and the average by the unit (pieces × factor), so the
    // inverse step is not exact for them: 4 at 20 units, 5 pieces of 2 units at 6 make
    // (80 + 60) / 30 = 4.6667 with 25 pieces in stock; deleting takes (4.6667 × 25 − 60) / 15.
    {"a purchase of sized goods counted by area: the average by the same arithmetic",
     Purchase,
     {{"SP2", 5, 6, 1, "CK1", "60x60", 2}},
     0,
     "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',8)",
     "",
     {{"select avgPrice from sp where bianhao='SP2'", 3.7778},
      {"select sl from floor where spbianhao='SP2' and ckbianhao='CK1'", 8}}},
    // Posted onto a stock below zero, the receipt set the average to its cost; deleting it leaves
    // that cost, since the stock is still not above zero.
    {"a purchase posted onto negative stock leaves its cost as the average",
     Purchase,
     {{"SP1", 5, 10}},
     0,
     "update kc set kcshuliang=-20 where spbianhao='SP1' and ckbianhao='CK1';"
     "update kc set kcshuliang=0 where spbianhao='SP1' and ckbianhao='CK2'",
     "",
     {{"select avgPrice from sp where bianhao='SP1'", 10},
      {"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'", -20}}},
    {"a supplier return whose goods lost their stock row recreates it with the returned quantity",
     SupplierReturn,
     {{"SP3", 3, 2}},
     0,
     "",
     "delete from kc where spbianhao='SP3'",
     {{"select kcshuliang from kc where spbianhao='SP3' and ckbianhao='CK1'", 3},
      {"select avgPrice from sp where bianhao='SP3'", 0}}},
    {"a sale whose goods lost their stock row recreates it with the sold quantity",
     Sale,
     {{"SP1", 2, 10}},
     0,
     "",
     "delete from kc where spbianhao='SP1' and ckbianhao='CK1'",
     {{"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'", 2},
      {"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK2'", 5}}},
    {"a sale's service line creates and changes no stock row",
     Sale,
     {{"FW1", 1, 50}, {"SP1", 1, 10}},
     0,
     "",
     "",
     {{"select count(*) from kc where spbianhao='FW1'", 0},
      {"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'", 10}}},
    {"a sale's service line leaves a stock row of the service as it is",
     Sale,
     {{"FW1", 1, 50}},
     0,
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('FW1',2,'CK1')",
     "update kc set kcshuliang=3 where spbianhao='FW1'",
     {{"select kcshuliang from kc where spbianhao='FW1'", 3}}},
    {"a customer return whose goods lost their stock row creates it with the negative quantity",
     CustomerReturn,
     {{"SP1", 2, 10}},
     0,
     "",
     "delete from kc where spbianhao='SP1' and ckbianhao='CK1'",
     {{"select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'", -2}}},
    {"a customer return's service line goes out of stock again, as it came in",
     CustomerReturn,
     {{"FW1", 1, 50}},
     0,
     "",
     "",
     {{"select kcshuliang from kc where spbianhao='FW1'", 0}}},
    {"a sized line whose sized-stock row is gone gets it back with the size's pieces",
     Sale,
     {{"SP2", 2, 5, 1, "CK2", "60x60"}},
     0,
     "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',8)",
     "delete from floor where ckbianhao='CK2'",
     {{"select sl from floor where spbianhao='SP2' and ckbianhao='CK2' and guige='60x60'", 2},
      {"select js from floor where spbianhao='SP2' and ckbianhao='CK2' and guige='60x60'", 4},
      {"select sl from floor where spbianhao='SP2' and ckbianhao='CK1'", 8},
      {"select kcshuliang from kc where spbianhao='SP2' and ckbianhao='CK2'", 0}}},
    {"a sized line of a return moves its sized stock back",
     CustomerReturn,
     {{"SP2", 3, 5, 1, "CK1", "60x60"}},
     0,
     "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',8)",
     "update floor set sl=sl-1",
     {{"select sl from floor where spbianhao='SP2' and ckbianhao='CK1'", 7}}},
};

// Adds helpers to the reversal fixture for posting planned lines and for reading KH1's balances.
class Reversal : public test::ReversalFixture {
protected:
    // Splits on every ';' and skips empty parts, so an empty string runs nothing; a ';' inside a
    // quoted value would be split too.
    void run(const char* statements) {
        for (const QString& s : u8(statements).split(';', Qt::SkipEmptyParts))
            db().exec(s);
    }

    // Posts a document of the kind with the lines, paid as due, recording its sized stock as the
    // window does.
    DocumentHeader postLines(DocumentKind kind, const std::vector<PlannedLine>& planned,
                             double other = 0, double paid = -1) {
        QList<DocumentLine> lines;
        SizedStock sizes;
        // Purchases and customer returns add to sized stock and the other two kinds take from it,
        // matching the direction of the stock movement.
        const int sign = kind == Purchase || kind == CustomerReturn ? 1 : -1;
        for (const PlannedLine& s : planned) {
            DocumentLine l = line(s.goods, s.quantity, s.price, s.discount);
            l.warehouse = s.warehouse;
            l.size = s.size;
            l.sizeFactor = s.sizeFactor;
            // Every sized line is recorded with 4 pieces to the size, whatever the size; the 60x60
            // rows the cases insert use the same 4.
            if (!l.size.isEmpty()) sizes.add(l.goods, l.size, l.warehouse, 4, sign * l.quantity);
            lines << l;
        }
        DocumentHeader h = header(kind);
        double due = 0;
        for (const DocumentLine& l : lines)
            due += l.amount;
        // A negative paid, which is the default, pays the sum of the line amounts; a paid of 0
        // leaves the whole document on credit.
        pay(h, lines, paid < 0 ? due : paid);
        // other is assigned after pay(), so the amount paid is only what paid or the line sum
        // gave.
        h.other = other;
        post(kind, m, h, lines, sizes);
        return h;
    }

    // Reads one column of the customer KH1 as a number.
    double customer(const char* column) {
        return number(QStringLiteral("select %1 from khinfo where bianhao='KH1'").arg(column));
    }
};

// Runs each row of kEdgeCases in turn: before, post, between, delete, then the expected values.
TEST_F(Reversal, EdgeCasesOfStockSizedStockAndAverageCost) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the seeded shop.
        for (const char* table : {"kc", "floor", "sp", "gy", "khinfo", "gscc", "ck", "yewuyuan"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // The tables are emptied and seeded again, so one case's stock, sizes and averages never
        // reach the next.
        test::seedShop(db());
        run(c.before);
        // Posted paid as due, so the cases differ only by their lines, their other charges and
        // their statements.
        const DocumentHeader h = postLines(c.kind, c.lines, c.other);
        run(c.between);
        // The deletion goes by the number alone and must work from the shop as between left it.
        reverseDocument(c.kind, m, h.number);
        for (const Expectation& e : c.after)
            EXPECT_NEAR(number(u8(e.sql)), e.value, 0.00005) << e.sql;
    }
}

// With 'bj' the header stores 0 points and with 'xx' it stores NULL. Under both, deleting the
// document must leave KH1's 50 points and the jfmx row made by hand.
TEST_F(Reversal, ADocumentWithoutPointsLeavesTheCustomersPointsAndOtherPointsMovements) {
    // "bj" stores 0 points; an unknown rule stores none (NULL), which counts as 0.
    for (const char* rule : {"bj", "xx"}) {
        for (DocumentKind kind : {Sale, CustomerReturn}) {
            SCOPED_TRACE(std::string(rule) + " " + kindInfo(kind).headerTable);
            m.settings().writeString("xtbl", "khjf", rule);
            db().exec("update khinfo set jifen=50 where bianhao='KH1'");
            // A movement with an empty document number stands for one made by hand; the deletion
            // must not remove it.
            db().exec(
                "insert into jfmx(khbianhao,jf,shiyou,zj,djh) values('KH1',50,'手工','增加','')");
            // A document of three SP1, which earns no points under either rule.
            const DocumentHeader h = postLines(kind, {{"SP1", 3, 10}});
            reverseDocument(kind, m, h.number);
            EXPECT_DOUBLE_EQ(customer("jifen"), 50);
            EXPECT_EQ(count("select count(*) from jfmx where khbianhao='KH1'"), 1)
                << "a movement by hand is no document's";
            // Cleared so that the count of 1 holds in each of the four rounds.
            db().exec("delete from jfmx");
        }
    }
}

// A deletion takes back the points stored when the document was posted, even after the rule has
// changed.
TEST_F(Reversal, PointsComeOffAndGoBackByTheStoredAmount) {
    m.settings().writeString("xtbl", "khjf", "sp");
    db().exec("update khinfo set jifen=50 where bianhao='KH1'");
    // 3 SP1 at 2 points and 2 SP2 at 1 point earn 8, taking KH1 from 50 to 58.
    const DocumentHeader sale =
        postLines(Sale, {{"SP1", 3, 10}, {"SP2", 2, 5}});  // 3 × 2 + 2 × 1 points
    // The return gives back 2, leaving 56.
    const DocumentHeader back = postLines(CustomerReturn, {{"SP1", 1, 10}});  // 1 × 2 back
    EXPECT_DOUBLE_EQ(customer("jifen"), 56);
    // The rule changed since: the deletion still takes back what was posted.
    m.settings().writeString("xtbl", "khjf", "ze");
    // Taking back the sale's stored 8 gives 56 − 8 = 48, whatever 'ze' would compute now.
    reverseDocument(Sale, m, sale.number);
    EXPECT_DOUBLE_EQ(customer("jifen"), 48);
    // Undoing the return adds its 2 back, which gives 50, the balance before either document.
    reverseDocument(CustomerReturn, m, back.number);
    EXPECT_DOUBLE_EQ(customer("jifen"), 50);
    // The movements of both documents are gone with them.
    EXPECT_EQ(count("select count(*) from jfmx"), 0);
}

TEST_F(Reversal, DeletingASaleAndTheSameCustomersReturnRestoresTheBalances) {
    db().exec("update khinfo set qiankuanje=0,yucunje=15 where bianhao='KH1'");
    // 100 sold with 30 paid leaves 70 on credit. Netted against the 15 held, that gives 55 owed.
    const DocumentHeader sale = postLines(Sale, {{"SP1", 10, 10}}, 0, 30);  // 70 on credit
    EXPECT_DOUBLE_EQ(customer("qiankuanje"), 55);
    // Refunded 5 of 40: 35 comes off the debt.
    const DocumentHeader back = postLines(CustomerReturn, {{"SP1", 4, 10}}, 0, 5);
    // 40 returned with 5 refunded takes 35 off the 55, leaving 20.
    EXPECT_DOUBLE_EQ(customer("qiankuanje"), 20);
    // Taking the sale's 70 back from the 20 owed turns the balance around, so 50 is now held for
    // the customer.
    reverseDocument(Sale, m, sale.number);
    // The debt the sale made is gone; the return's 35 is now owed to the customer, with the 15
    // held before.
    EXPECT_DOUBLE_EQ(customer("qiankuanje"), 0);
    EXPECT_DOUBLE_EQ(customer("yucunje"), 50);
    // Undoing the return takes its 35 off the 50 held, which brings it back to the 15 of the
    // start.
    reverseDocument(CustomerReturn, m, back.number);
    EXPECT_DOUBLE_EQ(customer("qiankuanje"), 0);
    EXPECT_DOUBLE_EQ(customer("yucunje"), 15);
    EXPECT_DOUBLE_EQ(customer("jiesuanje"), 0);
}

// A balance never goes below 0: an amount that would take one balance negative goes to the other
// side instead.
TEST_F(Reversal, ABalanceSettledMeanwhileNeverEndsNegative) {
    // A credit purchase of 100; the company then pays the supplier its 100 (the settlement window
    // adds the payment to qiankuanje and nets); deleting the purchase takes 100 off yucunje.
    const DocumentHeader h = postLines(Purchase, {{"SP1", 10, 10}}, 0, 0);
    // A credit purchase of 10 SP1 at 10 puts 100 in the supplier's yucunje.
    EXPECT_DOUBLE_EQ(number("select yucunje from gy where bianhao='GHS1'"), 100);
    // Stands for the settlement window's payment of the 100, after which both sides are netted to
    // zero.
    db().exec("update gy set qiankuanje=0,yucunje=0 where bianhao='GHS1'");
    // Taking 100 off a yucunje of 0 would leave −100, so the deletion must put the 100 in
    // qiankuanje instead.
    reverseDocument(Purchase, m, h.number);
    EXPECT_DOUBLE_EQ(number("select yucunje from gy where bianhao='GHS1'"), 0);
    EXPECT_DOUBLE_EQ(number("select qiankuanje from gy where bianhao='GHS1'"), 100)
        << "the supplier now owes the company what it was paid";
}

// For each kind, a posting of 2 SP1 at 10 with 3 of other charges and 12 paid must write exactly
// one account movement and one partner movement. The deletion must remove both, along with the
// lines, and leave every table as before.
TEST_F(Reversal, EachKindTakesBackItsAccountMovementAndPartnerMovement) {
    for (DocumentKind kind : {Purchase, Sale, CustomerReturn, SupplierReturn}) {
        SCOPED_TRACE(kindInfo(kind).headerTable);
        // Includes the counter columns, so rows left in place must keep their ids.
        const QStringList before = stateOf();
        const DocumentHeader h = postLines(kind, {{"SP1", 2, 10}}, 3, 12);  // 8 the other way
        const QString doc = db::quoted(h.number);
        // gsccmx rows carry the document number in lsh, and partner movements carry it in caozuo.
        ASSERT_EQ(count("select count(*) from gsccmx where lsh=" + doc), 1);
        // A customer document writes to khhk and a supplier document to gyhk; across the two
        // tables there must be exactly one row.
        ASSERT_EQ(count("select count(*) from khhk where caozuo=" + doc) +
                      count("select count(*) from gyhk where caozuo=" + doc),
                  1);
        reverseDocument(kind, m, h.number);
        EXPECT_EQ(count("select count(*) from gsccmx where lsh=" + doc), 0);
        EXPECT_EQ(count("select count(*) from khhk where caozuo=" + doc), 0);
        EXPECT_EQ(count("select count(*) from gyhk where caozuo=" + doc), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where liushuihao=%2")
                            .arg(kindInfo(kind).lineTable, doc)),
                  0);
        EXPECT_TRUE(stateOf() == before) << difference(before, stateOf()).toStdString();
    }
}

// ---- refusals ----

TEST_F(Reversal, ASaleWithARepaymentCannotBeDeleted) {
    // A sale of 20 with 5 paid, leaving 15 on credit.
    const DocumentHeader h = postLines(Sale, {{"SP1", 2, 10}}, 0, 5);
    EXPECT_FALSE(saleHasRepayment(m, h.number));
    // The list was loaded before another program recorded a repayment against the sale.
    {
        // A second program on the same folder records the repayment. It is closed at the end of
        // this block, before the deletion is tried.
        Tdm other;
        ASSERT_EQ(other.start(dir.path()).status, StartupResult::Status::Ok);
        other.db().exec(
            "update yewuzhu set sfshangchuan='还款10', djzhuangtai=5 where liushuihao=?",
            {h.number});
    }
    // saleHasRepayment reads the stored sale, so it now sees the other program's change.
    EXPECT_TRUE(saleHasRepayment(m, h.number));
    // The whole database is dumped before the attempt, so it can be compared in full after the
    // refusal.
    const QStringList before = dump();
    try {
        reverseDocument(Sale, m, h.number);
        ADD_FAILURE() << "the sale was deleted";
    } catch (const db::DbError& e) {
        // The refusal is a DbError that carries kSaleHasRepayment.
        EXPECT_EQ(e.message(), u8(kSaleHasRepayment));
    }
    EXPECT_EQ(dump(), before);
    // The refusal must leave no transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// saleHasRepayment must be false for a sale without a repayment, for a number with no document,
// and for an empty sfshangchuan.
TEST_F(Reversal, OnlySalesCarryRepayments) {
    const DocumentHeader h = postLines(Sale, {{"SP1", 2, 10}});
    EXPECT_FALSE(saleHasRepayment(m, h.number));
    EXPECT_FALSE(saleHasRepayment(m, "XS-none"));
    db().exec("update yewuzhu set sfshangchuan='' where liushuihao=?", {h.number});
    EXPECT_FALSE(saleHasRepayment(m, h.number));
}

// A second deletion of each kind must fail with kDocumentGone followed by the number, and must
// write nothing.
TEST_F(Reversal, ADocumentAlreadyDeletedIsReportedAndNothingChanges) {
    for (DocumentKind kind : {Purchase, Sale, CustomerReturn, SupplierReturn}) {
        SCOPED_TRACE(kindInfo(kind).headerTable);
        const DocumentHeader h = postLines(kind, {{"SP1", 2, 10}}, 0, 5);
        reverseDocument(kind, m, h.number);
        const QStringList before = dump();
        try {
            reverseDocument(kind, m, h.number);
            ADD_FAILURE() << "deleted twice";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), u8(kDocumentGone) + h.number);
        }
        EXPECT_EQ(dump(), before);
    }
}

// Two threads, each with its own program on the same folder, delete the same four documents in the
// same order. Each document must be reversed once, with the other thread finding it gone, and the
// shop must end exactly as it was before the postings.
TEST_F(Reversal, TwoProgramsDeletingTheSameDocumentReverseItOnce) {
    const QStringList shop = stateOf();
    QStringList numbers;
    // Each kind posts 2 SP1 at 8 and 1 SP2 at 4, with 7 paid.
    for (DocumentKind kind : {Purchase, Sale, CustomerReturn, SupplierReturn})
        numbers << postLines(kind, {{"SP1", 2, 8}, {"SP2", 1, 4}}, 0, 7).number;
    // Newest first, as a shop undoes a day's mistakes: each deletion sees the stock its posting
    // left, so the averages come back exactly too.
    std::reverse(numbers.begin(), numbers.end());
    // Copied by value into the lambda, which runs on other threads.
    const QString folder = dir.path();
    // Collects in gone each number it finds already deleted. Any other DbError, including one
    // thrown by start, ends the thread with its message in error.
    auto deleter = [folder, numbers](QStringList* gone, QString* error) {
        try {
            Tdm own;
            own.start(folder);
            // The kinds in the order of the reversed numbers, the last posting first.
            const DocumentKind kinds[] = {SupplierReturn, CustomerReturn, Sale, Purchase};
            for (int i = 0; i < 4; ++i) {
                try {
                    reverseDocument(kinds[i], own, numbers[i]);
                } catch (const db::DbError& e) {
                    // Only the "already gone" refusal is expected from the race; any other error
                    // is passed on to error.
                    if (e.message() != u8(kDocumentGone) + numbers[i]) throw;
                    *gone << numbers[i];
                }
            }
        } catch (const db::DbError& e) {
            *error = e.message();
        }
    };
    QStringList firstGone, secondGone;
    QString firstError, secondError;
    // Each thread writes only its own list and its own message.
    std::thread one(deleter, &firstGone, &firstError);
    std::thread two(deleter, &secondGone, &secondError);
    one.join();
    two.join();
    ASSERT_TRUE(firstError.isEmpty()) << firstError.toStdString();
    ASSERT_TRUE(secondError.isEmpty()) << secondError.toStdString();
    // Sorted together, the two lists must equal the four numbers: each found gone exactly once,
    // none twice and none missing.
    QStringList gone = firstGone + secondGone;
    gone.sort();
    QStringList expected = numbers;
    expected.sort();
    EXPECT_EQ(gone, expected) << "each document was found gone by exactly one of the two";
    // Whichever thread reversed each document, stock, balances and averages must come back to the
    // shop taken at the start.
    EXPECT_TRUE(stateOf() == shop) << difference(shop, stateOf()).toStdString();
}

// A deletion made by another program must be seen by this one: the second attempt throws and
// leaves the stock as the first deletion left it.
TEST_F(Reversal, ASecondProgramFindsTheDocumentGone) {
    const DocumentHeader h = postLines(Sale, {{"SP1", 2, 10}});
    Tdm other;
    ASSERT_EQ(other.start(dir.path()).status, StartupResult::Status::Ok);
    // The other program deletes the sale first, which returns its 2 SP1.
    reverseDocument(Sale, other, h.number);
    const double stockAfter = stock("SP1");
    // m must throw rather than reverse the sale a second time.
    EXPECT_THROW(reverseDocument(Sale, m, h.number), db::DbError);
    EXPECT_DOUBLE_EQ(stock("SP1"), stockAfter);
    EXPECT_DOUBLE_EQ(stockAfter, 10);
}

// ---- failures ----

struct FailureCase {
    // Each case breaks the deletion in one way and names a text that the error message must
    // contain.
    const char* why;
    // Either a trigger refuses writes (name, event, table, condition) or a statement is the
    // cause (cause, undone by remedy).
    const char* trigger;
    const char* event;
    const char* table;
    const char* condition;
    const char* cause;
    const char* remedy;
    const char* message;
};

// The first three cases install triggers that refuse a write the deletion needs. The last two
// delete a row the deletion writes to, and their remedy puts it back.
const FailureCase kFailures[] = {
    {"the movement rows cannot be deleted, after everything else was undone", "fail_delete",
     "delete", "gsccmx", "", nullptr, nullptr, "movement kept"},
    {"the stock of the last line cannot be written", "fail_stock", "update", "kc",
     "new.spbianhao = 'SP3'", nullptr, nullptr, "stock refused"},
    {"the sized stock cannot be written", "fail_floor", "update", "floor", "", nullptr, nullptr,
     "sizes refused"},
    {"the customer was deleted by another program", nullptr, nullptr, nullptr, nullptr,
     "delete from khinfo where bianhao='KH1'",
     "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
     "values('KH1','李四',0,0,0,0)",
     "客户已不存在：KH1"},
    {"the account was deleted by another program", nullptr, nullptr, nullptr, nullptr,
     "delete from gscc where bianhao='ZH1'",
     "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','0',1000,'是')",
     "没有这个账号：ZH1"},
};

// For each failure, the deletion must throw a message containing the case's text, close its
// transaction and leave the database as the break left it. Once the break is undone, the same
// deletion must succeed.
TEST_F(Reversal, AFailingDeletionChangesNothingAndSaysWhy) {
    m.settings().writeString("xtbl", "khjf", "sp");
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.why);
        // Sized stock for the 60x60 SP2 line, removed again at the end of each round.
        db().exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,"
            "'CK1',8)");
        // Three lines, so that the stock of several goods is written and SP3's comes last. The 2
        // of other charges and 4 paid add an account movement and a partner movement to undo.
        const DocumentHeader h = postLines(
            Sale, {{"SP1", 2, 10}, {"SP2", 1, 5, 1, "CK1", "60x60"}, {"SP3", 1, 2}}, 2, 4);
        // Either a trigger is installed or the cause statement is run, as the case specifies.
        if (c.trigger)
            test::refuseWrites(db(), c.trigger, c.event, c.table, c.message, c.condition);
        else
            db().exec(u8(c.cause));
        // Taken after the break, so the comparison covers only what the failed deletion could have
        // written.
        const QStringList before = dump();
        try {
            reverseDocument(Sale, m, h.number);
            ADD_FAILURE() << "the deletion did not fail";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(u8(c.message))) << e.message().toStdString();
        }
        // The deletion's transaction must be closed on failure, not left open for the next
        // statement.
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(dump(), before);

        // Undoes the break, either by dropping the trigger or by putting the deleted row back.
        if (c.trigger)
            test::allowWrites(db(), c.trigger, c.table);
        else
            db().exec(u8(c.remedy));
        // The same deletion now goes through and removes the only header in yewuzhu.
        reverseDocument(Sale, m, h.number);
        EXPECT_EQ(count("select count(*) from yewuzhu"), 0);
        // Empties floor so that the next round inserts its sized stock afresh.
        db().exec("delete from floor");
    }
}

}  // namespace
