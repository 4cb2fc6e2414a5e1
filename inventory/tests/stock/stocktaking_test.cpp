// Stocktaking: what a count writes to kcpd and kc, what it leaves alone, and that a failed count
// leaves nothing behind.

#include "inventory/stocktaking.h"
#include "core/db/dberror.h"
#include "inventory/tests/stock/stock_fixture.h"

namespace jxc::test {
namespace {

using namespace jxc::inventory;

// Counts are written on the fixture's shop. lastRecord returns the newest kcpd row as
// ckbianhao|spbianhao|sl1|sl2|slcha|jine|rq|ywy, with numbers in their shortest form, or an empty
// string when kcpd is empty.
class Stocktaking : public StockFixture {
protected:
    const QDate today = QDate::currentDate();
    QString lastRecord() {
        db::ResultSet rs = db().open(
            "select ckbianhao,spbianhao,sl1,sl2,slcha,jine,rq,ywy from kcpd order by id desc");
        if (rs.isEmpty()) return {};
        rs.first();
        return QStringList{rs.asString("ckbianhao"),
                           rs.asString("spbianhao"),
                           QString::number(rs.asDouble("sl1")),
                           QString::number(rs.asDouble("sl2")),
                           QString::number(rs.asDouble("slcha")),
                           QString::number(rs.asDouble("jine")),
                           rs.asDate("rq").toString(Qt::ISODate),
                           rs.asString("ywy")}
            .join('|');
    }
};

TEST_F(Stocktaking, TypedCountsAreNumbersOfZeroOrMore) {
    struct Case {
        const char* text;
        const char* refusal;
    };
    // Text is trimmed and must be a plain decimal of zero or more. A sign, an exponent, a second
    // point and anything after the number are refused. The refusal is empty exactly when
    // parseCount gives a value.
    const QList<Case> cases{
        {"7", ""},
        {"0", ""},
        {"2.5", ""},
        {" 3 ", ""},
        {"", "请输入实际库存"},
        {"   ", "请输入实际库存"},
        {"abc", "实际库存必须是不小于0的数字"},
        {"-1", "实际库存必须是不小于0的数字"},
        {"1.2.3", "实际库存必须是不小于0的数字"},
        {"1e3", "实际库存必须是不小于0的数字"},
        {"7;delete from kc", "实际库存必须是不小于0的数字"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countRefusal(c.text), u8(c.refusal)) << c.text;
        EXPECT_EQ(parseCount(c.text).has_value(), *c.refusal == 0) << c.text;
    }
    EXPECT_EQ(*parseCount("2.5"), 2.5);
}

TEST_F(Stocktaking, CountRecordsTheDifferenceAndSetsTheStock) {
    struct Case {
        const char* why;
        const char* goods;
        const char* warehouse;
        double counted;
        const char* record;  // ckbianhao|spbianhao|sl1|sl2|slcha|jine
        double stockAfter;
    };
    // In each case the difference is counted minus book, and jine keeps the unit cost. For the
    // screws, 4 - (-2) = 6. SP2 has no row in CK2, so its book is 0 and one row of 5 is made.
    const QList<Case> cases{
        {"a shortage", "SP1", "CK1", 7, "CK1|SP1|10|7|-3|2.5", 7},
        {"a surplus over a negative book", "SP3", "CK2", 4, "CK2|SP3|-2|4|6|0.1", 4},
        {"counted at the book quantity", "SP1", "CK2", 4, "CK2|SP1|4|4|0|2.5", 4},
        {"counted to zero", "SP1", "CK1", 0, "CK1|SP1|10|0|-10|2.5", 0},
        {"no stock row yet counts from 0", "SP2", "CK2", 5, "CK2|SP2|0|5|5|1.2", 5},
    };
    for (const Case& c : cases) {
        db().begin();  // every case on the shop as it was set up
        const CountRecord r = countStock(db(), c.goods, c.warehouse, c.counted, today);
        // The record ends with today's date and an empty ywy.
        EXPECT_EQ(lastRecord(), u8(c.record) + "|" + today.toString(Qt::ISODate) + "|") << c.why;
        EXPECT_EQ(r.difference, r.counted - r.book) << c.why;
        EXPECT_EQ(qty(c.goods, c.warehouse).toDouble(), c.stockAfter) << c.why;
        EXPECT_EQ(rowsOf(c.goods, c.warehouse), 1) << c.why;
        db().rollback();
    }
}

TEST_F(Stocktaking, CountChangesOnlyTheCountedRow) {
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',4,'CK1',8)");
    // tables() dumps every table. The empty kcpd section shows up as two -- lines with nothing
    // between, which is where the new record line is expected. The floor row for SP1 in CK1 must
    // stay as it was.
    const QString before = tables();
    countStock(db(), "SP1", "CK1", 7, today);
    QString after = tables();
    // Only the one stock row and the new record differ.
    QString expected = before;
    expected.replace("SP1|CK1|10", "SP1|CK1|7");
    expected.replace(QStringLiteral("--\n--\n"),
                     QStringLiteral("--\nCK1|SP1|10|7|-3|2.5|%1|\n--\n")
                         .arg(db().open("select rq from kcpd").valueAt(0, 0).toString()));
    EXPECT_EQ(after, expected);
}

TEST_F(Stocktaking, TheBookQuantityIsReadWhenTheCountIsSaved) {
    // The window showed 10; a sale took 2 before the count was confirmed.
    exec("update kc set kcshuliang=8 where spbianhao='SP1' and ckbianhao='CK1'");
    const CountRecord r = countStock(db(), "SP1", "CK1", 7, today);
    // The book quantity is the 8 read at saving time, not the 10 the window showed, so the
    // difference is 7 - 8 = -1.
    EXPECT_EQ(r.book, 8);
    EXPECT_EQ(r.difference, -1);
    // Counting the same row again starts from the first count.
    const CountRecord again = countStock(db(), "SP1", "CK1", 9, today);
    // A second count of the same row starts from the 7 left by the first and adds a second record.
    EXPECT_EQ(again.book, 7);
    EXPECT_EQ(scalar("select count(*) from kcpd").toInt(), 2);
}

TEST_F(Stocktaking, DuplicateStockRowsBecomeOne) {
    stock("SP1", "CK1", 5);  // left by an older version beside the row of 10
    // Two rows of 10 and 5 give a book quantity of 15 and are merged into one row holding 12.
    const CountRecord r = countStock(db(), "SP1", "CK1", 12, today);
    EXPECT_EQ(r.book, 15);
    EXPECT_EQ(rowsOf("SP1", "CK1"), 1);
    EXPECT_EQ(qty("SP1", "CK1").toDouble(), 12);
}

TEST_F(Stocktaking, TheRecordedUnitCostStaysWithTheCount) {
    countStock(db(), "SP1", "CK1", 7, today);
    // The record keeps the unit cost of 2.5 from counting time. Raising avgPrice to 9 afterwards
    // still leaves -3 × 2.5 = -7.5.
    exec("update sp set avgPrice=9 where bianhao='SP1'");
    db::ResultSet rs = db().open(countRecordsSql(today, today));
    ASSERT_EQ(rs.recordCount(), 1);
    rs.first();
    EXPECT_EQ(rs.asDouble("jine") * rs.asDouble("slcha"), -7.5);
}

TEST_F(Stocktaking, AFailedCountLeavesNothingBehind) {
    const QString before = tables();
    // -1 is refused with a DbError, and no table changes.
    EXPECT_THROW(countStock(db(), "SP1", "CK1", -1, today), db::DbError);
    EXPECT_EQ(tables(), before);
    // The stock change fails after the record was written: the record goes too.
    exec("create trigger refuse before update on kc begin select raise(abort, 'locked'); end");
    EXPECT_THROW(countStock(db(), "SP1", "CK1", 7, today), db::DbError);
    EXPECT_EQ(tables(), before);
    // The count's transaction is closed after the failure.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(Stocktaking, RangesIncludeBothEndDays) {
    const QDate yesterday = today.addDays(-1);
    countStock(db(), "SP1", "CK1", 7, yesterday);
    countStock(db(), "SP1", "CK2", 3, today);
    countStock(db(), "SP3", "CK2", 0, today.addDays(1));
    struct Case {
        QDate from, to;
        int rows;
    };
    const QList<Case> cases{{yesterday, yesterday, 1},
                            {today, today, 1},
                            {yesterday, today, 2},
                            {yesterday, today.addDays(1), 3},
                            {today.addDays(2), today.addDays(3), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(db().open(countRecordsSql(c.from, c.to)).recordCount(), c.rows)
            << c.from.toString(Qt::ISODate).toStdString() << " "
            << c.to.toString(Qt::ISODate).toStdString();
}

}  // namespace
}  // namespace jxc::test
