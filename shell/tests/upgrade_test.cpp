// The upgrade of a database made by an earlier release, on a file built here from the current
// schema less what later releases added.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "shell/upgrade.h"

namespace {

using namespace jxc;

// Every successful run logs kStart first and kEnd last, and a run with nothing left to do logs
// only these two lines. A file the upgrade refuses logs kStart followed by the error text.
const QString kStart = "***********开始升级*************";
const QString kEnd = "***********升级完成*************";

// What later releases added: whole tables, and columns of tables that existed before. wxsp and
// khinfo.fongxuleixing stand for tables and columns that no named step adds.
const QSet<QString> kLaterTables{"kcpd",  "jfmx",   "temp_baobiao",  "spfl",
                                 "myole", "tceshi", "ohterhytixing", "wxsp"};
// Keys are "table.column" and are matched against table.name + "." + c.name in buildOlderDatabase,
// so they must be spelled exactly as the schema spells them.
const QSet<QString> kLaterColumns{"sp.pfjia2", "sp.pfjia3",  "sp.pfjia4",           "sp.spfl",
                                  "thc.tcds",  "yewuc.tcds", "khinfo.fongxuleixing"};
// These pass rows are deleted from the delivered rows. The first test therefore expects pass, and
// no other table, to gain exactly this many rows (six), each under its folder.
const QStringList kLaterPermissions{"jf_xs_frm", "jf_ck_frm",         "tj_yybb_frm",
                                    "kcjine",    "xs_xsckdelete_frm", "lsjj_frm"};

// The database an earlier release made: the tables and columns it knew, the sales header's two
// columns still text, the delivered rows without the later permission items, and a small shop.
void buildOlderDatabase(const QString& path) {
    db::Database db;
    db.openFile(path, true);
    // Each table is taken by value, so dropping columns edits a copy and leaves
    // db::schema::tables() whole for the fresh reference database built in the first test.
    for (db::schema::Table table : db::schema::tables()) {
        if (kLaterTables.contains(table.name)) continue;
        QList<db::schema::Column> columns;
        for (db::schema::Column c : table.columns) {
            if (kLaterColumns.contains(table.name + "." + c.name)) continue;
            // Only the name is kept; type and size become Text of 50. The upgrade must turn them
            // back and fill their nulls, which the first test checks on XS1 and XS2.
            if (table.name == "yewuzhu" && (c.name == "djzhuangtai" || c.name == "sfshangchuan"))
                c = {c.name, db::JetType::Text, 50};
            columns << c;
        }
        table.columns = columns;
        db.exec(db::schema::createTableSql(table));
    }
    // The delivered rows go in only after every table exists. The later permission rows are then
    // removed, so pass holds only what the earlier release knew.
    db::schema::insertDeliveredRows(db);
    for (const QString& key : kLaterPermissions)
        db.exec("delete from pass where compass=" + db::quoted(key));

    // The counts the tests check come from these rows: five sp rows, two yewuc lines, one thc line
    // and two sales headers.
    db.exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
    // Types: two goods share one, one has its own, one has none (null), one an empty type.
    db.exec("insert into sp(bianhao,mingcheng,leixing,lsjia) values('SP1','衬衫','服装',30)");
    db.exec("insert into sp(bianhao,mingcheng,leixing,lsjia) values('SP2','裤子','服装',40)");
    db.exec("insert into sp(bianhao,mingcheng,leixing,lsjia) values('SP3','皮鞋','鞋',120)");
    // SP4 leaves leixing null and SP5 sets it to an empty string. Neither may produce a category
    // or get a spfl value.
    db.exec("insert into sp(bianhao,mingcheng,lsjia) values('SP4','杂项',1)");
    db.exec("insert into sp(bianhao,mingcheng,leixing,lsjia) values('SP5','空类','',2)");
    db.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',7,'CK1')");
    db.exec("insert into khinfo(bianhao,mingcheng,qiankuanje) values('KH1','李四',12.5)");
    // XS1 has nulls in both converted columns; XS2 has values that must survive the conversion
    // unchanged.
    db.exec(
        "insert into yewuzhu(liushuihao,khbianhao,zjine,djzhuangtai,sfshangchuan) "
        "values('XS1','KH1',30,null,null)");
    db.exec(
        "insert into yewuzhu(liushuihao,khbianhao,zjine,djzhuangtai,sfshangchuan) "
        "values('XS2','KH1',40,'1','已上传')");
    db.exec("insert into yewuc(liushuihao,spbianhao,danjia,shuliang) values('XS1','SP1',30,1)");
    db.exec("insert into yewuc(liushuihao,spbianhao,danjia,shuliang) values('XS2','SP2',40,1)");
    db.exec("insert into thc(liushuihao,spbianhao,danjia,shuliang) values('KHTH3','SP1',30,1)");
    // The file is closed so the fixture's m.start opens it on its own connection.
    db.close();
}

// Every row of one table, as text, over the columns given, sorted.
QStringList rowsOf(db::Database& db, const QString& table, const QStringList& columns) {
    QStringList rows;
    // Values are read by name over the given columns only. Columns the upgrade adds therefore do
    // not change the strings, and before and after can be compared. Each row becomes its values
    // joined by '|', for example "SP1|S…" over bianhao and spfl.
    db::ResultSet rs = db.open("select * from " + table);
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList values;
        for (const QString& c : columns)
            values << rs.value(c).toString();
        rows << values.join('|');
    }
    // Sorting makes the comparison independent of the order in which the rows come back.
    rows.sort();
    return rows;
}

