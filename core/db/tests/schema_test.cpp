// Tests of the schema code: a new database holds every table as declared, with the rows it is
// delivered with, and the delivered program folder matches it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/testsupport/tempfolder.h"

namespace jxc::db {
namespace {

using schema::Table;

// Uses the folder set at build time when JXC_RESOURCES_DIR is defined; otherwise it resolves the
// path from this source file's own location, so core/db/tests/ plus ../../../resources lands on
// the resources folder three levels up.
QString resourcesDir() {
#ifdef JXC_RESOURCES_DIR
    return QStringLiteral(JXC_RESOURCES_DIR);
#else
    return QFileInfo(QStringLiteral(__FILE__))
        .absoluteDir()
        .filePath(QStringLiteral("../../../resources"));
#endif
}

// The table lists that data clearing walks; every table on them must exist.
const QStringList& fullClearingList() {
    // Built once on first call by splitting on '@', and returned by reference so each caller
    // shares the same list.
    static const QStringList list =
        QStringLiteral(
            "cfptsp@cfsp@chengjiaojl@ck@company@dbsp@diaoboc@diaoboz@djjf@djjf1@fd@floor@gscc@"
            "gsccmx@"
            "gsth@gsthc@gsydc@gsydjh@gy@gyhk@jh@jhc@kc@khcanpin@khhk@khinfo@khyd@khydc@lianxiren@"
            "log@"
            "logpass@shhuifang@shiwutixing@sp@spbaojia@spch@spdz@spwx@spwxc@spxh@spys@temp@tempjh@"
            "th@"
            "thc@thc1@toushufankui@warning@wlspwx@wxsp@yewuc@yewulianxi@yewuyuan@yewuzhu@kcpd@"
            "gsqtsr@gsqtzc@spfl@myole@jfmx")
            .split(u'@');
    return list;
}
// Many names here are also on the full list, so the clearing test deletes those tables twice; the
// second delete, on an already empty table, must also succeed.
const QStringList& businessClearingList() {
    static const QStringList list =
        QStringLiteral(
            "cfsp@chengjiaojl@diaoboc@diaoboz@djjf1@gsccmx@gsth@gsthc@gsydc@gsydjh@gyhk@jh@jhc@"
            "khcanpin@khhk@khyd@khydc@lianxiren@logpass@shhuifang@shiwutixing@spbaojia@spch@spwx@"
            "spwxc@spxh@spys@temp@tempjh@th@thc@thc1@toushufankui@warning@wlspwx@yewuc@yewulianxi@"
            "yewuzhu@kcpd@gsqtsr@gsqtzc@jfmx")
            .split(u'@');
    return list;
}

// Every permission key that a window or operation checks.
const QStringList& checkedPermissionKeys() {
    // The permission test requires the tree's item keys to match this list exactly, both ways, so
    // a key added to a window must be added here and to the delivered tree together.
    static const QStringList keys{
        "kh_jiben_frm",    "ywy_jiben_frm", "ghs_jiben_frm",   "ck_jiben_frm",  "gscc_jiben_frm",
        "sp_jiben_frm",    "jinhuo_xs_frm", "gsth_xs_frm",     "jinhuo_ck_frm", "gsth_ck_frm",
        "xs_xs_frm",       "khth_xs_frm",   "xs_ck_frm",       "khth_ck_frm",   "kc_frm",
        "warning_frm",     "kbzengjia_frm", "kbcaifen_frm",    "cfsp_pt_frm",   "diaoboz_frm",
        "diaoboz_ck_frm",  "gs_yuding_frm", "gsyd_ck_frm",     "kh_yuding_frm", "khyd_ck_frm",
        "khwldk_frm",      "ghswldk_frm",   "gsqtsr_frm",      "gsqtsrlb_frm",  "gsqtzc_frm",
        "gsqtzclb_frm",    "tj_cwtj_frm",   "tj_yybb_frm",     "tj_frm",        "tj_mx_frm",
        "tj_fl_frm",       "tj_jh_frm",     "tj_jhmx_frm",     "tj_jhfl_frm",   "jf_ck_frm",
        "jf_xs_frm",       "floor_set_frm", "logpass_frm",     "FBackup",       "Company_frm",
        "MainForm_frm_N7", "lsjj_frm",      "xs_xs_frm_price", "kcjine",        "xs_xsckdelete_frm",
        "kqx_frm",         "qxjl_frm",      "czrz_frm"};
    return keys;
}

// One fresh database per test, created exactly as the program creates it.
class NewDatabase : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test gets its own folder and file. The
    // file must be created before it is opened, because createNewDatabase throws for a file that
    // already holds tables.
    void SetUp() override {
        path_ = folder_.path(QStringLiteral("txl.mdb"));
        schema::createNewDatabase(path_);
        db_.openFile(path_);
    }

