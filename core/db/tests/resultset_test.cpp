// Result sets on a real database file and on a server database: what each kind of stored value
// reads back as, ordering and filtering over the stored columns, edits that are cancelled or
// fail, batches and the AutoNumber of new rows.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "core/db/database.h"
#include "core/db/database_p.h"
#include "core/db/tests/engines.h"
#include "core/testsupport/tempfolder.h"

using namespace jxc::db;
using jxc::test::EngineKind;
using jxc::test::TempFolder;

namespace {

class ResultSetTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override {
        if (!scratch.open(GetParam(), dir, db, "rs.mdb")) JXC_SKIP_WITHOUT_SERVER();
        db.exec(
            "create table t(id counter(1,1), name varchar(50), note text, price Money, "
            "qty Float, n integer, ok bit, day datetime, pic image)");
    }

    // Every row's value of one column, in the order shown.
    static QStringList texts(ResultSet rs, const QString& column) {
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.asString(column);
        return out;
    }

    TempFolder dir;
    jxc::test::ScratchDatabase scratch;
    Database db;
};

// Values written straight into the embedded file, whatever their column's type.
class StoredValues : public ResultSetTest {};

struct StoredCase {
    const char* label;
    const char* column;
    QByteArray rawSql;  // the value as written straight to SQLite
    QVariant expected;
};

TEST_P(StoredValues, EveryStoredKindReadsBackAsItsJetValue) {
    const QByteArray bomAndBadByte = "x'EFBBBF61FF62'";  // BOM, 'a', an invalid byte, 'b'
    const StoredCase cases[] = {
        {"money from an integer", "price", "3", QVariant(3.0)},
        {"money rounded to four decimals", "price", "1.23456", QVariant(1.2346)},
        {"money written as text", "price", "'2.5'", QVariant(2.5)},
        {"double", "qty", "0.1", QVariant(0.1)},
        {"long", "n", "42", QVariant(qlonglong(42))},
        {"long holding a fraction", "n", "2.5", QVariant(2.5)},
        {"long written as text", "n", "'7'", QVariant(qlonglong(7))},
        {"yes", "ok", "1", QVariant(true)},
        {"no", "ok", "0", QVariant(false)},
        {"date", "day", "'2026-12-12'", QVariant(QDate(2026, 12, 12))},
        {"date and time", "day", "'2026-12-12 10:20:30'",
         QVariant(QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)))},
        {"impossible date stays text", "day", "'2026-02-30'", QVariant(QString("2026-02-30"))},
        {"text that is no date", "day", "'soon'", QVariant(QString("soon"))},
        {"chinese text", "name", "'商品名称'", QVariant(QString::fromUtf8("商品名称"))},
        {"empty text", "name", "''", QVariant(QString(""))},
        {"text stored as a number", "name", "5", QVariant(QString("5"))},
        {"text with a BOM and a bad byte", "note", "CAST(" + bomAndBadByte + " AS TEXT)",
         QVariant(QString::fromUtf8(QByteArray::fromHex("EFBBBF61FF62")))},
        {"text with a BOM inside", "note", "CAST(x'61EFBBBFE5A5BD' AS TEXT)",
         QVariant(QString::fromUtf8(QByteArray::fromHex("61EFBBBFE5A5BD")))},
        {"blob", "pic", "x'0001FF'", QVariant(QByteArray::fromHex("0001FF"))},
        {"null", "name", "NULL", QVariant()},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.label);
        db.execNative("DELETE FROM t");
        db.execNative(QStringLiteral("INSERT INTO t(%1) VALUES (%2)")
                          .arg(c.column, QString::fromUtf8(c.rawSql)));
        ResultSet rs = db.open("select * from t");
        ASSERT_EQ(rs.recordCount(), 1);
        const QVariant v = rs.value(c.column);
        EXPECT_EQ(v.isValid(), c.expected.isValid());
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(rs.valueAt(0, rs.columnIndex(c.column)), c.expected);
    }
}

TEST_P(ResultSetTest, ComputedColumnsKeepTheEngineValue) {
    db.exec("insert into t(name, qty) values('a', 1.5)");
    ResultSet rs = db.open("select 1+1 as two, qty*2 as twice, name & 'b' as joined from t");
    EXPECT_EQ(rs.value("two"), QVariant(qlonglong(2)));
    EXPECT_EQ(rs.value("twice"), QVariant(3.0));
    EXPECT_EQ(rs.value("joined"), QVariant(QString("ab")));
}

