// Customer points of sales and customer returns by the rule of the settings file.

#include <functional>

#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Adds nothing to the posting fixture; it only gives this file's tests their own name.
class Points : public test::PostingFixture {};

// Runs every rule for a sale and then for a customer return, and checks three places: the header's
// stored points with the posting result, the jfmx movement, and khinfo.jifen of KH1. The 'ze' row
// expects 250 / 100 = 2.5 to store 2. A zero amount per point must store 0 and still write a
// movement, while 'bj' stores 0 and writes none.
TEST_F(Points, SalesEarnAndReturnsGiveBackPointsByTheRule) {
    // Lines worth 3 × 2 + 2 × 1 + 1 × 3 = 11 goods points (a service earns its points too);
    // the amount paid is 250.
    const struct {
        const char* why;
        const char* rule;
        int yuanPerPoint;
        std::optional<double> points;  // stored in the header; none: left empty
        bool movement;                 // a jfmx row and a change of khinfo.jifen
    } cases[] = {
        {"per goods", "sp", 100, 11, true},
        {"per amount: 250 at 100 a point", "ze", 100, 2, true},
        {"per amount with a zero amount per point earns nothing instead of failing", "ze", 0, 0,
         true},
        {"no points", "bj", 100, 0, false},
        {"an unknown rule stores nothing", "xx", 100, std::nullopt, false},
    };
    // A return runs through the same rules as a sale; only the direction of the movement changes.
    for (DocumentKind kind : {DocumentKind::Sale, DocumentKind::CustomerReturn}) {
        // A return takes points off. With the 'sp' rule the sale's movement is +11 and the
        // return's is −11.
        const int sign = kind == DocumentKind::Sale ? 1 : -1;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kindInfo(kind).headerTable) + ": " + c.why);
            // Both settings are written before each posting, so the rule in force is the one read
            // when post runs.
            m.settings().writeString("xtbl", "khjf", c.rule);
            m.settings().writeInteger("xtbl", "dh", c.yuanPerPoint);
            // Every case starts from 100 points; each posting moves the balance, so without this
            // the cases would add up.
            db().exec("update khinfo set jifen=100 where bianhao='KH1'");
            // SP1, SP2 and FW1 carry 2, 1 and 3 points a unit, which gives the 11 of the 'sp' row;
            // the lines themselves total 30 + 10 + 50 = 90.
            const QList<DocumentLine> lines{line("SP1", 3, 10), line("SP2", 2, 5),
                                            line("FW1", 1, 50)};
            DocumentHeader h = header(kind);
            // The 'ze' row's 2 points come from this 250, not from the 90 of the lines.
            pay(h, lines, 250);
            const PostingResult r = post(kind, m, h, lines, {});

            const QString doc = db::quoted(h.number);
            // Read as a QVariant rather than a number, so that an empty column can be told from a
            // stored 0.
            const QVariant stored = value(QString("select jifen from %1 where liushuihao=%2")
                                              .arg(kindInfo(kind).headerTable, doc));
            // Only the unknown rule leaves pointsStored false; 'bj' and a zero amount per point
            // still store 0.
            EXPECT_EQ(r.pointsStored, c.points.has_value());
            if (c.points) {
                EXPECT_DOUBLE_EQ(stored.toDouble(), *c.points);
                EXPECT_DOUBLE_EQ(r.points, *c.points);
            } else {
                EXPECT_TRUE(stored.isNull());
            }
            db::ResultSet jf = db().open("select * from jfmx where djh=" + doc);
            if (c.movement) {
                ASSERT_EQ(jf.recordCount(), 1);
                EXPECT_DOUBLE_EQ(jf.asDouble("jf"), sign * *c.points);
                EXPECT_EQ(jf.asString("khbianhao"), "KH1");
                EXPECT_EQ(jf.asString("ywybianhao"), "YWY1");
                EXPECT_EQ(jf.asDate("rq"), QDate(2026, 3, 5));
                EXPECT_EQ(jf.asString("shiyou"), sign > 0 ? u8("销售") : u8("退货"));
                EXPECT_EQ(jf.asString("bz"), h.number);
                EXPECT_EQ(jf.asString("zj"), sign > 0 ? u8("增加") : u8("减少"));
                // For 'sp' this is 111 after the sale and 89 after the return.
                EXPECT_DOUBLE_EQ(number("select jifen from khinfo where bianhao='KH1'"),
                                 100 + sign * *c.points);
            } else {
                // 'bj' and the unknown rule write no movement, even though 'bj' stores 0 in the
                // header.
                EXPECT_EQ(jf.recordCount(), 0);
                EXPECT_DOUBLE_EQ(number("select jifen from khinfo where bianhao='KH1'"), 100);
            }
        }
    }
}

