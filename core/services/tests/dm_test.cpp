// The data module's start-up and shared services on a fresh program folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"

using namespace jxc;
using jxc::test::TempFolder;

namespace {

// A program folder with the delivered settings and a fresh database.
class DataModule : public ::testing::Test {
protected:
    // Each test gets the delivered settings, an empty database and a module that has already
    // started successfully.
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        const StartupResult r = m.start(dir.path());
        ASSERT_EQ(r.status, StartupResult::Status::Ok) << r.message.toStdString();
    }

    // Reads back the stored average cost of one goods item so cases can compare it after
    // updateAvgPrice.
    double avgPrice(const QString& goods) {
        return m.db()
            .scalar("select avgPrice from sp where bianhao=" + db::quoted(goods))
            .toDouble();
    }

    TempFolder dir;
    Tdm m;
};

// The database exists but the template was never copied, so the missing settings file alone stops
// the start.
TEST(DataModuleStart, MissingSettingsFileStopsTheProgram) {
    TempFolder dir;
    db::schema::createNewDatabase(databasePath(dir.path()));
    Tdm m;
    const StartupResult r = m.start(dir.path());
    EXPECT_EQ(r.status, StartupResult::Status::SettingsMissing);
    EXPECT_EQ(r.message, "缺少本系统的Ini文件，项目不能启动");
}

// With no database file the start fails. A file that exists but is 4096 bytes of 'x' counts as
// damaged instead, and the driver's own message is passed on.
TEST(DataModuleStart, DatabaseThatCannotOpenIsReported) {
    TempFolder dir;
    ASSERT_TRUE(copyTemplate(dir.path()));
    Tdm m;
    StartupResult r = m.start(dir.path());
    EXPECT_EQ(r.status, StartupResult::Status::DatabaseFailed);
    EXPECT_FALSE(r.message.isEmpty());
    dir.write("txl.mdb", QByteArray(4096, 'x'));
    r = m.start(dir.path());
    EXPECT_EQ(r.status, StartupResult::Status::DatabaseDamaged);
    EXPECT_TRUE(r.message.contains("not a database")) << r.message.toStdString();
}

// A skin is used only when its file exists under data/skindata. A name with no file and an empty
// name both give an empty path.
TEST_F(DataModule, SkinIsChosenOnlyWhenItsFileExists) {
    m.settings().writeString("skindata", "skin", "nosuch.qss");
    EXPECT_EQ(m.skinFile(), "");
    m.settings().writeString("skindata", "skin", "");
    EXPECT_EQ(m.skinFile(), "");
    dir.write("data/skindata/mine.qss", "QWidget {}");
    m.settings().writeString("skindata", "skin", "mine.qss");
    EXPECT_EQ(m.skinFile(), dir.path("data/skindata/mine.qss"));
}

// The company name is read when the database is opened, so openDatabase runs after each change.
// Without a company row the caption is the given title alone; with one, the unit name is appended.
TEST_F(DataModule, CaptionFollowsTheCompanyName) {
    m.db().exec("delete from company");
    m.openDatabase();
    EXPECT_EQ(m.caption("进销存"), "进销存");
    m.db().exec("insert into company (userunitname) values ('好运商行')");
    m.openDatabase();
    EXPECT_EQ(m.caption("进销存"), "进销存好运商行");
}

// One counter serves every prefix. If a is XS followed by 5, then b is JH followed by 6. mid(2)
// strips the two-letter prefix before the numbers are compared.
TEST_F(DataModule, NumbersComeFromOneCounterAcrossPrefixes) {
    const QString a = m.nextNumber("XS");
    const QString b = m.nextNumber("JH");
    ASSERT_TRUE(a.startsWith("XS"));
    ASSERT_TRUE(b.startsWith("JH"));
    EXPECT_EQ(b.mid(2).toInt(), a.mid(2).toInt() + 1);
}

