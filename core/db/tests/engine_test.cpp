// The engine on a real database file: values, dialect semantics, result sets, transactions
// and failures.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QThread>
#include <functional>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/tests/engines.h"
#include "core/testsupport/damage.h"
#include "core/testsupport/tempfolder.h"

using namespace jxc::db;
using jxc::test::EngineKind;
using jxc::test::TempFolder;

namespace {

// Runs the database layer's tests once for each engine kind the suite is instantiated with, a file
// engine and a server engine, each test getting a fresh scratch database that SetUp fills with
// four tables. Tests drive Database (exec, scalar, open, firstRow, nested transactions, kept
// values, busy settings, backups, read-only use) and ResultSet (walking, typed reads, filters,
// sorting, edits, batched updates) and check values, column names and types, what each level keeps
// or undoes, locking and error texts. Where the engines differ, expectations branch on onServer.
// Two plain tests outside the fixture open missing, foreign and damaged files, and some tests fork
// a child process with its own connection to show effects across programs.
class Engine : public ::testing::TestWithParam<EngineKind> {
protected:
    // Opens the scratch database for the current engine kind into db, or skips the test through
    // JXC_SKIP_WITHOUT_SERVER when that fails, then creates the tables the tests rely on; tceshi's
    // counter column gives the auto numbers that later tests expect to start at 1.
    void SetUp() override {
        if (!scratch.open(GetParam(), dir, db)) JXC_SKIP_WITHOUT_SERVER();
        // Later connections of the same test, child processes included, open this target to reach
        // the same database as db.
        path = scratch.target();
        db.exec("create table kc(spbianhao varchar(50), kcshuliang Float, ckbianhao varchar(50))");
        db.exec(
            "create table sp(bianhao varchar(50), mingcheng varchar(50), jinjia Money, "
            "avgPrice Money, jifen Float)");
        db.exec(
            "create table yewuzhu(liushuihao varchar(50), riqi datetime, zjine Money, "
            "khbianhao char(50), beizhu text)");
        db.exec("create table tceshi(id counter(1,1), t varchar(50))");
    }

    // Collects the first column of every row as text, in result order; an empty result gives an
    // empty list. The column is read by the name the result reports for it, so an expression
    // without an alias is read through its generated name.
    QStringList column(const QString& sql) {
        QStringList out;
        ResultSet rs = db.open(sql);
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.asString(rs.column(0).name);
        return out;
    }

    // Tests branch on this where the server engine behaves differently, such as keeping no written
    // values or giving its own lock text.
    bool onServer() const { return GetParam() == EngineKind::Server; }