TEST_P(ResultSetTest, SortOrdersEachKindAsItsValues) {
    db.exec("insert into t(name, qty, day) values('banana', 10, #2026-01-02#)");
    db.exec("insert into t(name, qty, day) values('Apple', 9, #2025-12-31 23:00:00#)");
    db.exec("insert into t(name, qty, day) values('cherry', null, null)");
    db.exec("insert into t(name, qty, day) values('apple', 100, #2026-01-01#)");
    ResultSet rs = db.open("select * from t");
    rs.sortBy("name");
    // Without case, and rows that compare equal keep the query's order.
    EXPECT_EQ(texts(rs, "name"), (QStringList{"Apple", "apple", "banana", "cherry"}));
    rs.sortBy("qty");
    EXPECT_EQ(texts(rs, "name"), (QStringList{"cherry", "Apple", "banana", "apple"}));
    rs.sortBy("qty", false);
    EXPECT_EQ(texts(rs, "name"), (QStringList{"apple", "banana", "Apple", "cherry"}));
    rs.sortBy("day");  // dates and dates with a time in one order
    EXPECT_EQ(texts(rs, "name"), (QStringList{"cherry", "Apple", "apple", "banana"}));
    rs.sortBy("");
    EXPECT_EQ(texts(rs, "name"), (QStringList{"banana", "Apple", "cherry", "apple"}));
}

// Text sorts without case; a null comes before any text, the empty one included, and equal
// texts keep the query's order either way round.
TEST_P(ResultSetTest, TextSortsNullsFirstAndKeepsTiesInOrder) {
    const char* names[] = {"b", nullptr, "", "B", "a"};
    for (int i = 0; i < 5; ++i)
        db.exec("insert into t(name, qty) values(?, ?)",
                {names[i] ? QVariant(QString(names[i])) : QVariant(), i + 1});
    ResultSet rs = db.open("select * from t");
    rs.sortBy("name");
    EXPECT_EQ(texts(rs, "qty"), (QStringList{"2", "3", "5", "1", "4"}));
    rs.sortBy("name", false);
    EXPECT_EQ(texts(rs, "qty"), (QStringList{"1", "4", "5", "3", "2"}));
}

struct FilterCase {
    const char* filter;
    QStringList names;
};

TEST_P(ResultSetTest, FiltersMatchStoredTextsNumbersAndDates) {
    db.exec("insert into t(name, qty, n, ok, day) values('ÄBC Straße', 1.5, 3, 1, #2026-01-02#)");
    db.exec("insert into t(name, qty, n, ok, day) values('äbc', 2, 10, 0, #2026-03-01#)");
    db.exec("insert into t(name, qty, n, ok, day) values('xyz', null, null, null, null)");
    const FilterCase cases[] = {
        {"name like %ÄB%", {"ÄBC Straße", "äbc"}},
        {"name like äbc%", {"ÄBC Straße", "äbc"}},
        {"name like %STRASSE%", {}},  // letters fold one by one, as everywhere else
        {"name like %straße", {"ÄBC Straße"}},
        {"name = 'ÄBC'", {"äbc"}},
        {"name > 'b'", {"ÄBC Straße", "äbc", "xyz"}},
        {"qty > 1.5", {"äbc"}},
        {"qty >= 1.5 and n < 5", {"ÄBC Straße"}},
        {"n = 10 or name like %yz%", {"äbc", "xyz"}},
        {"n like %0%", {"äbc"}},
        {"ok = 1", {"ÄBC Straße"}},
        {"day = #2026-03-01#", {"äbc"}},
        {"day < '2026-02'", {"ÄBC Straße", "xyz"}},  // a null compares as empty text
    };
    ResultSet rs = db.open("select * from t");
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.filter);
        rs.setFilter(QString::fromUtf8(c.filter));
        rs.setFiltered(true);
        EXPECT_EQ(texts(rs, "name"), c.names);
    }
    rs.setKeywordFilter({"name", "note"}, "BC");
    EXPECT_EQ(texts(rs, "name"), (QStringList{"ÄBC Straße", "äbc"}));
}

