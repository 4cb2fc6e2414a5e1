// Data clearing over a database in which every table holds rows: what each clearing empties,
// what it keeps, and that a failure clears nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSet>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/util/password.h"
#include "documents/documentdata.h"
#include "shell/clearing.h"
#include "shell/tests/fixture.h"

namespace {

using namespace jxc;
using documents::DocumentHeader;
using documents::DocumentKind;
using documents::DocumentLine;

// Builds a line in warehouse CK1 whose amount is price times quantity. For example, 20 at 8 gives
// 160, which is the due of the purchase header in SetUp.
DocumentLine line(const QString& goods, double quantity, double price) {
    DocumentLine l;
    l.goods = goods;
    l.warehouse = "CK1";
    l.price = price;
    l.quantity = quantity;
    l.amount = price * quantity;
    l.salesWay = QStringLiteral("零售");
    return l;
}

// Each call draws a fresh number from nextNumber with the kind's prefix, so it uses up one number.
// Owed is due minus paid: 160-100=60 for the purchase in SetUp and 50-20=30 for the sale. The
// warehouse CK1, staff YWY1 and account ZH1 are rows that SetUp inserts first.
DocumentHeader header(Tdm& dm, DocumentKind kind, const QString& partner, double due, double paid) {
    DocumentHeader h;
    h.number = dm.nextNumber(QString::fromLatin1(documents::kindInfo(kind).prefix));
    h.store = "FD1";
    h.date = QDate(2026, 3, 5);
    h.partner = partner;
    h.warehouse = "CK1";
    h.staff = "YWY1";
    h.account = "ZH1";
    h.discountText = "1";
    h.salesWay = QStringLiteral("零售");
    h.due = due;
    h.paid = paid;
    h.owed = due - paid;
    return h;
}

// One row in every table that is still empty, with a value of its type in each column.
void fillEmptyTables(db::Database& db) {
    // Tables that already hold rows are skipped, so only the tables still empty after the shop
    // data get one filler row each.
    for (const db::schema::Table& table : db::schema::tables()) {
        if (db.scalar("select count(*) from " + table.name).toInt() > 0) continue;
        QStringList names, marks;
        QVariantList values;
        for (const db::schema::Column& c : table.columns) {
            QVariant v;
            switch (c.type) {
                // This continue belongs to the column loop, not the switch. Auto-number columns
                // are therefore left out of names and values, and the engine numbers them itself.
                case db::JetType::AutoNumber:
                    continue;
                case db::JetType::Text:
                case db::JetType::Memo:
                    v = QStringLiteral("T");
                    break;
                case db::JetType::Currency:
                case db::JetType::Double:
                case db::JetType::Long:
                    v = 5;
                    break;
                case db::JetType::DateTime:
                    v = QDate(2026, 3, 5);
                    break;
                case db::JetType::YesNo:
                    v = true;
                    break;
                // Any column type not named above gets a byte array.
                default:
                    v = QByteArray("x");
                    break;
            }
            // Brackets keep each column name read as a name by the SQL. The names, marks and
            // values lists grow together, so their order matches.
            names << "[" + c.name + "]";
            marks << "?";
            values << v;
        }
        // One placeholder per column; the values are bound in the order of the bracketed names.
        db.exec(QStringLiteral("insert into %1(%2) values(%3)")
                    .arg(table.name, names.join(','), marks.join(',')),
                values);
    }
}

// A small shop with a purchase, a credit sale, sized stock, a bundle, users and their
// permission rows; then one row in every other table.
class Clearing : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the hash cost to its minimum before any hashPassword call below, so the hashes are
        // cheap to make.
        setPasswordHashCost(PasswordHashCost::Minimum);
        db::Database& d = db();
        d.exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','0',1000,'是')");
        d.exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
        d.exec("insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')");
        d.exec(
            "insert into gy(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje) "
            "values('GHS1','五金厂',0,0,0)");
        d.exec(
            "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
            "values('KH1','李四',0,0,0,0)");
        d.exec(
            "insert into sp(bianhao,mingcheng,jinjia,lsjia,jifen,sfjkc,yanse,xinghao) "
            "values('SP1','螺丝',8,10,2,'是','红','M6')");
        d.exec(
            "insert into sp(bianhao,mingcheng,lsjia,sfjkc,sfkb) values('TZ1','套装',30,'是','是')");
        d.exec(
            "insert into dbsp(sp,spbianhao,spshuliang,kbchangku,chushi) "
            "values('TZ1','SP1',2,'CK1',3)");
        // The floor row with an empty warehouse is the size definition, and the CK1 row holds 4
        // sized pieces. The tests below expect the first to survive every clearing, while the
        // second follows the stock.
        d.exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',1,'',0)");
        d.exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',1,'CK1',4)");
        d.exec("insert into spys(yanse) values('红')");
        d.exec("insert into spxh(xinghao) values('M6')");
        // A user made in the user window carries an empty qx, an older one none at all.
        d.exec("insert into log(name,password,qx) values('收银员'," +
               db::quoted(hashPassword("123")) + ",'')");
        d.exec("insert into log(name,password) values('老用户','abc')");
        // A disabled permission row for the cashier on xs_xs_frm. The keep-basic clearing must
        // leave logpass as it is, or every user would get every window.
        d.exec(QStringLiteral("insert into logpass(logid,passid,enable) values(%1,%2,0)")
                   .arg(d.scalar("select id from log where name='收银员'").toInt())
                   .arg(home.dm.permissionIdOf("xs_xs_frm")));
        // Every user whose qx is 'a' gets the hashed password "admin".
        d.exec("update log set password=" + db::quoted(hashPassword("admin")) + " where qx='a'");