    // Members are destroyed in reverse order, so db closes first, then the scratch database, and
    // the folder holding the file goes last.
    TempFolder dir;
    jxc::test::ScratchDatabase scratch;
    QString path;  // the file, or the server database's connection string
    Database db;
};

// One hundred thousand amounts of 0.01 must sum to exactly 1000; adding 0.01 that many times as
// binary doubles drifts off 1000, so an exact result shows the sum is kept as currency. The
// aggregate keeps the Currency type and prints without decimals.
TEST_P(Engine, CurrencySumsExactlyOverManyRows) {
    db.begin();
    for (int i = 0; i < 100000; ++i)
        db.exec("insert into yewuzhu (liushuihao, zjine) values (?, ?)",
                {QString("XS%1").arg(i), 0.01});
    db.commit();
    ResultSet rs = db.open("select sum(zjine) as je from yewuzhu");
    EXPECT_EQ(rs.column(0).type, JetType::Currency);
    EXPECT_EQ(rs.value("je").toDouble(), 1000.0);
    EXPECT_EQ(rs.asString("je"), "1000");
}

TEST_P(Engine, MoneyArithmeticIsStoredToFourDecimals) {
    db.exec("insert into sp (bianhao, jinjia) values ('SP1', 0.1)");
    db.exec("update sp set jinjia = jinjia + 0.2 where bianhao='SP1'");
    // 0.1 + 0.2 in binary is 0.30000000000000004; the money column holds 0.3 exactly.
    EXPECT_EQ(db.scalar("select count(*) from sp where jinjia = 0.3").toInt(), 1);
    // The division here gives a fraction, and the column keeps four decimals: 10 / 3 is stored as
    // 3.3333, so 3.3333 * 3 - 9.9999 comes to exactly zero.
    db.exec("update sp set jinjia = 10 / 3 where bianhao='SP1'");
    EXPECT_EQ(db.scalar("select jinjia from sp").toDouble(), 3.3333);
    EXPECT_EQ(db.scalar("select jinjia*3 - 9.9999 from sp").toDouble() == 0.0, true);
    // Values bound by the caller are rounded the same way, in inserts and updates.
    db.exec("insert into sp (bianhao, jinjia) values (?, ?)", {"SP2", 10.0 / 3});
    // 2 / 3 is 0.6666…, stored as 0.6667, so a bound value is rounded to the nearest fourth
    // decimal, not cut.
    db.exec("update sp set jinjia = ? where bianhao = ?", {2.0 / 3, "SP1"});
    EXPECT_EQ(db.scalar("select jinjia from sp where bianhao='SP2'").toDouble(), 3.3333);
    EXPECT_EQ(db.scalar("select jinjia from sp where bianhao='SP1'").toDouble(), 0.6667);
}

// Each row's liushuihao is its own date text, so the names a query returns show which dates fell
// in the range; the two ends of the range use different separators and padding and must parse to
// the same kind of date.
TEST_P(Engine, DatesCompareAsDatesWithBothEndsIncluded) {
    for (const char* d : {"2026-1-4", "2026-1-5", "2026-1-20", "2026-1-31", "2026-2-1"})
        db.exec(QString("insert into yewuzhu (liushuihao, riqi) values ('%1', #%1#)").arg(d));
    EXPECT_EQ(column("select liushuihao from yewuzhu where riqi between #2026-1-5# and "
                     "#2026/01/31# order by riqi"),
              (QStringList{"2026-1-5", "2026-1-20", "2026-1-31"}));
    // Dates written as text are kept as dates too.
    db.exec("update yewuzhu set riqi='2026/1/21' where liushuihao='2026-1-20'");
    EXPECT_EQ(db.scalar("select count(*) from yewuzhu where riqi between #2026-1-21# and "
                        "#2026-1-21#")
                  .toInt(),
              1);
    // Text that reads as no date is refused with DbError instead of being stored.
    EXPECT_THROW(db.exec("update yewuzhu set riqi='不是日期'"), DbError);
    db.exec("update yewuzhu set riqi=#2026-1-20# where liushuihao='2026-1-20'");
    ResultSet rs = db.open("select riqi from yewuzhu where liushuihao='2026-1-20'");
    EXPECT_EQ(rs.asDate("riqi"), QDate(2026, 1, 20));
    // A date set without a time reads back as a QDate, not a QDateTime.
    EXPECT_EQ(rs.value("riqi").typeId(), QMetaType::QDate);
}

// Values the caller binds come back as they went in, and a statement prepared before is bound
// afresh each time: nothing of the last values is left behind.
TEST_P(Engine, BoundValuesComeBackAsTheyWentIn) {
    const QString insert = "insert into yewuzhu (liushuihao, riqi, zjine, beizhu) values (?,?,?,?)";
    // The rows cover a plain date, a date with a time, invalid QVariants that must be stored as
    // null, an empty string that must stay empty rather than null, a negative amount, text outside
    // the basic plane and a lone surrogate.
    const struct {
        QString number;
        QVariant date;
        QVariant money;
        QVariant remark;
    } rows[] = {
        {"XS1", QDate(2026, 12, 13), 12.5, QString::fromUtf8("中文备注，含全角标点")},
        {"XS2", QDateTime(QDate(2026, 1, 2), QTime(8, 30)), 0.0, QString::fromUtf8("表情😀")},
        {"XS3", QVariant(), QVariant(), QString("")},
        {"XS4", QVariant(), -3.25, QString(QChar(0xD800))},  // a lone surrogate
    };
    for (const auto& r : rows)
        db.exec(insert, {r.number, r.date, r.money, r.remark});
    // Reads one cell by binding the row's number, so every read also goes through parameter
    // binding.
    const auto value = [&](const QString& column, const QString& number) {
        return db.scalar("select " + column + " from yewuzhu where liushuihao = ?", {number});
    };
    EXPECT_EQ(value("riqi", "XS1").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(value("riqi", "XS2").toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(8, 30)));
    EXPECT_FALSE(value("riqi", "XS3").isValid());
    EXPECT_FALSE(value("zjine", "XS3").isValid());
    EXPECT_EQ(value("zjine", "XS4").toDouble(), -3.25);
    EXPECT_EQ(value("beizhu", "XS1").toString(), QString::fromUtf8("中文备注，含全角标点"));
    EXPECT_EQ(value("beizhu", "XS2").toString(), QString::fromUtf8("表情😀"));
    EXPECT_EQ(value("beizhu", "XS3").toString(), "");
    EXPECT_EQ(value("beizhu", "XS4").toString(), "?");  // as QString::toUtf8() writes it
}

// A single value reads exactly as the first cell of the same query's result.
TEST_P(Engine, AScalarReadsAsTheFirstCellOfItsResult) {
    db.exec(
        "insert into yewuzhu (liushuihao, riqi, zjine, beizhu) values ('XS1', #2026-12-13#, "
        "10.12345, null)");
    // The queries cover every column, one column, a reordered pair, a null cell, an aggregate, a
    // count whose condition only matches without case, and an empty result.
    const QString queries[] = {
        "select * from yewuzhu",
        "select riqi from yewuzhu",
        "select zjine, liushuihao from yewuzhu",
        "select beizhu from yewuzhu",
        "select sum(zjine) from yewuzhu",
        "select count(*) from yewuzhu where liushuihao = 'xs1'",
        "select liushuihao from yewuzhu where 1 = 0",
    };
    for (const QString& q : queries) {
        ResultSet rs = db.open(q);
        // An empty result has no first cell, so the expected single value is an invalid QVariant.
        const QVariant first = rs.isEmpty() ? QVariant() : rs.value(0);
        const QVariant single = db.scalar(q);
        EXPECT_EQ(single, first) << q.toStdString();
        // Two QVariants can compare equal while holding different types, so the type is checked on
        // its own.
        EXPECT_EQ(single.typeId(), first.typeId()) << q.toStdString();
        // The first row read alone reads as the result's first row.
        const QVariantList row = db.firstRow(q);
        ASSERT_EQ(row.size(), rs.isEmpty() ? 0 : rs.columnCount()) << q.toStdString();
        for (int c = 0; c < row.size(); ++c) {
            EXPECT_EQ(row[c], rs.valueAt(0, c)) << q.toStdString() << " column " << c;
            EXPECT_EQ(row[c].typeId(), rs.valueAt(0, c).typeId()) << q.toStdString();
        }
    }
}

// A statement sent with the next one is part of its transaction: the next read sees it, a
// rolled back level takes it away, and its failure fails the commit, leaving nothing behind.
TEST_P(Engine, AStatementSentWithTheNextIsPartOfTheTransaction) {
    const auto count = [&] { return db.scalar("select count(*) from tceshi").toInt(); };
    // Trace: a is written in the outer level; b goes with a level rolled back; c and d go with
    // another rolled back level; e goes with the outer commit; so only a and e remain.
    db.begin();
    db.execWithNext("insert into tceshi(t) values ('a')");
    EXPECT_EQ(count(), 1) << "a read sees it";
    db.begin();
    db.execWithNext("insert into tceshi(t) values ('b')");
    db.rollback();
    db.begin();
    db.exec("insert into tceshi(t) values ('c')");
    db.execWithNext("insert into tceshi(t) values ('d')");
    db.rollback();
    db.execWithNext("insert into tceshi(t) values ('e')");
    db.commit();
    EXPECT_EQ(column("select t from tceshi order by id"), (QStringList{"a", "e"}));

    db.begin();
    db.exec("insert into tceshi(t) values ('f')");
    try {
        // The failing statement is sent with the next call, so its error may come from this call
        // or from the commit; either way DbError lands in the catch.
        db.execWithNext("insert into nosuchtable(t) values ('g')");
        db.commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const DbError&) {
        // The failure may already have ended the transaction, so rollback is called only while a
        // level is still open.
        if (db.transactionDepth() > 0) db.rollback();
    }
    // Two rows, a and e from before, remain; f went with the failed transaction.
    EXPECT_EQ(count(), 2) << "nothing of the failed transaction stays";
    db.exec("insert into tceshi(t) values ('h')");
    EXPECT_EQ(count(), 3) << "the connection goes on";
}

// A value kept by a write transaction reads back while only this connection's own transactions
// changed the file since, and never after anything else did; a server keeps nothing.
TEST_P(Engine, AKeptValueHoldsOnlyWhileNoOneElseWrote) {
    // A second connection to the same database, used for a change that is not this connection's
    // own.
    Database other;
    onServer() ? other.openServer(path) : other.openFile(path);
    const auto add = [](Database& d, const char* t) {
        d.exec("insert into tceshi(t) values (?)", {QString::fromLatin1(t)});
    };
    struct Case {
        const char* what;
        std::function<void()> between;
        bool holds;
    };
    // Each case puts one event between the write transaction that keeps the value and the next
    // transaction that reads it; holds says whether the value may still read back.
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"a read", [&] { db.scalar("select count(*) from tceshi"); }, true},
        {"another transaction of this connection",
         [&] {
             db.begin();
             add(db, "b");
             db.commit();
         },
         true},
        {"a later transaction rolled back",
         [&] {
             db.begin();
             add(db, "b");
             db.rollback();
         },
         true},
        {"another connection's change", [&] { add(other, "c"); }, false},
        {"this connection's change outside a transaction", [&] { add(db, "d"); }, false},
        {"the connection opened again",
         [&] {
             db.close();
             db.openFile(path);
         },
         false},
    };
    for (const Case& c : cases) {
        // Cases where the value must not hold are skipped on a server, which also keeps the reopen
        // case, which opens a file, away from it.
        if (onServer() && !c.holds) continue;
        db.begin();
        add(db, "a");
        db.keepWritten("head", 7);
        // Inside the keeping transaction the value reads back as 7 on a file; on a server nothing
        // is kept and toInt of the empty value gives 0.
        EXPECT_EQ(db.written("head").toInt(), onServer() ? 0 : 7) << c.what;
        db.commit();
        c.between();
        db.begin();
        EXPECT_EQ(db.written("head").isValid(), c.holds && !onServer()) << c.what;
        db.rollback();
    }
    // A value kept inside a savepoint that is rolled back is gone with it.
    db.begin();
    db.keepWritten("head", 8);
    db.begin();
    db.keepWritten("head", 9);
    db.rollback();
    EXPECT_FALSE(db.written("head").isValid());
    db.commit();
}