QStringList columnNames(db::Database& db, const QString& table) {
    QStringList names;
    for (const db::ColumnInfo& c : db.columns(table))
        names << c.name;
    return names;
}

// The whole database: each table's columns with their types, and its rows.
QStringList snapshot(db::Database& db) {
    // Tables are sorted, but columns are kept in the order db.columns reports them. Two snapshots
    // are equal only if the names, types, sizes, column order and rows all match.
    QStringList all;
    QStringList tables = db.tables();
    tables.sort();
    for (const QString& table : tables) {
        QStringList columns;
        for (const db::ColumnInfo& c : db.columns(table))
            columns << QStringLiteral("%1:%2:%3").arg(c.name).arg(int(c.type)).arg(c.size);
        all << table + "(" + columns.join(',') + ")";
        for (const QString& row : rowsOf(db, table, columnNames(db, table)))
            all << table + ": " + row;
    }
    return all;
}

// A missing or unreadable file yields an empty array, so two missing settings files compare equal.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Upgrade : public ::testing::Test {
protected:
    // The older database is written to the database path before m.start opens it, so every test
    // begins on the earlier schema. An ASSERT failing here stops the test before it runs.
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        buildOlderDatabase(databasePath(dir.path()));
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
        setDm(&m);
    }

    UpgradeOutcome run() {
        // The log is cleared on each run, so after a second run it holds only that run's lines.
        log.clear();
        return upgradeDatabase(m, [this](const QString& line) { log << line; });
    }
    db::Database& db() { return m.db(); }
    QString settingsFile() const { return dir.path("data/sys.ini"); }

    test::TempFolder dir;
    Tdm m;
    QStringList log;
};