        // Posting the purchase and the partly paid sale leaves the nonzero supplier and customer
        // balances that the keep-basic test checks are kept.
        const QList<DocumentLine> bought{line("SP1", 20, 8)};
        documents::postPurchase(home.dm, header(home.dm, DocumentKind::Purchase, "GHS1", 160, 100),
                                bought, {});
        const QList<DocumentLine> sold{line("SP1", 5, 10)};
        documents::postSale(home.dm, header(home.dm, DocumentKind::Sale, "KH1", 50, 20), sold, {});
        // Other income, one of the tables the business list clears last (gsqtsr).
        d.exec("insert into gsqtsr(srxm,jine,gscc,rq) values('房租',300,'ZH1',#2026-03-06#)");
        fillEmptyTables(d);

        // Row counts of every table in the database, keyed by lower-case name, so the lookups
        // below do not depend on case.
        for (const QString& table : d.tables())
            before.insert(table.toLower(), count(table));
        // Every schema table must hold rows before a clearing; otherwise a table that was never
        // emptied would pass as cleared.
        for (const db::schema::Table& table : db::schema::tables())
            ASSERT_GT(before.value(table.name.toLower()), 0) << table.name.toStdString();
    }

    db::Database& db() { return home.dm.db(); }
    int count(const QString& table) { return home.count("select count(*) from " + table); }
    double number(const QString& sql) { return db().scalar(sql).toDouble(); }

    // Tables of the list are empty (bar the exceptions given), and the parked sales, which go
    // with every clearing; every other table kept its rows, the journal's aside.
    void expectOnlyListed(const QStringList& list, const QSet<QString>& exceptions = {}) {
        // The parked sales table is expected empty whatever list is passed.
        QSet<QString> listed{QStringLiteral("gdxs")};
        for (const QString& t : list)
            listed.insert(t.toLower());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Excepted tables are checked by the test itself, not here.
            if (exceptions.contains(it.key())) continue;
            // The journal starts again with the clearing's own entry.
            if (it.key() == QLatin1String("czrz")) {
                EXPECT_EQ(count(it.key()), 1);
                continue;
            }
            // A listed table must be empty, and any other must still have exactly its count from
            // SetUp.
            EXPECT_EQ(count(it.key()), listed.contains(it.key()) ? 0 : it.value())
                << it.key().toStdString();
        }
    }

    // Every row of every table as "table: v1|v2|...", sorted so the comparison does not depend on
    // row order. The failure tests compare two dumps to prove nothing changed.
    QStringList dump() {
        QStringList rows;
        for (const QString& table : db().tables()) {
            db::ResultSet rs = db().open("select * from " + table);
            for (rs.first(); !rs.eof(); rs.next()) {
                QStringList values;
                for (int c = 0; c < rs.columnCount(); ++c)
                    values << rs.value(c).toString();
                rows << table + ": " + values.join('|');
            }
        }
        rows.sort();
        return rows;
    }

    test::ProgramFolder home;
    QHash<QString, int> before;
};

TEST_F(Clearing, EverythingLeavesTheBuiltInAccountAndTheMembersAccount) {
    // A sale number taken before the clearing, to show afterwards that numbering goes on from it.
    const QString lastNumber = home.dm.nextNumber("XS");
    clearAllData(db());
    // log and gscc keep one row each and are checked below; tceshi is left out of the comparison.
    expectOnlyListed(fullClearingTables(), {"log", "gscc", "tceshi"});

    db::ResultSet users = db().open("select * from log");
    ASSERT_EQ(users.recordCount(), 1);
    users.first();
    EXPECT_EQ(users.asInt("id"), db::schema::kBuiltInUserId);
    // The built-in user is left with an empty password, which passwordMatches accepts for an empty
    // entry.
    EXPECT_EQ(users.asString("password"), "");
    EXPECT_TRUE(passwordMatches(users.asString("password"), ""));

    db::ResultSet accounts = db().open("select * from gscc");
    ASSERT_EQ(accounts.recordCount(), 1);
    accounts.first();
    EXPECT_EQ(accounts.asString("bianhao"), QString::fromUtf8(db::schema::kMemberAccount));
    EXPECT_EQ(accounts.value("jine").toDouble(), 0);

    // Numbers go on from where they were.
    EXPECT_GT(home.dm.nextNumber("XS").mid(2).toInt(), lastNumber.mid(2).toInt());
}