    // Reads each record's fields by name, in the order given by columns, so callers index a row by
    // position in that list. A query with no rows gives an empty list.
    QList<QVariantList> rows(const QString& sql, const QStringList& columns) {
        ResultSet rs = db_.open(sql);
        QList<QVariantList> out;
        for (rs.first(); !rs.eof(); rs.next()) {
            QVariantList row;
            for (const QString& c : columns)
                row << rs.value(c);
            out << row;
        }
        return out;
    }

    // Members are destroyed in reverse order, so db_ is closed before folder_ goes away.
    test::TempFolder folder_;
    QString path_;
    Database db_;
};

// Both sides are lowercased, so a difference in case alone never fails the set comparison.
TEST_F(NewDatabase, HoldsExactlyTheDeclaredTablesWithTheirColumnsInOrder) {
    QSet<QString> declared;
    for (const Table& t : schema::tables())
        declared.insert(t.name.toLower());
    // And the goods' stamp that a file keeps beside them (schema::ensureGoodsStamp).
    declared.insert(QStringLiteral("spbb"));
    QSet<QString> present;
    for (const QString& t : db_.tables())
        present.insert(t.toLower());
    EXPECT_EQ(present, declared);

    for (const Table& t : schema::tables()) {
        SCOPED_TRACE(t.name.toStdString());
        const QList<ColumnInfo> actual = db_.columns(t.name);
        // ASSERT ends this table's check on a count mismatch, so the index i below stays in range
        // of t.columns.
        ASSERT_EQ(actual.size(), t.columns.size());
        for (int i = 0; i < actual.size(); ++i) {
            const schema::Column& want = t.columns[i];
            SCOPED_TRACE(want.name.toStdString());
            EXPECT_EQ(actual[i].name, want.name);
            // Types are compared by their names so that a failure prints something readable. Size
            // is checked only for text columns.
            EXPECT_EQ(jetTypeName(actual[i].type), jetTypeName(want.type));
            if (want.type == JetType::Text) EXPECT_EQ(actual[i].size, want.size);
        }
    }
}

// The inserts here carry no column lists, so values land by position. Selecting CK1 gives the
// single row SP1, 2.5, CK1.
TEST_F(NewDatabase, StatementsWithoutColumnListsFillColumnsInDeclaredOrder) {
    // Stock rows are inserted as goods, quantity, warehouse; the stock alarm copies sums into
    // its work table the same way.
    db_.exec(QStringLiteral("insert into kc values('SP1',2.5,'CK1')"));
    db_.exec(QStringLiteral("insert into kc values('SP1',1.5,'CK2')"));
    const auto stock = rows(QStringLiteral("select * from kc where ckbianhao='CK1'"),
                            {"spbianhao", "kcshuliang", "ckbianhao"});
    ASSERT_EQ(stock.size(), 1);
    EXPECT_EQ(stock[0][0].toString(), "SP1");
    EXPECT_DOUBLE_EQ(stock[0][1].toDouble(), 2.5);
    EXPECT_EQ(stock[0][2].toString(), "CK1");

    // The aliases do not pick columns; sums go in by position. SP1 has 2.5 + 1.5 = 4.0, so there
    // is one row, 4.0 then SP1, which shows that warning declares the quantity before the goods
    // number.
    db_.exec(
        QStringLiteral("insert into warning select sum(kcshuliang) as 库存数量, "
                       "spbianhao as 商品编号 from kc group by spbianhao"));
    const auto alarm = rows(QStringLiteral("select * from warning"), {"库存数量", "商品编号"});
    ASSERT_EQ(alarm.size(), 1);
    EXPECT_DOUBLE_EQ(alarm[0][0].toDouble(), 4.0);
    EXPECT_EQ(alarm[0][1].toString(), "SP1");
}

// Runs both lists in sequence. The name check comes first and uses ASSERT, so a table missing from
// the schema stops the test before its statement runs.
TEST_F(NewDatabase, EveryTableDataClearingNamesCanBeEmptied) {
    // Clearing stops at the first table it cannot find, so each statement must run.
    QStringList all = fullClearingList();
    all << businessClearingList();
    for (const QString& table : all) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_NE(schema::findTable(table), nullptr);
        // log keeps every row whose qx is set, which is why the built-in account with qx 'a' is
        // still there after the clearing.
        const QString sql = table == "log" ? QStringLiteral("delete * from log where  [qx] is null")
                                           : QStringLiteral("delete * from ") + table;
        EXPECT_NO_THROW(db_.exec(sql));
    }
    // Blanks every remaining password, as the clearing does. The count check after it confirms
    // that exactly one qx 'a' account is left.
    EXPECT_NO_THROW(db_.exec(QStringLiteral("update log set [password]= \"\" ")));
    // The built-in account survives a full clearing.
    EXPECT_EQ(db_.scalar(QStringLiteral("select count(*) from log where qx='a'")).toInt(), 1);
}