TEST_P(ResultSetTest, FilterSeesValuesEditedAfterTheQuery) {
    db.exec("insert into t(name) values('one')");
    db.exec("insert into t(name) values('two')");
    ResultSet rs = db.open("select * from t");
    rs.setKeywordFilter({"name"}, "NEW");
    EXPECT_EQ(rs.recordCount(), 0);
    rs.setFiltered(false);
    rs.last();
    rs.setValue("name", "brand New");
    rs.post();
    rs.setKeywordFilter({"name"}, "NEW");
    EXPECT_EQ(texts(rs, "name"), (QStringList{"brand New"}));
    rs.setFiltered(false);
    rs.sortBy("name", false);
    EXPECT_EQ(texts(rs, "name"), (QStringList{"one", "brand New"}));
}

TEST_P(ResultSetTest, CancelledEditRestoresEveryValue) {
    db.exec("insert into t(name, price, day, ok) values('a', 1.5, #2026-01-02#, 1)");
    ResultSet rs = db.open("select * from t");
    rs.setValue("name", "changed");
    rs.setValue("price", 9);
    rs.setValue("day", QDate(2020, 1, 1));
    rs.setValue("ok", false);
    EXPECT_EQ(rs.value("day"), QVariant(QDate(2020, 1, 1)));
    EXPECT_EQ(rs.value("price"), QVariant(9.0));
    rs.cancel();
    EXPECT_EQ(rs.value("name"), QVariant(QString("a")));
    EXPECT_EQ(rs.value("price"), QVariant(1.5));
    EXPECT_EQ(rs.value("day"), QVariant(QDate(2026, 1, 2)));
    EXPECT_EQ(rs.value("ok"), QVariant(true));
    EXPECT_FALSE(rs.hasPendingUpdates());
}

TEST_P(ResultSetTest, FailedApplyKeepsTheCacheToApplyAgain) {
    db.exec("create unique index t_name on t(name)");
    db.exec("insert into t(name, qty) values('a', 1)");
    db.exec("insert into t(name, qty) values('b', 2)");
    ResultSet rs = db.open("select * from t order by name");
    rs.setBatchUpdates(true);
    rs.first();
    rs.setValue("qty", 5);
    rs.post();
    rs.next();
    rs.remove();
    rs.append();
    rs.setValue("name", "a");  // refused by the index
    rs.post();
    EXPECT_THROW(rs.applyUpdates(), DbError);
    EXPECT_TRUE(rs.hasPendingUpdates());
    EXPECT_EQ(texts(rs, "name"), (QStringList{"a", "a"}));
    EXPECT_EQ(db.scalar("select qty from t where name='a'").toDouble(), 1.0);
    EXPECT_EQ(db.scalar("select count(*) from t").toInt(), 2);

    rs.last();
    rs.setValue("name", "c");
    rs.post();
    rs.applyUpdates();
    EXPECT_FALSE(rs.hasPendingUpdates());
    EXPECT_EQ(texts(rs, "name"), (QStringList{"a", "c"}));
    rs.last();
    // The AutoNumber the table gave the new row (a server's counter has also used one up on
    // the refused row).
    EXPECT_EQ(rs.asInt("id"), db.scalar("select id from t where name='c'").toInt());
    if (GetParam() == EngineKind::File) EXPECT_EQ(rs.asInt("id"), 3);
    EXPECT_EQ(texts(db.open("select * from t order by name"), "qty"), (QStringList{"5", ""}));
}

}  // namespace

namespace {

// Nested transactions run the same savepoint statements again and again; each round must start
// from a clean statement, whether the inner part was kept or rolled back.
TEST_P(ResultSetTest, NestedTransactionsKeepOrDropTheirPartRoundAfterRound) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Transaction outer(db);
        db.exec("insert into t(name) values(?)", {QString("kept%1").arg(round)});
        {
            Transaction inner(db);
            db.exec("insert into t(name) values(?)", {QString("inner%1").arg(round)});
            if (round != 1) inner.commit();  // round 1 drops its inner part
        }
        {
            Transaction inner(db);
            Transaction innermost(db);
            db.exec("insert into t(name) values(?)", {QString("deep%1").arg(round)});
            innermost.commit();
            inner.commit();
        }
        outer.commit();
    }
    {
        Transaction dropped(db);
        db.exec("insert into t(name) values('never')");
    }
    EXPECT_EQ(
        texts(db.open("select name from t order by id"), "name"),
        (QStringList{"kept0", "inner0", "deep0", "kept1", "deep1", "kept2", "inner2", "deep2"}));
    Transaction after(db);  // the connection is out of every transaction again
    db.exec("insert into t(name) values('last')");
    after.commit();
    EXPECT_EQ(db.scalar("select count(*) from t").toInt(), 9);
}

}  // namespace