TEST_F(Clearing, KeepingBasicDataKeepsMasterDataPermissionsAndZeroesTheStock) {
    const double customerOwes = number("select qiankuanje from khinfo where bianhao='KH1'");
    const double supplierOwed = number("select yucunje from gy where bianhao='GHS1'");
    ASSERT_GT(customerOwes, 0);
    ASSERT_GT(supplierOwed, 0);
    // Default options: no balance is zeroed and the stock is not removed. floor, dbsp and kc keep
    // their rows and are checked below.
    clearBusinessData(db(), {});
    expectOnlyListed(businessClearingTables(), {"floor", "dbsp", "kc"});

    EXPECT_FALSE(businessClearingTables().contains("logpass"));
    EXPECT_EQ(count("logpass"), before["logpass"]) << "every user would get every window";
    EXPECT_EQ(count("kc"), before["kc"]);
    EXPECT_EQ(number("select sum(kcshuliang) from kc"), 0);
    // The size definition stays; the sized stock and the assembled bundles follow the stock.
    EXPECT_EQ(count("floor where ckbianhao=''"), 1);
    EXPECT_EQ(number("select sum(sl) from floor where ckbianhao<>''"), 0);
    EXPECT_EQ(number("select chushi from dbsp where sp='TZ1'"), 0);
    EXPECT_EQ(number("select qiankuanje from khinfo where bianhao='KH1'"), customerOwes);
    EXPECT_EQ(number("select yucunje from gy where bianhao='GHS1'"), supplierOwed);
    // The goods keep their colour and model texts while the pick lists are emptied.
    EXPECT_EQ(db().scalar("select yanse from sp where bianhao='SP1'").toString(), "红");
    EXPECT_EQ(count("spys"), 0);
    // Every user keeps the password they have.
    EXPECT_EQ(count("log"), before["log"]);
    EXPECT_TRUE(passwordMatches(
        db().scalar("select password from log where name='收银员'").toString(), "123"));
}

TEST_F(Clearing, EachOptionZeroesItsOwnBalanceOnly) {
    db().exec("update gy set qiankuanje=1, yucunje=2, jiesuanje=3");
    db().exec("update khinfo set qiankuanje=4, yucunje=5, jiesuanje=6");
    struct Case {
        // A pointer to a member flag, so each case can switch on exactly one option.
        bool KeepBasicOptions::*option;
        const char* zeroed;
    };
    const Case cases[] = {
        {&KeepBasicOptions::supplierReceivable, "gy.qiankuanje"},
        {&KeepBasicOptions::supplierPayable, "gy.yucunje"},
        {&KeepBasicOptions::supplierSettled, "gy.jiesuanje"},
        {&KeepBasicOptions::customerReceivable, "khinfo.qiankuanje"},
        {&KeepBasicOptions::customerPayable, "khinfo.yucunje"},
        {&KeepBasicOptions::customerSettled, "khinfo.jiesuanje"},
    };
    const QHash<QString, double> start{{"gy.qiankuanje", 1},  {"gy.yucunje", 2},
                                       {"gy.jiesuanje", 3},   {"khinfo.qiankuanje", 4},
                                       {"khinfo.yucunje", 5}, {"khinfo.jiesuanje", 6}};
    // The balances are reset on every pass because the previous pass zeroed one of them. Each pass
    // also starts from default options.
    for (const Case& c : cases) {
        db().exec("update gy set qiankuanje=1, yucunje=2, jiesuanje=3");
        db().exec("update khinfo set qiankuanje=4, yucunje=5, jiesuanje=6");
        KeepBasicOptions options;
        options.*c.option = true;
        clearBusinessData(db(), options);
        for (auto it = start.cbegin(); it != start.cend(); ++it) {
            // "gy.qiankuanje" splits into the table gy and the column qiankuanje.
            const QString table = it.key().section('.', 0, 0);
            const QString column = it.key().section('.', 1);
            // For the supplierPayable case, gy.yucunje must sum to 0 while the other five keep 1,
            // 3, 4, 5 and 6.
            const double expected = it.key() == c.zeroed ? 0 : it.value();
            EXPECT_EQ(number(QStringLiteral("select sum(%1) from %2").arg(column, table)), expected)
                << c.zeroed << " / " << it.key().toStdString();
        }
    }
}