TEST_P(Engine, TextComparesWithoutCase) {
    db.exec("insert into sp (bianhao, mingcheng) values ('SP1', 'Apple')");
    EXPECT_EQ(db.scalar("select count(*) from sp where bianhao='sp1'").toInt(), 1);
    // % is the wildcard, so the pattern matches any text holding those letters in any case.
    EXPECT_EQ(db.scalar("select count(*) from sp where mingcheng like '%PPL%'").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from sp where bianhao in ('sp1')").toInt(), 1);
}

TEST_P(Engine, DialectSemantics) {
    db.exec("insert into sp (bianhao, mingcheng, jinjia) values ('SP1', '甲', 5)");
    db.exec("insert into sp (bianhao, mingcheng, jinjia) values ('SP2', '乙', 7)");
    db.exec("insert into sp (bianhao, mingcheng, jinjia) values ('SP3', null, 9)");
    // Dividing two integers gives the fraction 0.5, not 0.
    EXPECT_EQ(db.scalar("select 1/2").toDouble(), 0.5);
    // + joins text.
    EXPECT_EQ(db.scalar("select bianhao + '-' + mingcheng from sp where bianhao='SP1'").toString(),
              "SP1-甲");
    // union all keeps each member's rows in order, and the result is one column of mixed sources:
    // SP1 from the first select, the name from the second.
    EXPECT_EQ(column("(select bianhao from sp where jinjia<6) union all (select mingcheng from sp "
                     "where jinjia=7)"),
              (QStringList{"SP1", "乙"}));
    // top 1 after a descending sort gives the highest price, 9, which is SP3's.
    EXPECT_EQ(db.scalar("select top 1 bianhao from sp order by jinjia desc").toString(), "SP3");
    EXPECT_EQ(
        db.scalar("select bianhao from sp where jinjia = (select top 1 jinjia from sp order by "
                  "jinjia)")
            .toString(),
        "SP1");
    EXPECT_EQ(
        db.scalar("select iif(mingcheng is null, '无', mingcheng) from sp where bianhao='SP3'")
            .toString(),
        "无");
    // jifen is null in every row, so distinct gives a single row.
    EXPECT_EQ(column("select distinct(jifen) from sp").size(), 1);
    // delete * and double-quoted text are accepted, and exec returns the count of deleted rows.
    EXPECT_EQ(db.exec("delete * from sp where bianhao=\"SP2\""), 1);
    EXPECT_EQ(db.scalar("select count(*) from sp").toInt(), 2);
}

// A result column keeps the name of its column or alias; an expression without an alias is
// called Expr1000 + its position, as Jet calls it, whatever the engine would call it.
TEST_P(Engine, ExpressionsWithoutAnAliasAreNamedByTheirPosition) {
    db.exec("insert into kc values('SP1', 12.5, 'CK1')");
    // Generated names count from 1000 by position in the select list, named columns included: in
    // the group by case, sum is the second column and so Expr1001.
    const struct {
        const char* why;
        const char* sql;
        QStringList names;
    } cases[] = {
        {"aggregates, one with an alias",
         "select sum(kcshuliang), count(*), max(kcshuliang) as most from kc",
         {"Expr1000", "Expr1001", "most"}},
        {"columns, plain, qualified, in parentheses or renamed without as",
         "select spbianhao, kc.ckbianhao, (kcshuliang), kcshuliang k from kc",
         {"spbianhao", "ckbianhao", "kcshuliang", "k"}},
        {"arithmetic, a sign, iif, text joined, a subquery, a literal",
         "select kcshuliang*2, -kcshuliang, iif(kcshuliang>1,'y','n'), 'a'+spbianhao, "
         "(select max(kcshuliang) from kc), 7, spbianhao is null from kc",
         {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006"}},
        {"after a column",
         "select spbianhao, sum(kcshuliang) from kc group by spbianhao",
         {"spbianhao", "Expr1001"}},
        {"distinct and top", "select distinct top 1 kcshuliang-1 from kc", {"Expr1000"}},
        {"a union names its columns by its first member",
         "(select spbianhao, sum(kcshuliang) from kc group by spbianhao) union all "
         "(select ckbianhao, count(*) from kc group by ckbianhao)",
         {"spbianhao", "Expr1001"}},
    };
    // SCOPED_TRACE labels failures with the case's reason; the names are joined into one string so
    // a mismatch prints both lists whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ResultSet rs = db.open(c.sql);
        QStringList names;
        for (int i = 0; i < rs.columnCount(); ++i)
            names << rs.column(i).name;
        EXPECT_EQ(names.join(", ").toStdString(), c.names.join(", ").toStdString());
    }
    // The generated name works for reads: Expr1000 is the sum over the only row, 12.5.
    ResultSet rs = db.open("select sum(kcshuliang), spbianhao from kc group by spbianhao");
    EXPECT_EQ(rs.asDouble("Expr1000"), 12.5);
}

TEST_P(Engine, InsertWithoutColumnListFollowsTableOrder) {
    // Three values fill spbianhao, kcshuliang and ckbianhao, the order kc was created in.
    db.exec("insert into kc values('SP1', 12.5, 'CK1')");
    ResultSet rs = db.open("select * from kc");
    EXPECT_EQ(rs.asString("spbianhao"), "SP1");
    EXPECT_EQ(rs.asDouble("kcshuliang"), 12.5);
    EXPECT_EQ(rs.asString("ckbianhao"), "CK1");
}

// The two SP1 rows sum to 2 + 3 = 5 in the one warning row; Chinese table-column names go through
// create, insert select and select.
TEST_P(Engine, InsertSelectWithChineseNames) {
    db.exec("create table warning(库存数量 Float, 商品编号 varchar(50))");
    db.exec("insert into kc values('SP1', 2, 'CK1')");
    db.exec("insert into kc values('SP1', 3, 'CK2')");
    db.exec(
        "insert into warning select sum(kcshuliang) as 库存数量, spbianhao as 商品编号 from kc "
        "group by spbianhao");
    ResultSet rs = db.open("select * from warning");
    EXPECT_EQ(rs.asDouble("库存数量"), 5.0);
    EXPECT_EQ(rs.asString("商品编号"), "SP1");
}

TEST_P(Engine, DdlTypesAreReported) {
    db.exec(
        "create table t1(id counter(1,1) primary key, a char(20), b varchar(50), c Money, "
        "d Currency, e Float, f datetime, g text, h integer, i LONGBINARY)");
    const QList<ColumnInfo> cols = db.columns("t1");
    // char and varchar map to Text, Money and Currency to Currency, Float to Double, text to Memo,
    // integer to Long and LONGBINARY to Binary.
    const QList<JetType> expected = {
        JetType::AutoNumber, JetType::Text,     JetType::Text, JetType::Currency, JetType::Currency,
        JetType::Double,     JetType::DateTime, JetType::Memo, JetType::Long,     JetType::Binary};
    ASSERT_EQ(cols.size(), expected.size());
    for (int i = 0; i < cols.size(); ++i)
        EXPECT_EQ(cols[i].type, expected[i]) << cols[i].name.toStdString();
    EXPECT_EQ(cols[1].size, 20);
    EXPECT_EQ(db.columns("tceshi")[0].type, JetType::AutoNumber);
    // Table lookup ignores case, so T1 finds t1.
    EXPECT_TRUE(db.tableExists("T1"));
}

TEST_P(Engine, AlterTableAddAndAlterColumnKeepRows) {
    db.exec("insert into yewuzhu (liushuihao, zjine, beizhu) values ('XS1', 5, '12.25')");
    db.exec(" ALTER TABLE yewuzhu ADD djzhuangtai varchar(50) ");
    db.exec("update yewuzhu set djzhuangtai='3.5'");
    // The text '3.5' is converted to the number 3.5 when the column becomes Money, and reads back
    // as a double.
    db.exec("ALTER TABLE yewuzhu alter column djzhuangtai Money");
    ResultSet rs = db.open("select * from yewuzhu");
    EXPECT_EQ(rs.column(rs.columnIndex("djzhuangtai")).type, JetType::Currency);
    EXPECT_EQ(rs.value("djzhuangtai").toDouble(), 3.5);
    EXPECT_EQ(rs.value("djzhuangtai").typeId(), QMetaType::Double);
    EXPECT_EQ(rs.asString("liushuihao"), "XS1");
    db.exec("ALTER TABLE yewuzhu alter column beizhu Varchar(200)");
    // at(4) is beizhu, the fifth declared column; the added column comes after it.
    EXPECT_EQ(db.columns("yewuzhu").at(4).type, JetType::Text);
    EXPECT_EQ(db.columns("yewuzhu").at(4).size, 200);
    EXPECT_EQ(db.scalar("select beizhu from yewuzhu").toString(), "12.25");
}

TEST_P(Engine, AlterColumnKeepsTheAutoNumberSequence) {
    for (int i = 0; i < 3; ++i)
        db.exec("insert into tceshi (t) values ('1')");
    // Ids 1 to 3 are used and 3 deleted; the next insert after the alter must get 4, so the alter
    // does not restart the counter from the largest remaining id.
    db.exec("delete from tceshi where id=3");
    db.exec("ALTER TABLE tceshi alter column t varchar(100)");
    db.exec("insert into tceshi (t) values ('1')");
    EXPECT_EQ(db.scalar("select max(id) from tceshi").toInt(), 4);
}

TEST_P(Engine, ResultSetWalkAndTypedReads) {
    db.exec("insert into sp (bianhao, mingcheng, jinjia, jifen) values ('SP1', 'a', 1.5, 2)");
    db.exec("insert into sp (bianhao, mingcheng) values ('SP2', null)");
    ResultSet rs = db.open("select * from sp order by bianhao");
    EXPECT_EQ(rs.recordCount(), 2);
    QStringList seen;
    for (rs.first(); !rs.eof(); rs.next())
        seen << rs.asString("bianhao");
    EXPECT_EQ(seen, (QStringList{"SP1", "SP2"}));
    // The last row, SP2, is null apart from bianhao: typed reads give empty text, 0 and an invalid
    // date, and only isNull tells null from those values.
    rs.last();
    EXPECT_TRUE(rs.isNull("mingcheng"));
    EXPECT_EQ(rs.asString("mingcheng"), "");
    EXPECT_EQ(rs.asDouble("jinjia"), 0.0);
    EXPECT_FALSE(rs.asDate("jinjia").isValid());
    rs.first();
    // Column names are looked up without case.
    EXPECT_EQ(rs.asDouble("JINJIA"), 1.5);
    // An unknown column throws instead of reading as null.
    EXPECT_THROW(rs.value("nosuch"), DbError);
    EXPECT_TRUE(db.open("select * from sp where 1=2").isEmpty());
}

TEST_P(Engine, ResultSetFilterAndSort) {
    db.exec("insert into sp (bianhao, mingcheng, jinjia) values ('SP1', '红苹果', 3)");
    db.exec("insert into sp (bianhao, mingcheng, jinjia) values ('SP2', '香蕉', 1)");
    db.exec("insert into sp (bianhao, mingcheng, jinjia) values ('SP3', '青苹果', 2)");
    ResultSet rs = db.open("select * from sp");
    // The filter has leading blanks, a line break, bracketed names and an unquoted like pattern;
    // it matches the two rows whose names hold 苹果.
    rs.setFilter("  [bianhao] like %苹果%\n or [mingcheng] like %苹果%");
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 2);
    // A new filter replaces the old one while filtering stays on; the current row is the single
    // match.
    rs.setFilter("bianhao = 'sp2'");
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.asString("mingcheng"), "香蕉");
    rs.setFiltered(false);
    EXPECT_EQ(rs.recordCount(), 3);
    // A word holding the filter's own characters is taken literally.
    db.exec("insert into sp (bianhao, mingcheng) values ('SP4', '100% O''Brien')");
    // requery reloads the rows so SP4, inserted after the result was opened, is seen.
    rs.requery();
    // The keyword holds %, a blank and a quote; taken literally, it is found only inside SP4's
    // name.
    rs.setKeywordFilter({"mingcheng"}, "0% O'B");
    EXPECT_EQ(rs.recordCount(), 1);
    rs.setFiltered(false);
    // false sorts descending: SP1 at 3 comes first, then 2 and 1, and SP4's null last.
    rs.sortBy("jinjia", false);
    EXPECT_EQ(rs.asString("bianhao"), "SP1");
    rs.last();
    EXPECT_EQ(rs.asString("bianhao"), "SP4");  // null sorts below every value
}