// Each case starts from an avgPrice of 8 and a given total stock, then books one incoming line of
// qty at cost.
TEST_F(DataModule, AverageCostCases) {
    auto& d = m.db();
    d.exec("insert into sp (bianhao, avgPrice) values ('SP1', 8)");
    struct Case {
        const char* why;
        double stock;  // stock over all warehouses before the line
        double qty, cost;
        double expected;
    };
    // Worked cases. With 10 in stock and 30 coming in at 12, the result is (80+360)/40 = 11. With
    // 3 in stock and 1 coming in at 1, it is 25/4 = 6.25. When stock is -4 and 10 arrive, the
    // incoming cost 6 is used. When stock is -10 and 10 arrive, the sum is exactly 0 and the
    // result is 0.
    const Case cases[] = {
        {"first purchase with no stock takes the incoming cost", 0, 10, 5, 5},
        {"receiving into negative stock takes the incoming cost", -4, 10, 6, 6},
        {"bringing negative stock exactly to zero sets 0", -10, 10, 6, 0},
        {"stock on hand averages by quantity", 10, 30, 12, (8 * 10 + 12 * 30) / 40.0},
        {"averages keep four decimals", 3, 1, 1, 6.25},
    };
    for (const Case& c : cases) {
        d.exec("delete from kc");
        d.exec("update sp set avgPrice=8");
        if (c.stock != 0) {
            // The stock is split evenly over CK1 and CK2, for example -4 as -2 and -2. The average
            // only comes out right if it uses the total over all warehouses.
            d.exec(QString("insert into kc values('SP1', %1, 'CK1')").arg(c.stock / 2));
            d.exec(QString("insert into kc values('SP1', %1, 'CK2')").arg(c.stock / 2));
        }
        m.updateAvgPrice("SP1", c.qty, c.cost);
        // The expected value is rounded the same way as the stored one, so a long decimal cannot
        // fail the comparison.
        EXPECT_DOUBLE_EQ(avgPrice("SP1"), db::roundMoney(c.expected)) << c.why;
    }
}

TEST_F(DataModule, KeywordFilter) {
    auto& d = m.db();
    d.exec("insert into ck (bianhao, mingcheng, pinyin) values ('CK1', '一号仓库', 'yhck')");
    d.exec("insert into ck (bianhao, mingcheng, pinyin) values ('CK2', '二号仓库', 'ehck')");
    db::ResultSet rs = d.open("select * from ck");
    // The keyword is trimmed of its spaces but keeps its case, and it still finds the row whose
    // pinyin is lowercase.
    applyKeywordFilter(rs, "  YHCK ");
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.asString("bianhao"), "CK1");
    EXPECT_TRUE(rs.filter().startsWith("  [bianhao] like %YHCK%\n or [zbianhao] like %YHCK%"))
        << rs.filter().toStdString();
    // A keyword that matches no row drops the filter and shows every row again, instead of an
    // empty list.
    applyKeywordFilter(rs, "nothing like this");
    EXPECT_FALSE(rs.isFiltered());
    EXPECT_EQ(rs.recordCount(), 2);
    // Both warehouse names contain this text, so both rows stay.
    applyKeywordFilter(rs, "仓库");
    EXPECT_EQ(rs.recordCount(), 2);
    applyKeywordFilter(rs, "");
    EXPECT_FALSE(rs.isFiltered());
}

TEST_F(DataModule, DropDownLists) {
    auto& d = m.db();
    d.exec("insert into ck (bianhao, mingcheng) values ('CK1', '一号仓库')");
    d.exec("delete from gscc");
    d.exec("insert into gscc (bianhao, leixing, kahao) values ('KH9', '现金', '')");
    d.exec("insert into gscc (bianhao, leixing, kahao) values ('KH10', '工商银行', '6222')");
    // Each list begins with a 全部 entry whose value is all. An account's card number is appended to
    // its type only when the number is not empty.
    EXPECT_EQ(m.fillWarehouseList(), (QList<ListEntry>{{"全部", "all"}, {"一号仓库", "CK1"}}));
    EXPECT_EQ(m.fillAccountList(),
              (QList<ListEntry>{{"全部", "all"}, {"现金", "KH9"}, {"工商银行6222", "KH10"}}));
    d.exec("insert into sp (bianhao, danwei) values ('SP1', '个')");
    d.exec("insert into sp (bianhao, danwei) values ('SP2', '个')");
    d.exec("insert into sp (bianhao, danwei) values ('SP3', '箱')");
    // Three goods share two distinct danwei values, so the list holds two entries.
    EXPECT_EQ(m.fillDistinctList("danwei", "sp").size(), 2);
}