TEST_F(Clearing, RemovingTheStockRemovesTheSizedStockOfTheWarehouses) {
    KeepBasicOptions options;
    options.removeStock = true;
    clearBusinessData(db(), options);
    EXPECT_EQ(count("kc"), 0);
    // Only the size definition row with the empty warehouse survives; the CK1 sized stock goes
    // with kc.
    EXPECT_EQ(count("floor"), 1);
    EXPECT_EQ(count("floor where ckbianhao=''"), 1);
}

TEST_F(Clearing, TheAreaClearsTheShortListAndEveryAccountBalance) {
    // This clearing empties the short list and zeroes every account's balance, but keeps the
    // account rows. abs catches negative balances too.
    clearBusinessDataAndAccounts(db());
    expectOnlyListed(shortBusinessClearingTables(), {"gscc"});
    for (const char* kept : {"gsqtsr", "gsqtzc", "jfmx", "logpass", "kc"})
        EXPECT_EQ(count(kept), before[kept]) << kept;
    EXPECT_EQ(count("gscc"), before["gscc"]);
    EXPECT_EQ(number("select sum(abs(jine)) from gscc"), 0);
}

TEST_F(Clearing, EveryListedTableExistsAndTheShortListEndsAtTheStocktaking) {
    const QStringList business = businessClearingTables();
    const QStringList shortList = shortBusinessClearingTables();
    // The short list is the business list up to and including kcpd. The business list then adds
    // exactly gsqtsr, gsqtzc and jfmx.
    EXPECT_EQ(shortList, business.mid(0, business.indexOf("kcpd") + 1));
    EXPECT_EQ(business.mid(business.indexOf("kcpd") + 1),
              (QStringList{"gsqtsr", "gsqtzc", "jfmx"}));
    EXPECT_FALSE(fullClearingTables().contains("pass"));
    EXPECT_FALSE(fullClearingTables().contains("tceshi"));
    // Every table named by any of the three lists must exist in the schema.
    for (const QStringList* list : {&fullClearingTables(), &business, &shortList})
        for (const QString& table : *list)
            EXPECT_NE(db::schema::findTable(table), nullptr) << table.toStdString();
}

// A clearing that fails at its last table, or because another program holds the database,
// leaves every row where it was.
struct FailureCase {
    const char* name;
    std::function<void(db::Database&)> clear;
    // The table dropped so that the clearing fails there; the error message must name it.
    const char* lastTable;
};

class ClearingFailure : public Clearing, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ClearingFailure, AMissingTableClearsNothing) {
    const FailureCase& c = GetParam();
    // With the table gone, the earlier tables of the list could be emptied before the failure. The
    // dump taken next shows that none was.
    db().exec(QStringLiteral("drop table %1").arg(c.lastTable));
    const QStringList rows = dump();
    try {
        c.clear(db());
        ADD_FAILURE() << "the clearing did not fail";
    } catch (const db::DbError& e) {
        EXPECT_THAT(e.message().toStdString(), ::testing::HasSubstr(c.lastTable));
    }
    // A depth of zero means the failed clearing ended its transaction rather than leaving it open.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(dump(), rows);
}

TEST_P(ClearingFailure, AnotherProgramsLockClearsNothing) {
    const FailureCase& c = GetParam();
    db::Database other;
    // A second connection on the same file holds a transaction open. A busy timeout of 0 makes the
    // clearing fail with a busy error at once instead of waiting.
    other.openFile(home.dm.databasePath());
    other.begin();
    db().setBusyTimeout(0);
    const QStringList rows = dump();
    try {
        c.clear(db());
        ADD_FAILURE() << "the clearing did not fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isBusy()) << e.message().toStdString();
    }
    // The other connection's transaction is ended before the rows are compared.
    other.rollback();
    EXPECT_EQ(dump(), rows);
}

// Each case is named by its name field. All and KeepBasic are made to fail at jfmx, which ends the
// business list; Area fails at kcpd, which ends the short list.
INSTANTIATE_TEST_SUITE_P(
    Clearings, ClearingFailure,
    ::testing::Values(FailureCase{"All", [](db::Database& d) { clearAllData(d); }, "jfmx"},
                      FailureCase{"KeepBasic",
                                  [](db::Database& d) {
                                      // removeStock and customerReceivable are on, so those extra
                                      // steps also run before the failing table.
                                      KeepBasicOptions o;
                                      o.removeStock = true;
                                      o.customerReceivable = true;
                                      clearBusinessData(d, o);
                                  },
                                  "jfmx"},
                      FailureCase{"Area", [](db::Database& d) { clearBusinessDataAndAccounts(d); },
                                  "kcpd"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