TEST_P(Engine, ResultSetEditsWriteThrough) {
    // An empty result from one table is still updatable; each appended row, once posted, is
    // written and gets its auto number, 1 and then 2.
    ResultSet rs = db.open("select * from tceshi where 1=2");
    ASSERT_TRUE(rs.isUpdatable());
    rs.append();
    rs.setValue("t", "1");
    rs.post();
    EXPECT_EQ(rs.asInt("id"), 1);
    rs.append();
    rs.setValue("t", "1");
    rs.post();
    EXPECT_EQ(rs.asInt("id"), 2);

    db.exec("insert into kc values('SP1', 1, 'CK1')");
    ResultSet kc = db.open("select * from kc where spbianhao='SP1'");
    ASSERT_TRUE(kc.isUpdatable());
    kc.edit();
    kc.setValue("kcshuliang", 4);
    kc.post();
    EXPECT_EQ(db.scalar("select kcshuliang from kc").toDouble(), 4.0);
    // remove deletes the current row from the table at once.
    kc.remove();
    EXPECT_EQ(db.scalar("select count(*) from kc").toInt(), 0);
    // A grouped result maps to no single table row, so it cannot be edited.
    EXPECT_FALSE(
        db.open("select spbianhao, sum(kcshuliang) from kc group by spbianhao").isUpdatable());
}