// Rows with pid 0 are folders; every other row is an item whose pid must be one of those folder
// ids.
TEST_F(NewDatabase, PermissionTreeHasEveryCheckedKeyOnceUnderAFolder) {
    const auto all =
        rows(QStringLiteral("select * from pass order by id"), {"id", "pid", "name", "compass"});
    QHash<int, QString> folders;  // id -> name
    for (const auto& r : all)
        if (r[1].toInt() == 0) folders.insert(r[0].toInt(), r[2].toString());

    QHash<QString, int> keyCount;
    QSet<QString> itemNames;
    QHash<QString, int> parentOf;
    for (const auto& r : all) {
        // Counts folders too, so a key must be unique across the whole table, not just among
        // items.
        keyCount[r[3].toString()]++;
        if (r[1].toInt() == 0) continue;
        EXPECT_TRUE(folders.contains(r[1].toInt())) << r[3].toString().toStdString();
        // The upgrade looks some items up by caption, so captions must not repeat either.
        EXPECT_FALSE(itemNames.contains(r[2].toString())) << r[2].toString().toStdString();
        itemNames.insert(r[2].toString());
        parentOf.insert(r[3].toString(), r[1].toInt());
    }
    for (auto it = keyCount.cbegin(); it != keyCount.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "repeated key " << it.key().toStdString();
    for (const QString& key : checkedPermissionKeys())
        EXPECT_TRUE(parentOf.contains(key)) << "missing key " << key.toStdString();
    // Every checked key is present and the sizes are equal, so the tree has no item beyond the
    // checked keys.
    EXPECT_EQ(parentOf.size(), checkedPermissionKeys().size());
    // The delivered list and the table have the same number of rows, folders included.
    EXPECT_EQ(schema::deliveredPermissions().size(), all.size());

    // The upgrade files its items under the folders with ids 1 and 35; a current database
    // already has them there.
    ASSERT_TRUE(folders.contains(1));
    ASSERT_TRUE(folders.contains(35));
    EXPECT_EQ(parentOf.value("tj_yybb_frm"), 1);
    // Each of these must sit under folder 35. QHash::value returns 0 for a missing key, so an
    // absent key also fails here.
    for (const char* key : {"jf_xs_frm", "jf_ck_frm", "kcjine", "xs_xsckdelete_frm", "lsjj_frm"})
        EXPECT_EQ(parentOf.value(key), 35) << key;
}

// Compares by position after ordering by id, so ids must rise in the list's order.
TEST_F(NewDatabase, DeliveredRowsInDeliveredOrder) {
    // The tree shows rows in the order they come back; the delivered order is the list's.
    const auto all = rows(QStringLiteral("select * from pass order by id"), {"name", "compass"});
    const auto& nodes = schema::deliveredPermissions();
    ASSERT_EQ(all.size(), nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(all[i][0].toString(), nodes[i].name);
        EXPECT_EQ(all[i][1].toString(), nodes[i].compass);
    }
}

// Exactly one account is delivered, with the built-in id and rights 'a'.
TEST_F(NewDatabase, BuiltInAccountLogsInWithAnEmptyPassword) {
    const auto users = rows(QStringLiteral("select * from log"), {"id", "name", "password", "qx"});
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0][0].toInt(), schema::kBuiltInUserId);
    EXPECT_EQ(users[0][3].toString(), "a");

    // The login looks the account up by name, then by name and password as typed.
    const QString name = QString::fromUtf8(schema::kBuiltInUserName);
    // Builds the query the same way the login does, with the name pasted in and the password as
    // the empty text.
    EXPECT_FALSE(db_.open("select * from log where name='" + name + "' and password=''").isEmpty());

    // Users added later get numbers of their own after the built-in one.
    db_.exec(QStringLiteral("insert into log(name,password) values('cashier','1')"));
    // The new row must get an id above the built-in one, so the counter must start past it.
    EXPECT_GT(db_.lastInsertId(), schema::kBuiltInUserId);
}