// Lists open on their first rows and read the rest on demand.
class FirstRowsTest : public ResultSetTest {
protected:
    void SetUp() override {
        ResultSetTest::SetUp();
        if (!db.isOpen()) return;
        db.begin();
        for (int i = 1; i <= 1000; ++i)
            db.exec("insert into t(name, qty) values(?, ?)", {QString("N%1").arg(i), i});
        db.commit();
    }
};

TEST_P(FirstRowsTest, ShowsTheFirstRowsAndReadsTheRestInSteps) {
    ResultSet rs = db.openFirstRows("select * from t order by id", 10);
    int heard = 0;
    rs.subscribe([&heard] { ++heard; });
    EXPECT_FALSE(rs.isComplete());
    EXPECT_EQ(rs.loadedCount(), 10);
    EXPECT_EQ(rs.valueAt(9, rs.columnIndex("name")).toString(), "N10");
    EXPECT_EQ(rs.asString("name"), "N1");
    EXPECT_EQ(rs.loadedCount(), 10);
    EXPECT_TRUE(rs.readMore(100));
    EXPECT_EQ(rs.loadedCount(), 110);
    EXPECT_EQ(heard, 0);
    // Anything that needs every row reads them all first, and the listeners hear of it.
    EXPECT_EQ(rs.recordCount(), 1000);
    EXPECT_TRUE(rs.isComplete());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(rs.valueAt(999, rs.columnIndex("name")).toString(), "N1000");
}

TEST_P(FirstRowsTest, EveryWholeResultOperationSeesEveryRow) {
    using Op = std::function<int(ResultSet&)>;
    const std::vector<std::pair<const char*, Op>> cases = {
        {"walk with next/eof",
         [](ResultSet& rs) {
             int n = 0;
             for (rs.first(); !rs.eof(); rs.next())
                 ++n;
             return n;
         }},
        {"last",
         [](ResultSet& rs) {
             rs.last();
             return rs.position() + 1;
         }},
        {"keyword filter",
         [](ResultSet& rs) {
             rs.setKeywordFilter({"name"}, "N99");  // N99, N990..N999
             return rs.recordCount();
         }},
        {"sort",
         [](ResultSet& rs) {
             rs.sortBy("qty", false);
             return int(rs.asDouble("qty"));
         }},
        {"row beyond those read", [](ResultSet& rs) { return rs.setPosition(999) ? 1000 : 0; }},
    };
    const std::vector<int> expected = {1000, 1000, 11, 1000, 1000};
    for (size_t i = 0; i < cases.size(); ++i) {
        ResultSet rs = db.openFirstRows("select * from t order by id", 5);
        EXPECT_EQ(cases[i].second(rs), expected[i]) << cases[i].first;
        EXPECT_TRUE(rs.isComplete()) << cases[i].first;
    }
}

TEST_P(FirstRowsTest, AWriteOnTheConnectionFinishesTheReadFirst) {
    ResultSet rs = db.openFirstRows("select * from t order by id", 10);
    // Another program commits in between: this connection's read snapshot must not make its
    // own next write fail.
    Database other;
    other.openAny(db.fileName());
    other.exec("insert into t(name) values('other')");
    Transaction tx(db);
    db.exec("insert into t(name) values('own')");
    tx.commit();
    EXPECT_TRUE(rs.isComplete());
    EXPECT_EQ(rs.recordCount(), 1000);
    EXPECT_EQ(db.scalar("select count(*) from t").toInt(), 1002);
}

TEST_P(FirstRowsTest, ClosingTheConnectionKeepsTheRowsRead) {
    ResultSet rs = db.openFirstRows("select * from t", 10);
    db.close();
    EXPECT_TRUE(rs.isComplete());
    EXPECT_EQ(rs.recordCount(), 10);
}