TEST_P(Engine, BatchUpdatesWaitUntilApplied) {
    db.exec("insert into sp (bianhao, jinjia) values ('SP1', 1)");
    ResultSet rs = db.open("select * from sp");
    rs.setBatchUpdates(true);
    rs.append();
    rs.setValue("bianhao", "SP2");
    // The posted 2.00005 is stored as 2.0001 once applied, rounded to four decimals.
    rs.setValue("jinjia", 2.00005);
    rs.post();
    rs.first();
    rs.setValue("jinjia", 9);
    rs.post();
    // Until applyUpdates, posts change only the result set: the table still holds one row at price
    // 1.
    EXPECT_EQ(db.scalar("select count(*) from sp").toInt(), 1);
    EXPECT_EQ(db.scalar("select jinjia from sp").toDouble(), 1.0);
    EXPECT_TRUE(rs.hasPendingUpdates());
    rs.applyUpdates();
    EXPECT_FALSE(rs.hasPendingUpdates());
    EXPECT_EQ(column("select jinjia from sp order by bianhao"), (QStringList{"9", "2.0001"}));

    rs.first();
    rs.remove();
    // The pending deletion is dropped, so both the result set and the table keep two rows.
    rs.cancelUpdates();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(db.scalar("select count(*) from sp").toInt(), 2);
}