// Exactly one store row is delivered, and its number and name are the constants that sys.ini also
// carries.
TEST_F(NewDatabase, StoreRowAndNoCompanyRow) {
    const auto stores = rows(QStringLiteral("select * from fd"), {"bianhao", "mingcheng"});
    ASSERT_EQ(stores.size(), 1);
    EXPECT_EQ(stores[0][0].toString(), QString::fromUtf8(schema::kDeliveredStoreNumber));
    EXPECT_EQ(stores[0][1].toString(), QString::fromUtf8(schema::kDeliveredStoreName));
    // The first start asks for the company name, so none comes with the database.
    EXPECT_TRUE(db_.open(QStringLiteral("select * from company")).isEmpty());
    // The members' account of the sales window is there, and is nobody's default.
    const auto accounts = rows(QStringLiteral("select * from gscc"), {"bianhao", "sfmr", "jine"});
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0][0].toString(), QString::fromUtf8(schema::kMemberAccount));
    EXPECT_EQ(accounts[0][1].toString(), QStringLiteral("否"));
    // The delivered balance must be exactly zero.
    EXPECT_EQ(accounts[0][2].toDouble(), 0.0);
}

TEST_F(NewDatabase, MemberLevelsLeaveNoGapForAnyBalance) {
    // A member's level is the first row in jfxx order with jfxx < points < jfsx, jfsx -1
    // meaning no upper bound.
    const auto levels =
        rows(QStringLiteral("select * from djjf order by jfxx"), {"hydj", "jfxx", "jfsx"});
    ASSERT_GE(levels.size(), 2);
    // Mirrors the level rule: the first row with lower < points and points < upper wins, and an
    // upper of -1 has no limit. A miss gives an empty string.
    auto levelOf = [&levels](double points) {
        for (const auto& l : levels) {
            const double lower = l[1].toDouble(), upper = l[2].toDouble();
            if (lower < points && (upper == -1 || points < upper)) return l[0].toString();
        }
        return QString();
    };
    // With a strict lower bound, 0 only matches when the first row's jfxx is below 0.
    EXPECT_EQ(levelOf(0), levels.first()[0].toString());  // a new member has a level
    // Covers whole and half values on both sides of 1000 and 5000, so a row ending at 1000 must be
    // met by one starting below 1000; touching bounds such as 0–1000 and 1000–5000 would leave
    // 1000 itself without a level.
    for (const double points :
         {0.5, 1.0, 99.0, 999.0, 999.5, 1000.0, 1000.5, 4999.0, 5000.0, 5000.5, 20000.0})
        EXPECT_FALSE(levelOf(points).isEmpty()) << points;
    // A huge balance must fall in the last row, which therefore must be the open-ended one with
    // jfsx -1.
    EXPECT_EQ(levelOf(1e9), levels.last()[0].toString());
    EXPECT_EQ(levels.last()[2].toDouble(), -1.0);
}

TEST_F(NewDatabase, LookupColumnsAreIndexed) {
    sqlite3* handle = db_.handle();
    QSet<QString> indexed;  // "table.column"
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "select m.name, i.name from sqlite_master m, "
                                 "pragma_index_list(m.name) l, pragma_index_info(l.name) i "
                                 "where m.type='table'",
                                 -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        indexed.insert(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower() +
            u'.' +
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower());
    }
    sqlite3_finalize(st);
    // A column counts as indexed even when it is not the first column of its index.
    for (const char* column : {"yewuc.liushuihao", "yewuzhu.liushuihao", "kc.spbianhao",
                               "kc.ckbianhao", "sp.bianhao", "khinfo.bianhao", "jhc.spbianhao"})
        EXPECT_TRUE(indexed.contains(QString::fromUtf8(column))) << column;
}

