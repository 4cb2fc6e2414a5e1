// The dialect rules, each pinned by the SQLite text it produces.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/translator.h"

using namespace jxc::db;

namespace {

// Makes the comparison blind to layout: each run of white space becomes one space and a space just
// inside a bracket is dropped, so "( a )" and "(a)" compare equal. Both the translation and the
// expected text go through it, so the spaces the translator adds or leaves, such as the one after
// a dropped "*", do not matter.
QString squeeze(QString s) {
    s.replace(QRegularExpression("\\s+"), " ");
    s.replace("( ", "(");
    s.replace(" )", ")");
    return s.trimmed();
}

// One case of the table below: a name shown on failure and turned into the test's own name, the
// dialect text fed in, and the SQLite text expected once both sides are squeezed.
struct Rule {
    const char* name;
    const char* jet;
    const char* sqlite;
};

// A small schema so that rules depending on column types can be shown.
SchemaLookup testSchema() {
    // The lookup answers two questions: which tables exist, and which columns a table has. Table
    // names compare without regard to case, and an unknown table gives no columns, which the
    // translator reads as nothing to wrap or type. The column types let the rules show: sp.jinjia
    // and khinfo.qiankuanje are Currency, so writes to them are rounded; khinfo.jdrq is DateTime,
    // so date text is normalised; qtriqi and bianhao are Text, so "+" next to them joins text.
    return SchemaLookup{[] {
                            return QStringList{"sp", "khinfo", "ohterhytixing"};
                        },
                        [](const QString& t) -> QList<ColumnInfo> {
                            if (t.compare("sp", Qt::CaseInsensitive) == 0)
                                return {{"bianhao", JetType::Text, 50},
                                        {"mingcheng", JetType::Text, 50},
                                        {"jinjia", JetType::Currency, 0},
                                        {"jifen", JetType::Double, 0}};
                            if (t.compare("khinfo", Qt::CaseInsensitive) == 0)
                                return {{"bianhao", JetType::Text, 50},
                                        {"qiankuanje", JetType::Currency, 0},
                                        {"jdrq", JetType::DateTime, 0}};
                            if (t.compare("ohterhytixing", Qt::CaseInsensitive) == 0)
                                return {{"qtriqi", JetType::Text, 50}, {"fs", JetType::Long, 0}};
                            return {};
                        }};
}

// Each name also becomes a test name once every character that is not a letter or digit turns into
// an underscore, so two names must not collapse to the same string that way. Expected texts are
// compared after squeezing, so their spacing is free.
const Rule kRules[] = {
    {"date literal with dashes", "select * from t where riqi=#2026-1-5#",
     "select * from t where riqi='2026-01-05'"},
    {"date literal with slashes", "select * from t where riqi=#2026/01/05#",
     "select * from t where riqi='2026-01-05'"},
    {"date literal month first", "select * from t where riqi=#1/5/2026#",
     "select * from t where riqi='2026-01-05'"},
    {"date literal with time", "select * from t where riqi<#2026-1-5 8:30#",
     "select * from t where riqi<'2026-01-05 08:30:00'"},
    {"between two dates", "select * from t where riqi between #2026-1-1# and #2026-1-31#",
     "select * from t where riqi between '2026-01-01' and '2026-01-31'"},
    {"double-quoted string", "select * from t where sfmr=\"是\"",
     "select * from t where sfmr='是'"},
    {"double-quoted string holding a single quote", "select * from t where a=\"O'Brien\"",
     "select * from t where a='O''Brien'"},
    {"doubled double quote inside", "select * from t where a=\"a\"\"b\"",
     "select * from t where a='a\"b'"},
    {"bracketed names", "select [password] from [log] where [name]='a'",
     "select \"password\" from \"log\" where \"name\"='a'"},
    {"top n", "select top 5 * from t order by a desc", "select * from t order by a desc limit 5"},
    {"top n in a sub-select",
     "select * from t where a in (select top 1 a from u order by b desc) and c=1",
     "select * from t where a in (select a from u order by b desc limit 1) and c=1"},
    {"top n distinct", "select distinct top 3 a from t", "select distinct a from t limit 3"},
    {"delete star", "delete * from kc where spbianhao='SP1'",
     "delete from kc where spbianhao='SP1'"},
    {"delete qualified star", "delete t.* from t", "delete from t"},
    {"union of parenthesised selects", "(select a from t) union all (select b from u)",
     "select * from (select a from t) union all select * from (select b from u)"},
    {"top inside a union member", "(select top 2 a from t order by a) union all (select b from u)",
     "select * from (select a from t order by a limit 2) union all select * from (select b from "
     "u)"},
    {"in sub-select before a union keeps its brackets",
     "select a from t where a in (select b from u) union all select c from v",
     "select a from t where a in (select b from u) union all select c from v"},
    {"not in sub-select before a union keeps its brackets",
     "select a from t where a not in (select b from u) union all select c from v",
     "select a from t where a not in (select b from u) union all select c from v"},
    {"in sub-select before a union of bracketed members",
     "(select a from t where a in (select b from u)) union all (select c from v)",
     "select * from (select a from t where a in (select b from u)) union all select * from "
     "(select c from v)"},
    {"derived table before a union keeps its brackets",
     "select * from (select a from t) union all select c from v",
     "select * from (select a from t) union all select c from v"},
    {"union of members inside a bracket",
     "select * from ((select a from t) union all (select b from u))",
     "select * from (select * from (select a from t) union all select * from (select b from u))"},
    {"real division", "select a/b from t", "select a* 1.0 /b from t"},
    {"ampersand joins text", "select a & 'x' from t", "select a || 'x' from t"},
    {"plus next to a string literal joins text",
     "select iif(fs=0,'一次提醒：日期'+qtriqi,iif(fs=1,'每周'+qtriqi+'提醒','每月'+qtriqi+'提醒')) "
     "as addfs from ohterhytixing",
     "select "
     "iif(fs=0,'一次提醒：日期'||qtriqi,iif(fs=1,'每周'||qtriqi||'提醒','每月'||qtriqi||'提醒'))"
     " as addfs from ohterhytixing"},
    {"plus of two text columns joins text", "select bianhao+mingcheng from sp",
     "select bianhao||mingcheng from sp"},
    {"plus of numbers stays addition", "update sp set jifen=jifen+2 where bianhao='SP1'",
     "update sp set jifen=jifen+2 where bianhao='SP1'"},
    {"true and false", "update logpass set enable=true where logid=1",
     "update logpass set enable=1 where logid=1"},
    {"isnull function", "select iif(isnull(a),0,a) from t", "select iif(jet_isnull(a),0,a) from t"},
    {"date() is today", "select * from t where riqi=date()",
     "select * from t where riqi=jet_today()"},
    {"money written to a currency column is rounded",
     "update khinfo set qiankuanje=qiankuanje+0.1 where bianhao='KH1'",
     "update khinfo set qiankuanje=round((qiankuanje+0.1),4) where bianhao='KH1'"},
    {"a money literal is rounded as it is written", "update sp set jinjia=12.34567",
     "update sp set jinjia=round((12.34567),4)"},
    {"insert values into a currency column",
     "insert into sp (bianhao, jinjia) values ('SP1', 10/3)",
     "insert into sp (bianhao, jinjia) values ('SP1', round((10* 1.0 /3),4))"},
    {"date text written to a date column is normalised",
     "insert into khinfo (bianhao, jdrq) values ('KH1', '2026-1-5')",
     "insert into khinfo (bianhao, jdrq) values ('KH1', jet_cdate(('2026-1-5')))"},
    {"create table with Jet types",
     "create table kcpd(id counter(1,1)   primary key,ckbianhao char(50),sl1 float, jine Money, "
     "rq datetime, bz text, n integer, pic LONGBINARY, ok bit)",
     "create table kcpd(id INTEGER PRIMARY KEY AUTOINCREMENT, ckbianhao VARCHAR(50) COLLATE "
     "NOCASE, "
     "sl1 DOUBLE, jine CURRENCY, rq DATETEXT, bz LONGTEXT COLLATE NOCASE, n INTEGER, pic BLOB, "
     "ok BOOLEAN)"},
    {"counter without primary key", "create table tceshi(id counter(1,1),t varchar(50))",
     "create table tceshi(id INTEGER PRIMARY KEY AUTOINCREMENT, t VARCHAR(50) COLLATE NOCASE)"},
    {"text primary key",
     "create table spfl ( keyid varchar(50)   primary key,parentid varchar(50))",
     "create table spfl (keyid VARCHAR(50) COLLATE NOCASE PRIMARY KEY, parentid VARCHAR(50) "
     "COLLATE NOCASE)"},
    {"alter table add", " ALTER TABLE sp ADD pfjia2 Currency ",
     "ALTER TABLE sp ADD COLUMN pfjia2 CURRENCY"},
};

class TranslatorRules : public ::testing::TestWithParam<Rule> {};

// A fresh translator per case, so no shape cached by another rule can decide this one's text.
TEST_P(TranslatorRules, ProducesSqlite) {
    JetTranslator tr(testSchema());
    const Rule& r = GetParam();
    EXPECT_EQ(squeeze(tr.translate(QString::fromUtf8(r.jet)).sql).toStdString(),
              squeeze(QString::fromUtf8(r.sqlite)).toStdString())
        << r.name;
}

// Parameter names may hold only letters, digits and underscores; for example "date() is today"
// becomes "date___is_today".
INSTANTIATE_TEST_SUITE_P(Dialect, TranslatorRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Month 13, a date with no closing #, a string with no closing quote and a name with no closing ].
// The last three fail while the literals are scanned; the month fails when the date is put back
// into the cached shape. Each must end in a DbError, never in SQL text.
TEST(Translator, RejectsMalformedLiterals) {
    JetTranslator tr(testSchema());
    for (const char* bad :
         {"select * from t where riqi=#2026-13-01#", "select * from t where riqi=#2026-1-5",
          "select 'abc from t", "select [abc from t"}) {
        EXPECT_THROW(tr.translate(QString::fromUtf8(bad)), DbError) << bad;
    }
}

TEST(Translator, StringContentIsNeverRewritten) {
    JetTranslator tr(testSchema());
    // The string holds something of nearly every rule (#, +, /, [x], "delete *", "top 5"). The
    // single-quoted one must come out exactly as written; the double-quoted "&" is only re-quoted
    // with single quotes and is not turned into ||.
    const QString sql = "select * from t where a='#1 + 100% / [x] delete * top 5' and b=\"&\"";
    EXPECT_EQ(tr.translate(sql).sql.toStdString(),
              "select * from t where a='#1 + 100% / [x] delete * top 5' and b='&'");
}

// Statements that differ only in their values share one cached shape, so this checks that each
// value goes back to its place. The top counts stay in the shape, so "top 2" and "top 3" are two
// shapes and cannot swap limits. The last two statements share a shape, so the invalid February 30
// must still throw after the valid date filled that shape.
TEST(Translator, StatementsDifferingInValuesShareOneShape) {
    JetTranslator tr(testSchema());
    auto sql = [&](const char* jet) {
        return squeeze(tr.translate(QString::fromUtf8(jet)).sql).toStdString();
    };
    EXPECT_EQ(sql("select top 2 * from t where bianhao='SP1' and jinjia>1.5"),
              "select * from t where bianhao='SP1' and jinjia>1.5 limit 2");
    EXPECT_EQ(sql("select top 3 * from t where bianhao=\"O'B\" and jinjia>2"),
              "select * from t where bianhao='O''B' and jinjia>2 limit 3");
    EXPECT_EQ(sql("select * from t where jdrq=#2026/2/3# and bianhao='x'"),
              "select * from t where jdrq='2026-02-03' and bianhao='x'");
    EXPECT_THROW(tr.translate("select * from t where jdrq=#2026/2/30# and bianhao='x'"), DbError);
}

// Alter column yields no SQL but a kind and its parts; Varchar maps to Text and its bracket to the
// size, 200.
TEST(Translator, AlterColumnIsAnAlteration) {
    JetTranslator tr(testSchema());
    const Translation t =
        tr.translate("ALTER TABLE yewuzhu alter column sfshangchuan Varchar(200)");
    EXPECT_EQ(t.kind, Translation::Kind::AlterColumn);
    EXPECT_EQ(t.alterTable, "yewuzhu");
    EXPECT_EQ(t.alterColumn, "sfshangchuan");
    EXPECT_EQ(t.alterType, JetType::Text);
    EXPECT_EQ(t.alterSize, 200);
}

// Only a list of plain columns from one table yields updateTable: a comma join, group by, distinct
// or a computed item with an alias each leave it empty.
TEST(Translator, SingleTableSelectIsUpdatable) {
    JetTranslator tr(testSchema());
    EXPECT_EQ(tr.translate("select * from sp where 1=2").updateTable, "sp");
    EXPECT_EQ(tr.translate("select bianhao, jinjia from sp").updateTable, "sp");
    EXPECT_TRUE(tr.translate("select * from sp, khinfo").updateTable.isEmpty());
    EXPECT_TRUE(
        tr.translate("select bianhao, count(*) from sp group by bianhao").updateTable.isEmpty());
    EXPECT_TRUE(tr.translate("select distinct bianhao from sp").updateTable.isEmpty());
    EXPECT_TRUE(tr.translate("select jinjia*2 as x from sp").updateTable.isEmpty());
}

TEST(Translator, InfersTypesOfComputedColumns) {
    JetTranslator tr(testSchema());
    // sum keeps the Currency of jinjia, count gives Long, max keeps the Double of jifen, and the
    // bare bianhao takes Text from sp's columns.
    const Translation t =
        tr.translate("select sum(jinjia) as je, count(*) as n, max(jifen), bianhao from sp");
    ASSERT_EQ(t.resultTypes.size(), 4);
    EXPECT_EQ(t.resultTypes[0], JetType::Currency);
    EXPECT_EQ(t.resultTypes[1], JetType::Long);
    EXPECT_EQ(t.resultTypes[2], JetType::Double);
    EXPECT_EQ(t.resultTypes[3], JetType::Text);
}

}  // namespace