// Having no logpass row means access is granted. A row with enable false denies access, and
// setting enable true grants it again.
TEST_F(DataModule, PermissionsWithoutARowAreGranted) {
    auto& d = m.db();
    const int pid = m.permissionIdOf("xs_xs_frm");
    ASSERT_GT(pid, 0);
    // A window name that is not known has no permission id and gets -1.
    EXPECT_EQ(m.permissionIdOf("no_such_window"), -1);
    EXPECT_TRUE(m.hasPermission(7, pid));
    d.exec(QString("insert into logpass (logid, passid, enable) values (7, %1, false)").arg(pid));
    EXPECT_FALSE(m.hasPermission(7, pid));
    d.exec("update logpass set enable=true");
    EXPECT_TRUE(m.hasPermission(7, pid));
    m.userId = 7;
    EXPECT_TRUE(m.mayUse("xs_xs_frm"));
    // An unknown window is refused even though no logpass row exists for it.
    EXPECT_FALSE(m.mayUse("no_such_window"));
}

TEST_F(DataModule, ReferenceChecks) {
    auto& d = m.db();
    // A kc row blocks deleting both its goods and its warehouse, even when its quantity is 0.
    EXPECT_TRUE(m.canDeleteGoodsOrWarehouse("spbianhao", "SP1"));
    d.exec("insert into kc values('SP1', 0, 'CK1')");
    EXPECT_FALSE(m.canDeleteGoodsOrWarehouse("spbianhao", "SP1"));
    EXPECT_FALSE(m.canDeleteGoodsOrWarehouse("ckbianhao", "CK1"));
    d.exec("insert into thc (liushuihao, khbianhao, ywybianhao) values ('KHTH1', 'KH1', 'YWY1')");
    EXPECT_FALSE(m.canDeleteCustomerOrStaff("khbianhao", "KH1"));
    // A thc row blocks its customer, but the supplier-or-staff check does not look at thc's
    // ywybianhao.
    EXPECT_TRUE(m.canDeleteSupplierOrStaff("ywybianhao", "YWY1"));
    d.exec("insert into gsthc (liushuihao, khbianhao) values ('GSTH1', 'GHS1')");
    EXPECT_FALSE(m.canDeleteSupplierOrStaff("khbianhao", "GHS1"));
    EXPECT_TRUE(m.canDeleteAccount("gscc", "KH5"));
    d.exec("insert into th (liushuihao, gscc) values ('KHTH1', 'KH5')");
    EXPECT_FALSE(m.canDeleteAccount("gscc", "KH5"));
    // A code containing a quote must still run as a query and find nothing.
    EXPECT_TRUE(m.canDeleteCustomerOrStaff("khbianhao", "O'Brien"));
}

TEST_F(DataModule, GridLayoutsLiveInTheCodeFolder) {
    const GridLayout layout = {{"bianhao", 80, true, SortMarker::None},
                               {"mingcheng", 120, false, SortMarker::Descending}};
    // The layout is written to code/sys.ini under the window's name.
    EXPECT_TRUE(m.saveGridLayout("sp_jiben_frm", layout));
    EXPECT_TRUE(QFile::exists(dir.path("code/sys.ini")));
    EXPECT_EQ(m.restoreGridLayout("sp_jiben_frm"), layout);
    // A window whose layout was never saved gets no value, not an empty layout.
    EXPECT_FALSE(m.restoreGridLayout("kh_jiben_frm").has_value());
}

}  // namespace