// A lookup in capitals still returns the table under its declared lowercase name, and an unknown
// name returns nullptr.
TEST(SchemaCode, FindTableIgnoresCaseAndKnowsKeyTables) {
    ASSERT_NE(schema::findTable("YEWUZHU"), nullptr);
    EXPECT_EQ(schema::findTable("yewuzhu")->name, "yewuzhu");
    EXPECT_EQ(schema::findTable("nosuchtable"), nullptr);

    const QStringList kcOrder{"spbianhao", "kcshuliang", "ckbianhao"};
    QStringList actual;
    for (const auto& c : schema::findTable("kc")->columns)
        actual << c.name;
    EXPECT_EQ(actual, kcOrder);

    // Both the primary-key counters and the plain counters come out as Jet declares them.
    EXPECT_EQ(schema::createTableSql(*schema::findTable("kcpd")),
              "create table kcpd(id counter(1,1) primary key, ckbianhao varchar(50), "
              "spbianhao varchar(50), ywy varchar(50), sl1 Float, sl2 Float, slcha Float, "
              "jine Money, rq datetime)");
    // tceshi's counter has no primary key, so only its start is fixed here.
    EXPECT_TRUE(schema::createTableSql(*schema::findTable("tceshi"))
                    .startsWith("create table tceshi(id counter(1,1), t varchar(50)"));
}

// Table and column names are compared lowercased, so names differing only in case count as
// repeats. A declared primary key must name one of the table's own columns.
TEST(SchemaCode, TablesAndColumnsAreNamedOnce) {
    QSet<QString> tables;
    for (const Table& t : schema::tables()) {
        EXPECT_FALSE(tables.contains(t.name.toLower())) << t.name.toStdString();
        tables.insert(t.name.toLower());
        QSet<QString> columns;
        for (const auto& c : t.columns) {
            EXPECT_FALSE(columns.contains(c.name.toLower()))
                << t.name.toStdString() << "." << c.name.toStdString();
            columns.insert(c.name.toLower());
        }
        if (!t.primaryKey.isEmpty()) EXPECT_NE(t.findColumn(t.primaryKey), nullptr);
    }
}