TEST_F(Upgrade, BringsTheOlderFileToTheCurrentSchemaAndKeepsEveryRow) {
    // Row text is taken before the run over the old columns only, so the comparison after the run
    // ignores what the upgrade added.
    QHash<QString, QStringList> before;
    QHash<QString, QStringList> oldColumns;
    for (const QString& table : db().tables()) {
        QStringList columns = columnNames(db(), table);
        // The sales header's state and upload mark are checked on their own below.
        if (table == "yewuzhu")
            columns.removeIf(
                [](const QString& c) { return c == "djzhuangtai" || c == "sfshangchuan"; });
        oldColumns.insert(table, columns);
        before.insert(table, rowsOf(db(), table, columns));
    }

    const UpgradeOutcome outcome = run();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(log.first(), kStart);
    EXPECT_EQ(log.last(), kEnd);
    // There is one marker per named step, plus the generic lines for wxsp and
    // khinfo.fongxuleixing, which no named step adds.
    for (const char* marker :
         {"添加库存盘点表090307", "添加积分明细表090327", "报表090330", "分类表090402",
          "图片表090602", "编号表090609", "其它提醒", "***********sp,pfjia2,090307*************",
          "***********sp,spfl,090402*************",
          "***********thc,tcds,090331 员工提成点数*************",
          "***********yewuc,tcds,090331 员工提成点数*************", "商品分类升级成功",
          "添加表 wxsp", "添加字段 khinfo.fongxuleixing"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(marker))) << marker;

    // Every row that was there is there, with every value it had; only the permission items
    // gain rows, and the journal, which records the upgrade.
    EXPECT_EQ(db().scalar("select lx from czrz where xh=(select max(xh) from czrz)").toString(),
              QString::fromUtf8(journal::kind::Upgrade));
    // Tables whose name starts with czrz are skipped, because the upgrade appends its own journal
    // row.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("czrz"))) continue;
        QStringList after = rowsOf(db(), it.key(), oldColumns[it.key()]);
        // removeOne takes away one equal row per old row, so a duplicate row must appear as many
        // times after as before. Whatever is left over is new.
        for (const QString& row : it.value())
            EXPECT_TRUE(after.removeOne(row))
                << it.key().toStdString() << " lost " << row.toStdString();
        // Only pass may keep leftover rows, and exactly kLaterPermissions.size() (six) of them.
        EXPECT_EQ(after.size(), it.key() == "pass" ? kLaterPermissions.size() : 0)
            << it.key().toStdString();
    }

    // Tables and columns are those of a new database, with the same types.
    test::TempFolder fresh;
    // A new database built from the current schema is the reference. Column names are lower-cased
    // and the lists are sorted, so differences of case or column order are not counted.
    db::schema::createNewDatabase(fresh.path("new.mdb"));
    db::Database current;
    current.openFile(fresh.path("new.mdb"));
    for (const db::schema::Table& table : db::schema::tables()) {
        ASSERT_TRUE(db().tableExists(table.name)) << table.name.toStdString();
        QStringList got, want;
        for (const db::ColumnInfo& c : db().columns(table.name))
            got << QStringLiteral("%1:%2:%3").arg(c.name.toLower()).arg(int(c.type)).arg(c.size);
        for (const db::ColumnInfo& c : current.columns(table.name))
            want << QStringLiteral("%1:%2:%3").arg(c.name.toLower()).arg(int(c.type)).arg(c.size);
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << table.name.toStdString();
    }
    // Every table is indexed as in a new database: the days of the lines and movements, a
    // stock row's goods and warehouse, the movements by their document.
    for (const db::schema::Table& table : db::schema::tables())
        for (const db::schema::Index& index : db::schema::indexesOf(table)) {
            // The check on the reference proves that the index belongs to a new database; the
            // check on the upgraded file proves it was created there.
            EXPECT_TRUE(current.indexExists(index.name)) << index.name.toStdString();
            EXPECT_TRUE(db().indexExists(index.name)) << index.name.toStdString();
        }

    // New columns start at zero or empty; the sales header's nulls are filled.
    EXPECT_EQ(
        db().scalar("select count(*) from sp where pfjia2=0 and pfjia3=0 and pfjia4=0").toInt(), 5);
    // All five goods get zero prices, and the two yewuc lines and the one thc line all get zero
    // tcds.
    EXPECT_EQ(db().scalar("select count(*) from yewuc where tcds=0").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from thc where tcds=0").toInt(), 1);
    // The rows are ordered so that XS1, whose nulls must become 0 and "", is read before XS2,
    // which keeps 1 and its mark.
    db::ResultSet sales = db().open("select * from yewuzhu order by liushuihao");
    ASSERT_EQ(sales.recordCount(), 2);
    sales.first();
    EXPECT_FALSE(sales.isNull("djzhuangtai"));
    EXPECT_EQ(sales.value("djzhuangtai").toDouble(), 0);
    EXPECT_FALSE(sales.isNull("sfshangchuan"));
    EXPECT_EQ(sales.asString("sfshangchuan"), "");
    sales.next();
    EXPECT_EQ(sales.value("djzhuangtai").toDouble(), 1);
    EXPECT_EQ(sales.asString("sfshangchuan"), "已上传");

    // Each later permission item once, under its folder.
    for (const QString& key : kLaterPermissions) {
        EXPECT_EQ(db().scalar("select count(*) from pass where compass=" + db::quoted(key)).toInt(),
                  1)
            << key.toStdString();
        // tj_yybb_frm belongs under tjbb and every other later key under qtqx. The item's pid must
        // equal the id of its folder's row.
        const QString folder = key == "tj_yybb_frm" ? "tjbb" : "qtqx";
        EXPECT_EQ(db().scalar("select pid from pass where compass=" + db::quoted(key)).toInt(),
                  db().scalar("select id from pass where compass=" + db::quoted(folder)).toInt());
    }
}

TEST_F(Upgrade, OneCategoryPerGoodsTypeAndGoodsWithoutATypeKeepNone) {
    ASSERT_TRUE(run().ok);
    // Three typed goods give two categories, because SP1 and SP2 share one type. Both categories
    // have an empty parentid, and null or empty types make none.
    EXPECT_EQ(rowsOf(db(), "spfl", {"CataName", "parentid"}), (QStringList{"服装|", "鞋|"}));
    const QString clothes = db().scalar("select keyid from spfl where CataName='服装'").toString();
    const QString shoes = db().scalar("select keyid from spfl where CataName='鞋'").toString();
    EXPECT_TRUE(clothes.startsWith('S')) << clothes.toStdString();
    EXPECT_NE(clothes, shoes);
    EXPECT_EQ(rowsOf(db(), "sp", {"bianhao", "spfl"}),
              (QStringList{"SP1|" + clothes, "SP2|" + clothes, "SP3|" + shoes, "SP4|", "SP5|"}));
}