TEST_P(Engine, ValuesRoundTripThroughQuoting) {
    // Each name holds a character with a meaning of its own in statements: quote, double quote,
    // wildcard, date delimiter, brackets, statement end and comment. Both quoted literals and
    // bound values must give the text back unchanged.
    const QStringList names = {"O'Brien", "a\"b", "100%", "#1", "[x]", "'; drop table sp; --"};
    for (const QString& n : names)
        db.exec("insert into sp (bianhao, mingcheng) values (" + quoted(n) + ", " + quoted(n) +
                ")");
    for (const QString& n : names) {
        EXPECT_EQ(db.scalar("select mingcheng from sp where bianhao=" + quoted(n)).toString(), n);
        EXPECT_EQ(db.scalar("select mingcheng from sp where bianhao=?", {n}).toString(), n);
    }
}

TEST_P(Engine, ErrorsCarryTheEngineTextAndTheStatement) {
    try {
        db.exec("selec * from sp");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("syntax error")) << e.message().toStdString();
        EXPECT_EQ(e.statement(), "selec * from sp");
    }
    try {
        db.open("select * from nosuch");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("nosuch"));
    }
}

TEST_P(Engine, FailedTransactionLeavesNothingBehind) {
    db.exec("insert into kc values('SP1', 5, 'CK1')");
    try {
        // tx is left through the exception without commit, which must undo the update and the
        // insert made in it.
        Transaction tx(db);
        db.exec("update kc set kcshuliang=kcshuliang-2 where spbianhao='SP1'");
        db.exec("insert into yewuzhu (liushuihao) values ('XS1')");
        db.exec("insert into nosuch values (1)");
        tx.commit();
        FAIL() << "no error";
    } catch (const DbError&) {
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.scalar("select kcshuliang from kc").toDouble(), 5.0);
    EXPECT_EQ(db.scalar("select count(*) from yewuzhu").toInt(), 0);

    // Nested levels undo only their own part.
    Transaction outer(db);
    db.exec("insert into yewuzhu (liushuihao) values ('XS2')");
    {
        // inner is destroyed at the closing brace without commit, so only XS3 is undone and outer
        // still commits XS2.
        Transaction inner(db);
        db.exec("insert into yewuzhu (liushuihao) values ('XS3')");
    }
    outer.commit();
    EXPECT_EQ(column("select liushuihao from yewuzhu"), QStringList{"XS2"});
}

// Levels with and without statements, kept and undone, a failed statement inside a level: each
// keeps or undoes exactly its own part, and the level around it goes on.
TEST_P(Engine, NestedLevelsKeepOrUndoExactlyTheirOwnPart) {
    auto add = [this](const char* number) {
        db.exec(QStringLiteral("insert into yewuzhu (liushuihao) values ('%1')").arg(number));
    };
    // Trace: A is kept by outer; B and C by committed levels; D's level ends without commit after
    // a failed statement; E, committed into undone, goes when undone ends without commit; G goes
    // with its own level; F follows; so A, B, C and F remain.
    Transaction outer(db);
    add("A");
    {
        // An empty level, committed or dropped, must leave the outer level as it was.
        Transaction empty(db);
        empty.commit();
    }
    { Transaction emptyUndone(db); }
    {
        Transaction kept(db);
        add("B");
        {
            Transaction deeper(db);
            {
                Transaction deepest(db);
                add("C");
                deepest.commit();
            }
            deeper.commit();
        }
        kept.commit();
    }
    {
        Transaction failed(db);
        add("D");
        // The failed insert leaves the level open; leaving it without commit undoes D.
        EXPECT_THROW(db.exec("insert into nosuch values (1)"), DbError);
    }
    {
        Transaction failedFirst(db);
        // A level whose first statement fails must still end cleanly and leave outer going.
        EXPECT_THROW(db.exec("update nosuch set x = 1"), DbError);
    }
    {
        Transaction undone(db);
        {
            Transaction inner(db);
            add("E");
            inner.commit();
        }
        {
            Transaction innerUndone(db);
            add("G");
        }
    }
    add("F");
    outer.commit();
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(column("select liushuihao from yewuzhu order by liushuihao"),
              (QStringList{"A", "B", "C", "F"}));
}

