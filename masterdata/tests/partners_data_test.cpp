// Saving suppliers, staff, warehouses and customers, the deletion checks and what a picked
// customer hands to a sales document, against a real database.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "masterdata/kh_data.h"
#include "masterdata/partners_data.h"

using namespace jxc;
using jxc::test::TempFolder;

namespace {

// Fixture for the data-level tests. It runs the program-folder setup and then empties the
// supplier, staff, warehouse and customer tables, so each test starts with no partner rows while
// every other table keeps what the folder supplied.
class PartnerData : public jxc::test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A fatal failure in the base setup leaves no usable database, so the deletes are skipped
        // rather than run against it.
        if (HasFatalFailure()) return;
        for (const char* t : {"ck", "gy", "yewuyuan", "khinfo"})
            m.db().exec(QStringLiteral("delete * from %1").arg(t));
    }
    // Returns the whole table as a result set. Tests pass it as the list a save function adds to
    // or edits, and also reopen it to read back what was stored.
    db::ResultSet open(const char* table) {
        return m.db().open(QStringLiteral("select * from %1").arg(table));
    }
    // Returns the first value of the query's result, used for counts, maxima and single cells.
    QVariant cell(const QString& sql) { return m.db().scalar(sql); }
    int count(const char* table) {
        return cell(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
};

// A new supplier gets a GHS code, today's join date, the default gender and opening balances
// parsed from text. Its name carries both kinds of quote and must come back unchanged.
TEST_F(PartnerData, NewSupplierGetsCodeDefaultsAndOpeningBalances) {
    db::ResultSet list = open("gy");
    SupplierInput in;
    in.mingcheng = "O'Brien \"供应\"";
    in.shouji = "张三";
    in.qiankuanje = "12.5";
    in.yucunje = "abc";  // not a number: stored as 0
    in.sfmr = kYes;
    in.staffCode = "YWY9";
    // An empty string means the save succeeded; any other value is the message that refused it.
    ASSERT_EQ(saveSupplier(list, true, in), "");
    ASSERT_EQ(list.recordCount(), 1);  // the list shows the row at once
    db::ResultSet row = open("gy");
    row.first();
    EXPECT_TRUE(row.asString("bianhao").startsWith("GHS"));
    EXPECT_EQ(row.asString("mingcheng"), "O'Brien \"供应\"");
    EXPECT_EQ(row.asString("shouji"), "张三");
    // The input leaves the gender unset, so this is the default filled in on add.
    EXPECT_EQ(row.asString("xingbie"), "男");
    EXPECT_EQ(row.asDate("jdrq"), QDate::currentDate());
    EXPECT_DOUBLE_EQ(row.asDouble("qiankuanje"), 12.5);
    EXPECT_DOUBLE_EQ(row.asDouble("yucunje"), 0);
    EXPECT_DOUBLE_EQ(row.asDouble("jiesuanje"), 0);
    // kYes is stored as the text 是.
    EXPECT_EQ(row.asString("sfmr"), "是");
    // The staff code from the input lands in jbywyxm unchanged.
    EXPECT_EQ(row.asString("jbywyxm"), "YWY9");
    EXPECT_FALSE(row.asString("pinyin").isEmpty());  // worked out when the dialog showed none
}

// For each of the four tables, two imported rows already hold the counter's next values. The new
// record must step over both and take neither.
TEST_F(PartnerData, NewRecordsStepOverCodesRowsAlreadyHold) {
    // The db/bianhao setting leads every warehouse code, so the expected warehouse prefix is built
    // from it.
    const QString lead = dm().settings().readString("db", "bianhao");
    const struct {
        const char* table;
        QString codeStart;  // what every code of the table starts with
        // Adds one record with the fields that table requires and returns the save's message.
        std::function<QString(db::ResultSet&)> add;
    } cases[] = {
        {"gy", "GHS",
         [](db::ResultSet& l) {
             SupplierInput in;
             in.mingcheng = "新供应商";
             return saveSupplier(l, true, in);
         }},
        {"yewuyuan", "YWY",
         [](db::ResultSet& l) {
             StaffInput in;
             in.mingcheng = "新职员";
             in.yiewufw = "销售";
             return saveStaff(l, true, in);
         }},
        {"ck", lead + "CK",
         [](db::ResultSet& l) {
             WarehouseInput in;
             in.mingcheng = "新仓库";
             return saveWarehouse(l, true, in);
         }},
        {"khinfo", "KH",
         [](db::ResultSet& l) {
             CustomerInput in;
             in.mingcheng = "新客户";
             in.zhengjianlx = "零售价";
             in.kehulx = "普通";
             return saveCustomer(l, true, in);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Rows imported ahead of the counter hold its next two values.
        const int counter = dm().nextNumber("").toInt();
        for (int ahead : {1, 2})
            m.db().exec(
                QStringLiteral("insert into %1 (bianhao, mingcheng) values (?, ?)").arg(c.table),
                {c.codeStart + QString::number(counter + ahead), QStringLiteral("导入")});
        // Opened after the imports, so the list already holds both rows.
        db::ResultSet list = open(c.table);
        ASSERT_EQ(c.add(list), "");
        // Only the added record has a name starting with 新, so the maximum is its code.
        EXPECT_EQ(cell(QStringLiteral("select max(bianhao) from %1 where mingcheng like '新%%'")
                           .arg(c.table))
                      .toString(),
                  c.codeStart + QString::number(counter + 3));
        // Equal counts mean no code is shared between the imported rows and the new one.
        EXPECT_EQ(cell(QStringLiteral("select count(distinct bianhao) from %1").arg(c.table)),
                  count(c.table));
    }
}

// Editing rewrites the fields the input carries. The balances keep their full precision, and the
// code and the columns the input does not set stay as they were.
TEST_F(PartnerData, EditingASupplierKeepsBalancesAndHiddenColumns) {
    m.db().exec(
        "insert into gy (bianhao, mingcheng, qiankuanje, yucunje, jiesuanje, qq, dizhi) "
        "values ('GHS1', '老名', 10.1234, 3, 7, '123', '路')");
    db::ResultSet list = open("gy");
    list.first();
    SupplierInput in;
    in.mingcheng = "新名";
    in.qiankuanje = "99";  // what a stale or rounded box would write back
    in.yucunje = "99";
    // false selects edit mode, which writes into the list's current row, here its first and only
    // one.
    ASSERT_EQ(saveSupplier(list, false, in), "");
    db::ResultSet row = open("gy");
    row.first();
    EXPECT_EQ(row.asString("mingcheng"), "新名");
    EXPECT_DOUBLE_EQ(row.asDouble("qiankuanje"), 10.1234);
    EXPECT_DOUBLE_EQ(row.asDouble("yucunje"), 3);
    EXPECT_DOUBLE_EQ(row.asDouble("jiesuanje"), 7);
    EXPECT_EQ(row.asString("qq"), "123");
    EXPECT_EQ(row.asString("dizhi"), "路");
    EXPECT_EQ(row.asString("bianhao"), "GHS1");
}

// Required fields, each refused with its message and nothing written.
TEST_F(PartnerData, RequiredFieldsAreRefusedWithTheirTitles) {
    // Captions come from the settings: ywy/yiewufw names the staff scope and sjk/kehulx names the
    // customer region. Each refusal message uses whichever caption is set.
    m.settings().writeString("ywy", "yiewufw", "片区范围");
    // With sjk erased, an empty region is refused under its default caption 客户类型, as the customer
    // checks further down show.
    m.settings().eraseSection("sjk");
    db::ResultSet gy = open("gy"), staff = open("yewuyuan"), ck = open("ck"), kh = open("khinfo");
    // An empty input fails on the name first, before any other field.
    EXPECT_EQ(saveSupplier(gy, true, {}), "姓名为必填项");
    StaffInput s;
    // A name made only of spaces counts as empty.
    s.mingcheng = "  ";
    m.settings().eraseSection("ywy");
    EXPECT_EQ(saveStaff(staff, true, s), "姓名为必填项");
    m.settings().writeString("ywy", "yiewufw", "片区范围");
    s.mingcheng = "李四";
    // The scope is checked only once the name passes, and its message carries the configured
    // caption.
    EXPECT_EQ(saveStaff(staff, true, s), "片区范围为必填项");
    EXPECT_EQ(saveWarehouse(ck, true, {}), "仓库名称为必填项目");
    CustomerInput c;
    // Customer fields are checked in order: name, certificate type, then region. Each step below
    // fills one more field.
    EXPECT_EQ(saveCustomer(kh, true, c), "姓名为必填项");
    c.mingcheng = "王五";
    EXPECT_EQ(saveCustomer(kh, true, c), "证件类型为必填项");
    c.zhengjianlx = "零售客户";
    EXPECT_EQ(saveCustomer(kh, true, c), "客户类型为必填项");
    m.settings().writeString("sjk", "kehulx", "所在地域");
    // The region is still empty, and is now refused under the caption just written into sjk.
    EXPECT_EQ(saveCustomer(kh, true, c), "所在地域为必填项");
    for (const char* t : {"gy", "yewuyuan", "ck", "khinfo"})
        EXPECT_EQ(count(t), 0) << t;
    EXPECT_EQ(cell("select count(*) from tceshi").toInt(), 0);  // no number drawn either
}

// A staff add keeps its typed join date along with the defaults. A later edit changes only the
// fields the input carries, while pay and contacts set behind the dialog survive.
TEST_F(PartnerData, StaffAddKeepsDefaultsAndEditKeepsPayAndContacts) {
    db::ResultSet list = open("yewuyuan");
    StaffInput in;
    in.mingcheng = "赵六";
    in.yiewufw = "华东";
    in.ruzhiriqi = QDate(2025, 3, 4);
    ASSERT_EQ(saveStaff(list, true, in), "");
    // These are set straight in the table, outside any input, so the edit below must not overwrite
    // them.
    m.db().exec("update yewuyuan set jbgongzi = 3000, qq = '55'");
    // Requery so the list sees the update; first() then makes that row the edit target.
    list.requery();
    list.first();
    in.sfzaigang = kNo;
    in.xingbie = "女";
    ASSERT_EQ(saveStaff(list, false, in), "");
    db::ResultSet row = open("yewuyuan");
    row.first();
    EXPECT_TRUE(row.asString("bianhao").startsWith("YWY"));
    EXPECT_EQ(row.asDate("ruzhiriqi"), QDate(2025, 3, 4));
    EXPECT_EQ(row.asString("sfzaigang"), "否");
    EXPECT_EQ(row.asString("xingbie"), "女");
    EXPECT_DOUBLE_EQ(row.asDouble("jbgongzi"), 3000);
    EXPECT_EQ(row.asString("qq"), "55");
    // This column is never set, so the value is the add's default.
    EXPECT_DOUBLE_EQ(row.asDouble("ljjiangjin"), 0);
}

// Name uniqueness is enforced on add only. A repeated name is refused and nothing is written,
// while renaming an existing row onto a taken name is saved.
TEST_F(PartnerData, WarehouseNamesMustBeNewOnlyWhenAdding) {
    db::ResultSet list = open("ck");
    WarehouseInput in;
    in.mingcheng = "一号库";
    ASSERT_EQ(saveWarehouse(list, true, in), "");
    in.mingcheng = "二号库";
    ASSERT_EQ(saveWarehouse(list, true, in), "");
    in.mingcheng = "一号库";
    EXPECT_EQ(saveWarehouse(list, true, in), "仓库名称不能重复");
    EXPECT_EQ(count("ck"), 2);
    // Renaming the second to the first's name is accepted.
    list.last();
    // Edit mode on the last row, the second warehouse, which now takes the first one's name.
    ASSERT_EQ(saveWarehouse(list, false, in), "");
    EXPECT_EQ(cell("select count(*) from ck where mingcheng='一号库'").toInt(), 2);
    // The code starts with the store's own code.
    EXPECT_TRUE(list.asString("bianhao").startsWith("FD1CK"))
        << list.asString("bianhao").toStdString();
}

// The four tables draw from one counter. After one add in each, the trailing numbers of the four
// codes must all differ.
TEST_F(PartnerData, CodesNeverRepeatAcrossTables) {
    db::ResultSet gy = open("gy"), staff = open("yewuyuan"), ck = open("ck"), kh = open("khinfo");
    SupplierInput s;
    s.mingcheng = "甲";
    StaffInput y;
    y.mingcheng = "乙";
    y.yiewufw = "x";
    WarehouseInput w;
    w.mingcheng = "丙";
    CustomerInput c;
    c.mingcheng = "丁";
    c.zhengjianlx = "零售客户";
    c.kehulx = "本地";
    ASSERT_EQ(saveSupplier(gy, true, s), "");
    ASSERT_EQ(saveStaff(staff, true, y), "");
    ASSERT_EQ(saveWarehouse(ck, true, w), "");
    ASSERT_EQ(saveCustomer(kh, true, c), "");
    QSet<QString> numbers;
    for (db::ResultSet* rs : {&gy, &staff, &ck, &kh}) {
        const QString code = rs->asString("bianhao");
        // Keeps only the trailing digit run, so KH12 gives 12 and the prefixes are ignored.
        numbers << code.mid(code.indexOf(QRegularExpression("\\d+$")));
    }
    EXPECT_EQ(numbers.size(), 4);
    EXPECT_TRUE(kh.asString("bianhao").startsWith("KH"));
}

// Which lines block the deletion of which partner; both sides of every rule.
TEST_F(PartnerData, DeletionIsRefusedOnlyByTheLinesThatNameThePartner) {
    // Each case inserts one line into a related table, then asks the matching refusal function
    // about the code that line names. The expected value is the message, or empty where that table
    // does not block.
    const struct {
        const char* insert;
        const char* code;
        QString (*refusal)(const QString&);
        const char* expected;
    } cases[] = {
        {"insert into jhc (khbianhao) values ('G1')", "G1", supplierDeleteRefusal,
         "此供应商有相关连接，不能删除"},
        {"insert into gsthc (khbianhao) values ('G1')", "G1", supplierDeleteRefusal,
         "此供应商有相关连接，不能删除"},
        // Orders and settlements alone do not block a supplier.
        {"insert into gsydc (khbianhao) values ('G1')", "G1", supplierDeleteRefusal, ""},
        {"insert into gyhk (khbianhao) values ('G1')", "G1", supplierDeleteRefusal, ""},
        {"insert into yewuc (ywybianhao) values ('Y1')", "Y1", staffDeleteRefusal,
         "此职员有相关连接，不能删除"},
        {"insert into jhc (ywybianhao) values ('Y1')", "Y1", staffDeleteRefusal,
         "此职员有相关连接，不能删除"},
        {"insert into thc (ywybianhao) values ('Y1')", "Y1", staffDeleteRefusal,
         "此职员有相关连接，不能删除"},
        {"insert into gsthc (ywybianhao) values ('Y1')", "Y1", staffDeleteRefusal,
         "此职员有相关连接，不能删除"},
        {"insert into kc (ckbianhao, kcshuliang) values ('C1', 0)", "C1", warehouseDeleteRefusal,
         "此商品有相关连接，不能删除"},
        {"insert into thc (ckbianhao) values ('C1')", "C1", warehouseDeleteRefusal,
         "此商品有相关连接，不能删除"},
        {"insert into yewuc (khbianhao) values ('K1')", "K1", customerDeleteRefusal,
         "此客户有相关连接，不能删除"},
        {"insert into thc (khbianhao) values ('K1')", "K1", customerDeleteRefusal,
         "此客户有相关连接，不能删除"},
        // Settlements and points movements alone do not block a customer.
        {"insert into khhk (khbianhao) values ('K1')", "K1", customerDeleteRefusal, ""},
        {"insert into jfmx (khbianhao) values ('K1')", "K1", customerDeleteRefusal, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        // Before the line exists, the partner can be deleted.
        EXPECT_EQ(c.refusal(c.code), "");
        // The transaction is rolled back after each case, so every case sees only its own inserted
        // line.
        m.db().begin();
        m.db().exec(c.insert);
        EXPECT_EQ(c.refusal(c.code), QString::fromUtf8(c.expected));
        // A code the line does not name is still free, so the check goes by code, not by any row
        // in the table.
        EXPECT_EQ(c.refusal("other"), "");
        m.db().rollback();
    }
}

// A customer add derives the pinyin initials from the name (张三 gives zs), fills the default gender
// and today's date, and parses its balances. An edit then keeps the balances, points, contacts and
// join date it does not own.
TEST_F(PartnerData, CustomerAddDefaultsAndEditLeavesBalancesAndPoints) {
    db::ResultSet list = open("khinfo");
    CustomerInput in;
    in.mingcheng = "张三";
    in.zhengjianlx = "二类批发客户";
    in.kehulx = "华北";
    in.qiankuanje = "100.25";
    // An empty balance is stored as 0.
    in.yucunje = "";
    ASSERT_EQ(saveCustomer(list, true, in), "");
    db::ResultSet row = open("khinfo");
    row.first();
    EXPECT_EQ(row.asString("pinyin"), "zs");
    EXPECT_EQ(row.asString("xingbie"), "男");
    EXPECT_EQ(row.asDate("jdrq"), QDate::currentDate());
    EXPECT_DOUBLE_EQ(row.asDouble("qiankuanje"), 100.25);
    EXPECT_DOUBLE_EQ(row.asDouble("yucunje"), 0);
    EXPECT_DOUBLE_EQ(row.asDouble("jifen"), 0);

    // The date literal uses the database's #y-m-d# form. All these values are set outside the
    // dialog.
    m.db().exec("update khinfo set jifen = 40, jiesuanje = 8, shouji = '139', jdrq = #2020-1-2#");
    list.requery();
    list.first();
    in.mingcheng = "张三丰";
    // The edit's balance text is ignored: the stored 100.25 stays.
    in.qiankuanje = "0";
    ASSERT_EQ(saveCustomer(list, false, in), "");
    row.requery();
    row.first();
    EXPECT_EQ(row.asString("mingcheng"), "张三丰");
    EXPECT_DOUBLE_EQ(row.asDouble("qiankuanje"), 100.25);
    EXPECT_DOUBLE_EQ(row.asDouble("jifen"), 40);
    EXPECT_DOUBLE_EQ(row.asDouble("jiesuanje"), 8);
    EXPECT_EQ(row.asString("shouji"), "139");
    EXPECT_EQ(row.asDate("jdrq"), QDate(2020, 1, 2));
}

// Retail and the four wholesale classes map to 0 through 4; empty or unknown text falls back to 0.
TEST_F(PartnerData, PriceClassNumbers) {
    const std::pair<const char*, int> cases[] = {
        {"零售客户", 0},     {"一类批发客户", 1}, {"二类批发客户", 2},
        {"三类批发客户", 3}, {"四类批发客户", 4}, {"", 0},
        {"大客户", 0},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(priceClassOf(QString::fromUtf8(text)), number) << text;
}

// Delivered levels: 普通 (-1, 1000), 银卡 (999, 5000), 金卡 (4999, no upper bound).
TEST_F(PartnerData, MemberLevelExcludesBothBounds) {
    // With the delivered bounds, 999.5 lies in both the first and second ranges and gets the first
    // level. -1 equals the first lower bound and is above no other, so it matches nothing.
    const std::pair<double, const char*> cases[] = {
        {0, "普通会员"},    {999, "普通会员"},  {999.5, "普通会员"},  // first match in jfxx order
        {1000, "银卡会员"}, {4999, "银卡会员"}, {5000, "金卡会员"},
        {1e9, "金卡会员"},  {-1, ""},  // equal to a lower bound: no match
    };
    for (const auto& [points, level] : cases)
        EXPECT_EQ(memberLevelOf(points), QString::fromUtf8(level)) << points;
    // Replaces the levels with one range, 10 to 20, to check both bounds on a range of its own.
    m.db().exec("delete * from djjf");
    m.db().exec("insert into djjf (hydj, jfxx, jfsx) values ('A', 10, 20)");
    EXPECT_EQ(memberLevelOf(20), "");
    EXPECT_EQ(memberLevelOf(10), "");
    EXPECT_EQ(memberLevelOf(15), "A");
}

// customerPricing looks a customer up by code and returns what a sales document needs: the name,
// the price class from the certificate type, the card number, the points and the member level.
TEST_F(PartnerData, CustomerPricingForMembersAndOthers) {
    // K2 has many points but its card field is 否, and K3 has an empty card. Neither is a member,
    // so points alone do not make one.
    m.db().exec(
        "insert into khinfo (bianhao, mingcheng, zhengjianlx, zbianhao, jifen) values "
        "('K1', '会员甲', '三类批发客户', 'C001', 1500), "
        "('K2', '路人', '零售客户', '否', 8000), "
        "('K3', '无卡', '一类批发客户', '', 20)");
    const CustomerPricing member = customerPricing("k1");  // codes compare without case
    ASSERT_TRUE(member.found);
    EXPECT_EQ(member.name, "会员甲");
    EXPECT_EQ(member.priceClass, 3);
    EXPECT_TRUE(member.member);
    EXPECT_EQ(member.cardNumber, "C001");
    EXPECT_DOUBLE_EQ(member.points, 1500);
    // 1500 lies between 999 and 5000, so this is the second level.
    EXPECT_EQ(member.level, "银卡会员");
    EXPECT_EQ(member.pointsCaption(), "会员积分");
    for (const char* code : {"K2", "K3"}) {
        const CustomerPricing other = customerPricing(code);
        EXPECT_FALSE(other.member) << code;
        EXPECT_EQ(other.level, "") << code;
        EXPECT_EQ(other.cardNumber, "") << code;
        EXPECT_EQ(other.pointsCaption(), "不是会员");
    }
    // Non-members still get their price class: first-class wholesale gives 1.
    EXPECT_EQ(customerPricing("K3").priceClass, 1);
    EXPECT_FALSE(customerPricing("none").found);
    EXPECT_EQ(remainingPointsText("K1"), "剩余积分：1500");
}

// mobileNumbersOf walks the list in its shown order, keeps empty numbers, and puts the cursor back
// where it was.
TEST_F(PartnerData, MobileNumbersFollowTheFilterAndKeepTheCurrentRow) {
    m.db().exec(
        "insert into khinfo (bianhao, mingcheng, shouji) values "
        "('K1', '北方甲', '131'), ('K2', '南方', '132'), ('K3', '北方乙', '')");
    db::ResultSet list = open("khinfo");
    list.setPosition(1);
    EXPECT_EQ(mobileNumbersOf(list), (QStringList{"131", "132", ""}));
    EXPECT_EQ(list.position(), 1);
    // The keyword matches the two names that share it, K1 and K3, so the filtered list has two
    // rows.
    applyKeywordFilter(list, "北方");
    // Position 1 of the filtered list is K3, not K2.
    list.setPosition(1);
    EXPECT_EQ(mobileNumbersOf(list), (QStringList{"131", ""}));
    EXPECT_EQ(list.asString("bianhao"), "K3");
}

// moneyFromText trims spaces; empty or malformed text gives 0, as on the save paths above.
TEST_F(PartnerData, MoneyTextAndDistinctValues) {
    EXPECT_DOUBLE_EQ(moneyFromText(" 12.50 "), 12.5);
    EXPECT_DOUBLE_EQ(moneyFromText(""), 0);
    EXPECT_DOUBLE_EQ(moneyFromText("1.2.3"), 0);
    m.db().exec(
        "insert into yewuyuan (bianhao, yiewufw) values ('Y1', '华东'), ('Y2', '华南'), "
        "('Y3', '华东')");
    // Two of the three rows share 华东, so there are two distinct scopes.
    EXPECT_EQ(distinctValues("yiewufw", "yewuyuan").size(), 2);
}

}  // namespace