// After a first run, a second run must log only the two markers and leave both the database
// snapshot and the settings file's bytes as they were.
TEST_F(Upgrade, ASecondRunChangesNothingAndLogsOnlyStartAndEnd) {
    ASSERT_TRUE(run().ok);
    const QStringList database = snapshot(db());
    const QByteArray settings = fileBytes(settingsFile());
    const UpgradeOutcome again = run();
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(log, (QStringList{kStart, kEnd}));
    EXPECT_EQ(snapshot(db()), database);
    EXPECT_EQ(fileBytes(settingsFile()), settings);
}

TEST_F(Upgrade, AShopsOwnCaptionsAreKeptAndMissingOnesWritten) {
    // Before the run, pfjia is set, zhengjianlx is empty, replaceSection leaves sp with only pfjia
    // and pfjia3, and tree2 is false. Afterwards the shop's captions stay, pfjia2 and pfjia4 are
    // written, the empty zhengjianlx is replaced like a missing value, and tree2 becomes true.
    IniFile& ini = m.settings();
    ini.writeString("sp", "pfjia", "会员价");
    ini.writeString("sjk", "zhengjianlx", "");
    ini.replaceSection("sp", {{"pfjia", "会员价"}, {"pfjia3", "团购价"}});
    ini.writeBool("othertreeview", "tree2", false);
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(ini.readString("sp", "pfjia"), "会员价");
    EXPECT_EQ(ini.readString("sp", "pfjia2"), "批发价2");
    EXPECT_EQ(ini.readString("sp", "pfjia3"), "团购价");
    EXPECT_EQ(ini.readString("sp", "pfjia4"), "批发价4");
    EXPECT_EQ(ini.readString("sjk", "zhengjianlx"), "批发客户类型");
    EXPECT_TRUE(ini.readBool("othertreeview", "tree2"));
}

TEST_F(Upgrade, AnExistingCategoryTableGetsNoCategoriesFromTheTypes) {
    // Creating spfl before the run makes the category step skip: no marker is logged, no rows are
    // added and no goods are linked.
    db().exec(db::schema::createTableSql(*db::schema::findTable("spfl")));
    ASSERT_TRUE(run().ok);
    EXPECT_FALSE(log.contains("商品分类升级成功"));
    EXPECT_EQ(db().scalar("select count(*) from spfl").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from sp where spfl is not null and spfl<>''").toInt(),
              0);
}

TEST_F(Upgrade, AFileOfAnotherProgramIsLeftUntouched) {
    // Without pass, the file counts as another program's. The run fails and logs only kStart and
    // the error, leaving both the database and the settings file byte-for-byte as they were.
    db().exec("drop table pass");
    const QStringList database = snapshot(db());
    const QByteArray settings = fileBytes(settingsFile());
    const UpgradeOutcome outcome = run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_THAT(outcome.error.toStdString(), ::testing::HasSubstr("不是本系统的数据库"));
    EXPECT_EQ(log, (QStringList{kStart, outcome.error}));
    EXPECT_EQ(snapshot(db()), database);
    EXPECT_EQ(fileBytes(settingsFile()), settings);
}

TEST_F(Upgrade, ARunStoppedByAnotherProgramsLockChangesNothingAndARepeatCompletesIt) {
    // A second connection holds a transaction open, and a busy timeout of zero makes the upgrade
    // fail at once instead of waiting. The upgrade must leave no open transaction of its own and
    // no change. Once the other transaction is rolled back, a repeat run completes, including the
    // category step and the last table.
    db::Database other;
    other.openFile(databasePath(dir.path()));
    other.begin();
    db().setBusyTimeout(0);
    const QStringList database = snapshot(db());
    const UpgradeOutcome stopped = run();
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.error.startsWith("升级失败：")) << stopped.error.toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(snapshot(db()), database);
    other.rollback();

    ASSERT_TRUE(run().ok);
    EXPECT_TRUE(log.contains("商品分类升级成功"));
    EXPECT_EQ(db().scalar("select count(*) from spfl").toInt(), 2);
    EXPECT_TRUE(db().tableExists("ohterhytixing"));
}

}  // namespace