// Results give a table's columns by the names they were declared with, and their types hold
// after other columns were dropped (the server numbers columns for good, leaving gaps).
TEST_P(Engine, ColumnsKeepTheirDeclaredNamesAndTypesAfterADrop) {
    db.exec("create table tdrop(a varchar(10), b Float, CataName varchar(20), avgPrice Money)");
    db.exec("alter table tdrop drop column a");
    db.exec("alter table tdrop drop column b");
    db.exec("insert into tdrop(CataName, avgPrice) values('服装', 2.5)");
    ResultSet rs = db.open("select * from tdrop");
    ASSERT_EQ(rs.columnCount(), 2);
    EXPECT_EQ(rs.column(0).name, "CataName");
    EXPECT_EQ(rs.column(1).name, "avgPrice");
    rs.first();
    EXPECT_EQ(rs.value(0).toString(), QString::fromUtf8("服装"));
    EXPECT_EQ(rs.value(1).toDouble(), 2.5);
    // distinct on the kept text column gives the one name.
    EXPECT_EQ(column("select distinct(CataName) from tdrop"),
              QStringList{QString::fromUtf8("服装")});
}

TEST_P(Engine, ProcessKilledInTransactionLeavesFileAsBefore) {
    db.exec("insert into kc values('SP1', 5, 'CK1')");
    // db is closed before fork so the child starts with no open connection of the parent's and
    // makes its own.
    db.close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Database other;
        other.openAny(path);
        other.begin();
        other.exec("update kc set kcshuliang=0");
        for (int i = 0; i < 2000; ++i)
            other.exec("insert into kc values('SPX', 1, 'CK1')");
        // The child dies holding an uncommitted transaction with one update and 2000 inserts.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only a death by signal shows the transaction was cut off, not ended by the child.
    ASSERT_TRUE(WIFSIGNALED(status));
    db.openAny(path);
    // Only the row from before remains, at its old amount 5, and the next insert shows the
    // database still takes writes.
    EXPECT_EQ(db.scalar("select count(*) from kc").toInt(), 1);
    EXPECT_EQ(db.scalar("select kcshuliang from kc").toDouble(), 5.0);
    db.exec("insert into kc values('SP2', 1, 'CK1')");
}

TEST_P(Engine, SecondProgramWaitsForTheWriteLock) {
    db.close();
    // The pipe tells the parent when the child holds an open write transaction, so the parent's
    // insert meets the lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Database other;
        other.openAny(path);
        other.begin();
        other.exec("insert into kc values('SP1', 1, 'CK1')");
        (void)!write(ready[1], "x", 1);
        // The child keeps the lock for 700 ms before committing, which the parent's default busy
        // wait is expected to outlast.
        QThread::msleep(700);
        other.commit();
        _exit(0);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    db.openAny(path);
    // The child holds the lock for a while; this write waits for it instead of failing.
    EXPECT_NO_THROW(db.exec("insert into kc values('SP2', 1, 'CK1')"));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Both the child's committed row and the parent's row are there.
    EXPECT_EQ(db.scalar("select count(*) from kc").toInt(), 2);
}

TEST_P(Engine, LockHeldPastTheTimeOutFailsWithTheBusyTextAndLeavesTheFileAlone) {
    Database other;
    other.openAny(path);
    other.begin();
    other.exec("insert into kc values('SP1', 1, 'CK1')");

    int waits = 0;
    // The hook counts busy waits; the 60 ms timeout keeps the wait short while other holds its
    // transaction open.
    Database::setBusyWaitHook([&waits] { ++waits; });
    db.setBusyTimeout(60);
    try {
        db.exec("insert into kc values('SP2', 1, 'CK1')");
        ADD_FAILURE() << "the write went through a lock held by another connection";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isBusy());
        EXPECT_TRUE(e.message().startsWith(kBusyText)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(onServer() ? "lock timeout" : "database is locked"))
            << e.message().toStdString();
    }
    // One wait, announced once however many times the connection slept in it.
    EXPECT_EQ(waits, 1);
    // The refused write leaves no level open.
    EXPECT_EQ(db.transactionDepth(), 0);
    // The hook is static, so it is cleared before other tests run.
    Database::setBusyWaitHook({});

    other.commit();
    EXPECT_NO_THROW(db.exec("insert into kc values('SP2', 1, 'CK1')"));
    EXPECT_EQ(db.scalar("select count(*) from kc").toInt(), 2);
}

TEST_P(Engine, OtherErrorsCarryNoBusyText) {
    try {
        db.exec("insert into nosuchtable values(1)");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.isBusy());
        EXPECT_FALSE(e.message().contains(kBusyText));
    }
}

TEST_P(Engine, NewConnectionsTakeTheDefaultBusyTimeOut) {
    const int before = Database::defaultBusyTimeout();
    // The default is static; it is set before other is made and put back afterwards so other tests
    // keep theirs.
    Database::setDefaultBusyTimeout(250);
    Database other;
    other.openAny(path);
    EXPECT_EQ(other.busyTimeout(), 250);
    Database::setDefaultBusyTimeout(before);
}

TEST(EngineFiles, BadFilesAreRefusedAndLeftAlone) {
    TempFolder dir;
    Database db;
    // A missing file is refused and must not be created by the attempt.
    EXPECT_THROW(db.openFile(dir.path("missing.mdb")), DbError);
    EXPECT_FALSE(QFile::exists(dir.path("missing.mdb")));
    const QByteArray text =
        "this is no database, just some text that is long enough.........."
        "................................................................";
    // A plain text file passed as a database must be refused with 'not a database', its bytes
    // unchanged and the connection left closed, so any statement throws.
    const QString junk = dir.write("junk.mdb", text);
    try {
        db.openFile(junk);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("not a database")) << e.message().toStdString();
    }
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(db.exec("select 1"), DbError);
}