TEST_P(FirstRowsTest, ASmallResultIsCompleteAtOnce) {
    ResultSet rs = db.openFirstRows("select * from t where id <= 3", 10);
    EXPECT_TRUE(rs.isComplete());
    EXPECT_EQ(rs.loadedCount(), 3);
}

namespace {

// Blocks given back are taken again by requests they fit without wasting half of them, and no
// more than 32 MB is kept.
TEST(SpareBlocks, FitTheNextRequestAndAreBounded) {
    // On a thread of its own: the blocks are kept per thread.
    std::thread([] {
        const size_t mb = size_t(1) << 20;
        size_t got = 0;
        spareblocks::release(std::malloc(mb), mb);
        EXPECT_EQ(spareblocks::take(mb / 4, &got), nullptr);  // would waste three quarters
        void* block = spareblocks::take(mb * 3 / 4, &got);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(got, mb);
        EXPECT_EQ(spareblocks::take(mb * 3 / 4, &got), nullptr);  // it is in use now
        spareblocks::release(block, got);
        spareblocks::release(std::malloc(40 * mb), 40 * mb);  // over the bound: freed
        EXPECT_EQ(spareblocks::take(30 * mb, &got), nullptr);
        void* again = spareblocks::take(mb, &got);
        EXPECT_NE(again, nullptr);
        std::free(again);
    }).join();
}

// Whether two values are the same value of the same type; doubles by their bits, so that -0.0
// and 0.0 differ.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid() || a.typeId() != b.typeId()) return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// A column keeps its values in 32-bit words while they fit and turns to 64-bit words at the first
// one that does not: every value reads back as it was pushed, set, kept or left after a deletion,
// before and after, whatever stands beside it.
TEST(ColumnWords, EveryValueReadsBackBesideOneThatNeedsAWideWord) {
    const QList<QVariant> fitting{QVariant(qlonglong(42)),
                                  QVariant(12.5),
                                  QVariant(0.1),
                                  QVariant(-214747.9999),
                                  QVariant(true),
                                  QVariant(QDate(2026, 1, 5)),
                                  QVariant(QString::fromUtf8("商品名称")),
                                  QVariant(QString("")),
                                  QVariant(),
                                  QVariant(qlonglong(-7))};
    struct Case {
        const char* label;
        QVariant wide;
    } cases[] = {
        {"an amount of more than four decimals", QVariant(0.1 + 0.2)},
        {"minus zero", QVariant(-0.0)},
        {"an amount beyond 214 748", QVariant(1e9)},
        {"an infinite amount", QVariant(std::numeric_limits<double>::infinity())},
        {"an integer beyond 32 bits", QVariant(qlonglong(1) << 40)},
        {"a date with a time", QVariant(QDateTime(QDate(2026, 1, 5), QTime(10, 20, 30)))},
        {"a text of 300 characters", QVariant(QString(300, QChar(u'长')))},
    };
    const auto expectColumn = [](const ColumnStore& c, const QList<QVariant>& want) {
        ASSERT_EQ(c.size(), size_t(want.size()));
        for (qsizetype row = 0; row < want.size(); ++row) {
            EXPECT_TRUE(sameValue(c.value(size_t(row)), want[row]))
                << "row " << row << ": " << c.value(size_t(row)).toString().toStdString();
            if (want[row].typeId() == QMetaType::QString)
                EXPECT_EQ(c.text(size_t(row)), want[row].toString()) << "row " << row;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Pushed between values that fit.
        QList<QVariant> want = fitting;
        want << c.wide << fitting;
        ColumnStore pushed;
        for (const QVariant& v : want)
            pushed.push(v);
        expectColumn(pushed, want);
        // Set into a column that held only values that fit, then a row deleted and every other
        // row kept, as a filter keeps them.
        ColumnStore edited;
        for (const QVariant& v : fitting)
            edited.push(v);
        edited.set(3, c.wide);
        want = fitting;
        want[3] = c.wide;
        expectColumn(edited, want);
        edited.erase(0);
        want.removeFirst();
        expectColumn(edited, want);
        std::vector<char> everyOther(size_t(want.size()));
        QList<QVariant> kept;
        for (qsizetype row = 0; row < want.size(); ++row)
            if ((everyOther[size_t(row)] = row % 2 == 0)) kept << want[row];
        edited.keep(everyOther);
        expectColumn(edited, kept);
    }
}

// Texts beyond the first 8 M characters of a column's pool need a wide word for their place.
TEST(ColumnWords, TextsFarIntoALargePoolReadBack) {
    ColumnStore c;
    const QString block(255, QChar(u'x'));
    const int rows = (8 << 20) / 255 + 10;
    for (int i = 0; i < rows; ++i)
        c.push(QVariant(block.left(200) + QString::number(i)));
    for (int i : {0, 1, rows / 2, rows - 2, rows - 1})
        EXPECT_EQ(c.text(size_t(i)), block.left(200) + QString::number(i)) << i;
}

// The columns of a query that runs again and again are worked out once, but not kept past a
// change of its table by another program: SQLite prepares the statement again when it next runs
// it, and from then on the new column is read, typed as its table declares it.
TEST(StatementColumns, AColumnAnotherProgramAddedIsRead) {
    TempFolder dir;
    Database db;
    db.openFile(dir.path("t.mdb"), true);
    db.exec("create table t(id long, name text(50))");
    db.exec("insert into t(id, name) values(1, 'a')");
    const QString sql = QStringLiteral("select * from t where id = ?");
    EXPECT_EQ(db.open(sql, {1}).columnCount(), 2);
    EXPECT_EQ(db.open(sql, {1}).columnCount(), 2);
    {
        Database other;
        other.openFile(dir.path("t.mdb"));
        other.exec("alter table t add price money");
        other.exec("update t set price = 2.5");
    }
    db.open(sql, {1});
    const ResultSet rs = db.open(sql, {1});
    ASSERT_EQ(rs.columnCount(), 3);
    EXPECT_EQ(rs.valueAt(0, rs.columnIndex("price")), QVariant(2.5));
    EXPECT_EQ(rs.valueAt(0, rs.columnIndex("name")), QVariant(QString("a")));
}

// Text is read as QString::fromUtf8 reads the same bytes, whatever they are: the file may hold
// text written by other programs.
TEST(StoredText, ReadsAsFromUtf8WouldReadIt) {
    TempFolder dir;
    Database db;
    db.openFile(dir.path("t.mdb"), true);
    db.exec("create table t (id long, s text(50))");
    const QByteArray cases[] = {
        "SP00001",
        "\xE5\x95\x86\xE5\x93\x81 12",  // 商品 12
        "caf\xC3\xA9",                  // two bytes
        "\xF0\x9F\x98\x80 smile",       // four bytes
        "\xEF\xBB\xBF"
        "bom first",               // a byte order mark opening the text
        "a\xEF\xBB\xBF inside",    // one inside it
        "\xE5\x95 cut",            // a sequence cut short
        "\xE5\x95",                // cut at the end
        "\xC0\x80 overlong",       // an overlong NUL
        "\xE0\x80\xAF overlong",   // an overlong '/'
        "\xED\xA0\x80 surrogate",  // an encoded surrogate
        "\x80 lone",               // a lone continuation byte
        "\xFF\xFE",                // bytes UTF-8 never has
        "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\xE4\xB8\xAD",  // 中文😀中
    };
    int id = 0;
    for (const QByteArray& bytes : cases)
        db.execNative(QStringLiteral("insert into t values (%1, cast(x'%2' as text))")
                          .arg(++id)
                          .arg(QString::fromLatin1(bytes.toHex())));
    const ResultSet rs = db.open("select s from t order by id");
    ASSERT_EQ(rs.recordCount(), int(std::size(cases)));
    for (int row = 0; row < rs.recordCount(); ++row)
        EXPECT_EQ(rs.valueAt(row, 0).toString(), QString::fromUtf8(cases[row]))
            << cases[row].toHex().constData();
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredValues, ::testing::Values(EngineKind::File),
                         jxc::test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ResultSetTest,
                         ::testing::Values(EngineKind::File, EngineKind::Server),
                         jxc::test::engineName);
// Reading in steps is the embedded file's; a server's result comes whole.
INSTANTIATE_TEST_SUITE_P(Engines, FirstRowsTest, ::testing::Values(EngineKind::File),
                         jxc::test::engineName);

}  // namespace