// The inner scope closes the first connection before the second create is tried.
TEST(SchemaCode, NewDatabaseRefusesAFileThatHoldsTables) {
    test::TempFolder folder;
    const QString path = folder.path("txl.mdb");
    schema::createNewDatabase(path);
    {
        Database db;
        db.openFile(path);
        db.exec("insert into ck(bianhao,mingcheng) values('CK1','主仓库')");
    }
    // The refusal must leave the file untouched: the added warehouse is still there, and log still
    // holds only the built-in account.
    EXPECT_THROW(schema::createNewDatabase(path), DbError);
    Database db;
    db.openFile(path);
    EXPECT_EQ(db.scalar("select count(*) from ck").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from log").toInt(), 1);
}

// A minimal INI reader: sections, key=value, ';' and '#' comments, keys case-insensitive.
using Ini = QHash<QString, QHash<QString, QString>>;
// A file that cannot be opened gives an empty result.
Ini readIni(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Ini ini;
    QString section;
    for (QByteArray rawLine : f.readAll().split('\n')) {
        // Drops a UTF-8 byte order mark from the start of a line.
        if (rawLine.startsWith("\xEF\xBB\xBF")) rawLine.remove(0, 3);
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Section names are trimmed and lowercased. The bare ini[section] creates the entry,
            // so an empty section still appears.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            ini[section];
            continue;
        }
        // Splits at the first '=', so a value may itself contain '='. A line without one is
        // skipped. Keys before any header go under the empty section, and a repeated key keeps its
        // last value.
        const int eq = line.indexOf(u'=');
        if (eq < 0) continue;
        ini[section].insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return ini;
}

// An empty result means the file is missing or has no usable lines; the ASSERT stops here with the
// path printed.
TEST(DeliveredProgramFolder, SettingsFileHoldsEveryDocumentedKey) {
    const QString data = QDir(resourcesDir()).filePath("data");
    const Ini ini = readIni(data + "/sys.ini");
    ASSERT_FALSE(ini.isEmpty()) << (data + "/sys.ini").toStdString();

    struct Expected {
        const char* section;
        const char* key;
        const char* value;
    };
    const Expected expected[] = {
        {"db", "bianhao", schema::kDeliveredStoreNumber},
        {"db", "mingcheng", schema::kDeliveredStoreName},
        {"xs", "xs", "零售"},
        {"xs", "name", "销售方式"},
        {"xs", "khth", "lsjia"},
        {"xtbl", "khjf", "sp"},
        {"xtbl", "dh", "100"},
        {"xs_ts_pas", "ts", "1"},
        {"jinhuo_ts_pas", "ts", "1"},
        {"printshow", "xs_xs_pas", "0"},
        {"printshow", "jinhuo_xs_pas", "0"},
        {"printshow", "khth_xs_pas", "0"},
        {"printshow", "gsth_xs_pas", "0"},
        {"printshow", "kh_yuding_pas", "0"},
        {"printshow", "gs_yuding_pas", "0"},
        {"printshow", "diaoboz_pas", "0"},
        {"print_option_frm", "myindex", "0"},
        {"print_option_frm", "myxs", "0"},
        {"floor", "guige", "10000"},
        {"kcczxz", "xz", "0"},
        {"othertreeview", "tree2", "1"},
        {"tj_frm", "pageindex", "0"},
        {"tj_frm", "tj_jh_frm", "0"},
        // Captions that an upgraded database would have been given.
        {"sp", "pfjia", "批发价1"},
        {"sp", "pfjia4", "批发价4"},
        {"sjk", "zhengjianlx", "批发客户类型"},
        // Captions that windows fall back to when the key is missing.
        {"sp", "mingcheng", "商品名称"},
        {"sp", "guige", "商品规格"},
        {"sp", "xinghao", "商品型号"},
        {"sp", "yanse", "商品颜色"},
        {"sp", "tiaoxingma", "条形码"},
        {"ck", "mingcheng", "仓库名称"},
        {"sjk", "zbianhao", "会员卡号"},
        {"sjk", "mingcheng", "姓名"},
        {"gscc", "leixing", "账号类型"},
        {"gscc", "kahao", "卡号"},
        {"ywy", "mingcheng", "业务员"},
        {"kc", "kcshuliang", "库存数量"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.section) + "/" + e.key);
        // readIni lowercases keys and sections, so every entry in expected must be written in
        // lower case to be found.
        ASSERT_TRUE(ini.value(e.section).contains(e.key));
        EXPECT_EQ(ini.value(e.section).value(e.key), QString::fromUtf8(e.value));
    }

    // The skin named there is delivered.
    const QString skin = ini.value("skindata").value("skin");
    ASSERT_FALSE(skin.isEmpty());
    // Only checks that a file of that name exists in the skindata folder.
    EXPECT_TRUE(QFileInfo::exists(data + "/skindata/" + skin)) << skin.toStdString();

    // QFileInfo reports size 0 for a missing file, so this checks both that each picture exists
    // and that it is not empty.
    for (const char* picture : {"image/top.jpg", "image/top.bmp", "image/log.jpg"})
        EXPECT_TRUE(QFileInfo(data + "/" + picture).size() > 0) << picture;
}

TEST(DeliveredProgramFolder, EveryColumnOfTheTitledTablesHasACaption) {
    const Ini ini = readIni(QDir(resourcesDir()).filePath("data/sys.ini"));
    // Each pair maps an ini section to the table whose columns it titles, as in sjk, which titles
    // khinfo.
    const std::pair<const char*, const char*> sections[] = {
        {"sp", "sp"},      {"ck", "ck"},        {"ghshang", "gy"}, {"gscc", "gscc"},
        {"sjk", "khinfo"}, {"ywy", "yewuyuan"}, {"kc", "kc"}};
    for (const auto& [section, table] : sections) {
        SCOPED_TRACE(section);
        const auto captions = ini.value(section);
        QSet<QString> seen;
        for (const auto& c : schema::findTable(table)->columns) {
            // Columns are looked up by lowercased name, matching how readIni stores keys. A
            // missing key gives an empty caption and fails.
            const QString caption = captions.value(c.name.toLower());
            EXPECT_FALSE(caption.isEmpty()) << c.name.toStdString();
            // The goods import maps captions back to columns, so none may repeat.
            EXPECT_FALSE(seen.contains(caption)) << caption.toStdString();
            seen.insert(caption);
        }
    }
}

}  // namespace
}  // namespace jxc::db