// Each kind of damage is met with the damaged-file text, never a crash; a file that opens is
// found damaged at the latest when its damaged page is read; the file is left as it was.
TEST(EngineFiles, DamagedFilesSaySoAndAreLeftAlone) {
    TempFolder dir;
    const QString sound = dir.path("sound.mdb");
    {
        Database db;
        db.openFile(sound, true);
        db.exec("create table kc(spbianhao varchar(50), kcshuliang Float, beizhu text)");
        db.begin();
        for (int i = 0; i < 3000; ++i)
            db.exec("insert into kc values(?, ?, ?)",
                    {QString("SP%1").arg(i), i, QString(40, QChar('a' + i % 26))});
        db.commit();
    }
    for (const jxc::test::DamageCase& c : jxc::test::kDamageCases) {
        SCOPED_TRACE(c.name);
        // The copy is named by the damage's number so each case has its own file.
        const QString path = dir.path(QString("%1.mdb").arg(int(c.damage)));
        ASSERT_TRUE(QFile::copy(sound, path));
        jxc::test::damageFile(path, c.damage);
        const QByteArray damaged = jxc::test::fileBytes(path);
        Database db;
        try {
            db.openFile(path);
            // Opening alone may succeed, so a full read follows to reach the damaged page.
            db.open("select * from kc");
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isDamaged()) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(kDamagedText)) << e.message().toStdString();
        }
        db.close();
        // The bytes must equal the damaged ones: neither opening nor the failed read wrote to the
        // file.
        EXPECT_EQ(jxc::test::fileBytes(path), damaged);
    }
}

TEST_P(Engine, BackupCopiesACompleteDatabase) {
    db.exec("insert into kc values('SP1', 5, 'CK1')");
    db.backupTo(dir.path("copy.mdb"));
    db.begin();
    db.exec("insert into kc values('SP2', 5, 'CK1')");
    db.commit();
    // A second backup into the same file replaces the first.
    db.backupTo(dir.path("copy.mdb"));
    Database copy;
    copy.openFile(dir.path("copy.mdb"));
    EXPECT_EQ(copy.scalar("select count(*) from kc").toInt(), 2);
    EXPECT_EQ(copy.scalar("select sum(kcshuliang) from kc where spbianhao like 'sp%'").toInt(), 10);
    EXPECT_EQ(copy.scalar("select count(*) from tceshi").toInt(), 0);
}

// A reader opened for reading only sees what the writer commits and can change nothing,
// whatever statement it is given: rows, schema, the connection's own switches, other files.
TEST_P(Engine, ReadOnlyConnectionReadsButNeverWrites) {
    db.exec("insert into kc values('SP1', 5, 'CK1')");
    Database reader;
    reader.openReadOnly(path);
    EXPECT_EQ(reader.scalar("select sum(kcshuliang) from kc").toInt(), 5);
    // The writes cover rows, schema, an index and an auto-number table.
    const QStringList writes = {
        "insert into kc values('SP2', 1, 'CK1')",
        "update kc set kcshuliang = 0",
        "delete * from kc",
        "create table x(a int)",
        "drop table kc",
        "alter table kc add column y int",
        "create index ix_x on kc(ckbianhao)",
        "insert into tceshi(t) values('a')",
    };
    for (const QString& sql : writes) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(reader.exec(sql), DbError);
        // Inside a transaction of its own as well.
        try {
            reader.begin();
            reader.exec(sql);
            reader.commit();
            ADD_FAILURE() << "written in a transaction";
        } catch (const DbError&) {
            // The rollback ends the level opened by begin, so the next statement starts with none
            // open.
            reader.rollback();
        }
    }
    if (!onServer()) {
        // The file's own switches and files stay out of reach.
        for (const char* sql : {"pragma query_only=0", "pragma journal_mode=delete",
                                "attach database ':memory:' as m", "vacuum"}) {
            SCOPED_TRACE(sql);
            EXPECT_THROW(reader.execNative(QString::fromUtf8(sql)), DbError);
        }
        EXPECT_THROW(reader.execNative("insert into kc values('SP3', 1, 'CK1')"), DbError);
    } else {
        // On a server, switching the session's read-only default off in the same call must not let
        // the insert through.
        EXPECT_THROW(reader.execNative("SET default_transaction_read_only = off; "
                                       "insert into kc values('SP3', 1, 'CK1')"),
                     DbError);
    }
    // The writer goes on, and the reader sees its work.
    db.exec("insert into kc values('SP4', 2, 'CK2')");
    // 5 + 2 = 7: the reader sees the writer's committed row without reopening.
    EXPECT_EQ(reader.scalar("select sum(kcshuliang) from kc").toInt(), 7);
    // Inside a snapshot the reader counts the two rows; commit ends the snapshot.
    reader.beginSnapshot();
    EXPECT_EQ(reader.scalar("select count(*) from kc").toInt(), 2);
    reader.commit();
    // The writer's view shows no write of the reader got through: kc holds its two rows, tceshi is
    // empty and x was never made.
    EXPECT_EQ(db.scalar("select count(*) from kc").toInt(), 2);
    EXPECT_EQ(db.scalar("select count(*) from tceshi").toInt(), 0);
    EXPECT_FALSE(db.tableExists("x"));
    // A file that is not there is not made.
    if (!onServer()) {
        Database missing;
        // Opening for reading only must not create a missing file.
        EXPECT_THROW(missing.openReadOnly(dir.path("none.mdb")), DbError);
        EXPECT_FALSE(QFile::exists(dir.path("none.mdb")));
    }
}

// Each fixture test runs once per engine kind, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Engine, ::testing::Values(EngineKind::File, EngineKind::Server),
                         jxc::test::engineName);

}  // namespace