// Purchases and supplier returns have a supplier, not a customer. The result must report no
// points, and no jfmx row may be written.
TEST_F(Points, DocumentsWithoutCustomersHaveNoPoints) {
    for (DocumentKind kind : {DocumentKind::Purchase, DocumentKind::SupplierReturn}) {
        DocumentHeader h = header(kind);
        const QList<DocumentLine> lines{line("SP1", 3, 10)};
        pay(h, lines, 30);
        const PostingResult r = post(kind, m, h, lines, {});
        EXPECT_FALSE(r.pointsStored);
    }
    EXPECT_EQ(count("select count(*) from jfmx"), 0);
}

}  // namespace

// What a posting keeps of the goods never outlives a change of them, whoever makes it: another
// program's plain SQL, a goods table rebuilt without its triggers, or a change of this program's
// own that was rolled back after a sale read the goods inside it.
TEST_F(Points, AChangeOfTheGoodsCountsInTheNextSaleWhoeverMadeIt) {
    if (db().isServer()) GTEST_SKIP() << "the goods are read afresh by every posting on a server";
    m.settings().writeString("xtbl", "khjf", "sp");
    // A second connection to the same file; statements run through it with execNative change the
    // goods without going through this program's posting code.
    db::Database other;
    other.openFile(db().fileName());
    const QList<DocumentLine> lines{line("SP1", 3, 10), line("SP2", 2, 5), line("FW1", 1, 50)};
    // Posts a fresh sale of the same three lines on each call and returns its points, so the
    // result shows the goods' jifen as that posting read it.
    const auto sell = [&] {
        DocumentHeader h = header(DocumentKind::Sale);
        pay(h, lines, 250);
        return post(DocumentKind::Sale, m, h, lines, {}).points;
    };
    // The cases run in order and their changes stay. Each expected total keeps SP1, SP2 and FW1 as
    // the earlier cases left them.
    const struct {
        const char* why;
        std::function<void()> change;
        double points;  // of the next sale: 3 × SP1 + 2 × SP2 + 1 × FW1
    } cases[] = {
        {"as seeded", [] {}, 3 * 2 + 2 * 1 + 3},
        {"SP1's points changed by another program",
         [&] { other.execNative("update sp set jifen=5 where bianhao='SP1'"); }, 3 * 5 + 2 * 1 + 3},
        {"SP2 deleted and added again with other points",
         [&] {
             other.execNative(
                 "delete from sp where bianhao='SP2';"
                 "insert into sp(bianhao,mingcheng,jifen,sfjkc) values('SP2','n',4,'是')");
         },
         3 * 5 + 2 * 4 + 3},
        {"SP1 changed in this program's transaction, sold in it and rolled back",
         [&] {
             // Inside the open transaction the sale must see SP1 at 9 (27 + 8 + 3 = 38). After the
             // rollback the next sale must see 5 again, giving 26.
             db().begin();
             db().exec("update sp set jifen=9 where bianhao='SP1'");
             EXPECT_DOUBLE_EQ(sell(), 3 * 9 + 2 * 4 + 3);
             db().rollback();
         },
         3 * 5 + 2 * 4 + 3},
        {"the goods table rebuilt without its triggers, then changed",
         [&] {
             // Rebuilding through create table as select leaves the new sp without the old table's
             // triggers. SP1 at 1 then makes 3 + 8 + 3 = 14.
             other.execNative(
                 "create table sp_copy as select * from sp; drop table sp;"
                 "alter table sp_copy rename to sp; update sp set jifen=1 where bianhao='SP1'");
         },
         3 * 1 + 2 * 4 + 3},
        {"FW1's points changed by a code renamed there and back",
         [&] {
             // FW1's row is moved to another code and back, with a new jifen of 6 set on the way:
             // 3 + 8 + 6 = 17.
             other.execNative(
                 "update sp set bianhao='FW9' where bianhao='FW1';"
                 "update sp set jifen=6 where bianhao='FW9';"
                 "update sp set bianhao='FW1' where bianhao='FW9'");
         },
         3 * 1 + 2 * 4 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.change();
        EXPECT_DOUBLE_EQ(sell(), c.points);
    }
    // A service made a stock item by another program is taken out of stock from the next sale.
    EXPECT_EQ(count("select count(*) from kc where spbianhao='FW1'"), 0);
    // Marking FW1 as a stock item from the other connection. The next sale must create its stock
    // row and take the one unit sold, leaving −1.
    other.execNative("update sp set sfjkc='是' where bianhao='FW1'");
    sell();
    EXPECT_DOUBLE_EQ(number("select kcshuliang from kc where spbianhao='FW1'"), -1);
}
