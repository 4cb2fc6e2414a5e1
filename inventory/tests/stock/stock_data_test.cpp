// The stock view's statements, the purge of empty rows, the value permission and the opening
// stock, over a real database.

#include <QTreeWidget>

#include "core/db/dberror.h"
#include "inventory/stock.h"
#include "inventory/tests/stock/stock_fixture.h"
#include "masterdata/attributetree.h"

namespace jxc::test {
namespace {

using namespace jxc::inventory;

// Adds to the stock fixture a helper that reads a filter's rows, so each case below compares plain
// text lists.
class StockData : public StockFixture {
protected:
    // The stock rows a filter lists, as "goods@warehouse" sorted.
    QStringList listed(const StockFilter& f) {
        // The filter's statement is run as built; sorting afterwards means the statement's own row
        // order never affects the comparison.
        db::ResultSet rs = db().open(stockListSql(f));
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.asString("spbianhao") + "@" + rs.asString("ckbianhao");
        out.sort();
        return out;
    }
};

// The fixture's stock is SP1 at CK1 and CK2, SP2 at CK1 with zero, and SP3 at CK2 with -2; SP1 is
// in S2, SP2 in S1 and SP3 in S3.
TEST_F(StockData, FiltersNarrowTheRowsRead) {
    struct Case {
        const char* why;
        StockFilter filter;
        QStringList rows;
    };
    // The category field takes a ready list of quoted codes, so a parent category is passed
    // together with its child; the quote case expects no rows, so the warehouse code is compared
    // as a value and not spliced into the statement.
    const QList<Case> cases{
        {"no filter: every row, negative and zero included",
         {},
         {"SP1@CK1", "SP1@CK2", "SP2@CK1", "SP3@CK2"}},
        {"a category takes the goods of the categories below it",
         {"'S1','S2'"},
         {"SP1@CK1", "SP1@CK2", "SP2@CK1"}},
        {"a leaf category only its own goods", {"'S2'"}, {"SP1@CK1", "SP1@CK2"}},
        {"the warehouse narrows on top of the category", {"'S1','S2'", "CK2"}, {"SP1@CK2"}},
        {"a warehouse alone", {{}, "CK1"}, {"SP1@CK1", "SP2@CK1"}},
        {"a search condition stays with the warehouse",
         {{}, "CK1", searchCondition("mingcheng", u8("橙"))},
         {"SP1@CK1"}},
        {"a warehouse code with a quote stays a value", {{}, "x' or 'a'='a"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.filter), c.rows) << c.why;
}

// The second search field takes its caption from the "sp"/"guige" setting, so writing that setting
// renames it.
TEST_F(StockData, SearchTakesOnlyTheSearchColumns) {
    EXPECT_EQ(searchFields().size(), 6);
    EXPECT_EQ(searchFields()[0].caption, u8("商品名称"));
    m.settings().writeString("sp", "guige", u8("包装"));
    EXPECT_EQ(searchFields()[1].caption, u8("包装"));
    EXPECT_EQ(searchFields()[5].column, "pinyin");

    // A column outside the search fields, or empty text, gives no condition at all.
    EXPECT_TRUE(searchCondition("avgPrice", "1").isEmpty());
    EXPECT_TRUE(searchCondition("mingcheng", "").isEmpty());
    // The fixture writes each goods code in lower case into pinyin, so "sp3" finds SP3.
    EXPECT_TRUE(anyGoodsMatch(db(), "pinyin", "sp3"));
    EXPECT_FALSE(anyGoodsMatch(db(), "mingcheng", u8("不存在")));
    EXPECT_FALSE(anyGoodsMatch(db(), "bianhao; delete from kc", "x"));
    // A quote in the search text is part of the text.
    EXPECT_FALSE(anyGoodsMatch(db(), "mingcheng", "a'b"));
    // Still four stock rows: the column text with a statement in it ran nothing.
    EXPECT_EQ(scalar("select count(*) from kc").toInt(), 4);
}

// The fixture gives S3 goods the type 五金件, so only SP3 carries it, and SP3 has stock only at CK2.
TEST_F(StockData, AttributeValueSelectsItsGoods) {
    QTreeWidget tree;
    loadAttributeTree(&tree);
    // value(0) is null when nothing matches, which the assertion below stops on.
    QTreeWidgetItem* hardware =
        tree.findItems(u8("五金件"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(hardware);
    EXPECT_EQ(listed({{}, {}, attributeGoodsCondition(hardware, "spbianhao")}),
              QStringList{"SP3@CK2"});
    // A value whose goods hold no stock lists nothing.
    goods("SP9", u8("扳手"), "S3", u8("把"), 5, 0, 0);
    // The tree is loaded again so the new goods item's unit appears in it; SP9 has no stock rows.
    loadAttributeTree(&tree);
    QTreeWidgetItem* unit =
        tree.findItems(u8("把"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(listed({{}, {}, attributeGoodsCondition(unit, "spbianhao")}).isEmpty());
}

// CK3 holds no stock and is left out, while OLD is absent from the warehouse table yet listed.
TEST_F(StockData, WarehousesAreThoseHoldingStock) {
    exec("insert into ck(bianhao,mingcheng,sfmr) values('CK3','空仓','否')");
    stock("SP2", "OLD", 1);  // a warehouse that has gone keeps its code as name
    QStringList shown;
    for (const WarehouseEntry& w : stockWarehouses(db()))
        shown << w.code + "=" + w.name;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u8("CK1=一号仓"), u8("CK2=二号仓"), "OLD=OLD"}));
}

// Only SP2 at CK1 holds exactly 0, so one row goes; 0.0001 and -2 stay.
TEST_F(StockData, PurgeTakesOnlyRowsOfExactlyZero) {
    stock("SP3", "CK1", 0.0001);
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',0)");
    EXPECT_EQ(purgeZeroStock(db()), 1);
    EXPECT_FALSE(qty("SP2", "CK1").isValid());
    EXPECT_EQ(qty("SP3", "CK2").toDouble(), -2);
    EXPECT_EQ(qty("SP3", "CK1").toDouble(), 0.0001);
    EXPECT_EQ(qty("SP1", "CK1").toDouble(), 10);
    // Sized stock is not the stock view's to purge.
    EXPECT_EQ(scalar("select count(*) from floor").toInt(), 1);
}

// The steps build on one another: the refused row for user 1 stays in place while the user changes
// and while the key is deleted.
TEST_F(StockData, ValuesShowUnlessTheKeyIsRefused) {
    const int id = m.permissionIdOf("kcjine");
    ASSERT_GE(id, 0);
    EXPECT_TRUE(stockValueVisible()) << "no row for the user";
    exec("insert into logpass(logid,passid,enable) values(1,?,1)", {id});
    EXPECT_TRUE(stockValueVisible()) << "granted";
    exec("update logpass set enable=0 where logid=1 and passid=?", {id});
    EXPECT_FALSE(stockValueVisible()) << "refused";
    m.userId = 2;
    EXPECT_TRUE(stockValueVisible()) << "another user's refusal is not this user's";
    m.userId = 1;
    exec("delete from pass where compass='kcjine'");
    EXPECT_TRUE(stockValueVisible()) << "a database without the key";
}

// The first warehouse always holds a valid "1", so any refusal comes from the second one and names
// it.
TEST_F(StockData, OpeningStockRefusesWhatIsNoQuantity) {
    struct Case {
        const char* text;
        bool refused;
    };
    // Blank text is accepted and means no entry; "1." passes while "." alone, a comma, an
    // overflowing number and anything not above zero are refused, "0.004" among them.
    const QList<Case> cases{{"", false},     {"  ", false}, {"5", false},  {"0.5", false},
                            {"1.", false},   {".", true},   {"0", true},   {"0.00", true},
                            {"0.004", true}, {"-3", true},  {"abc", true}, {"1e400", true},
                            {"1,5", true}};
    for (const Case& c : cases) {
        const QString refusal =
            openingStockRefusal({{"CK1", u8("一号仓"), "1"}, {"CK2", u8("二号仓"), c.text}});
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.text;
        if (c.refused) EXPECT_EQ(refusal, u8("二号仓的期初库存必须是大于0的数字"));
    }
}

// SP4 starts with 3 at CK1 and nothing elsewhere.
TEST_F(StockData, OpeningStockAddsToTheRowOfItsWarehouse) {
    goods("SP4", u8("雪碧"), "S1", u8("瓶"), 2, 0, 0);
    stock("SP4", "CK1", 3);
    const double avg = scalar("select avgPrice from sp where bianhao='SP4'").toDouble();
    // The blank CK3 entry is skipped, so two warehouses are written and counted; " 2 " is read
    // after trimming.
    EXPECT_EQ(addOpeningStock(db(), "SP4",
                              {{"CK1", u8("一号仓"), "5.125"},
                               {"CK2", u8("二号仓"), " 2 "},
                               {"CK3", u8("三号仓"), ""}}),
              2);
    // One row per warehouse: the existing one grew, the missing one was made; two decimals.
    EXPECT_EQ(rowsOf("SP4", "CK1"), 1);
    // 3 plus 5.125 ends as 8.13.
    EXPECT_DOUBLE_EQ(qty("SP4", "CK1").toDouble(), 8.13);
    EXPECT_EQ(qty("SP4", "CK2").toDouble(), 2);
    EXPECT_EQ(rowsOf("SP4", "CK3"), 0);
    // Entered twice, still one row.
    addOpeningStock(db(), "SP4", {{"CK2", u8("二号仓"), "1"}});
    EXPECT_EQ(rowsOf("SP4", "CK2"), 1);
    EXPECT_EQ(qty("SP4", "CK2").toDouble(), 3);
    // Opening stock leaves the average cost as it was.
    EXPECT_EQ(scalar("select avgPrice from sp where bianhao='SP4'").toDouble(), avg);
}

// The bad "x" on the second warehouse makes the whole call throw before anything stays.
TEST_F(StockData, OpeningStockIsAllOrNothing) {
    const QString before = tables();
    EXPECT_THROW(
        addOpeningStock(db(), "SP2", {{"CK1", u8("一号仓"), "4"}, {"CK2", u8("二号仓"), "x"}}),
        db::DbError);
    EXPECT_EQ(tables(), before);
    // Depth 0 shows the failed call closed its transaction rather than leaving it open.
    EXPECT_EQ(db().transactionDepth(), 0);
    // A failing statement on the second warehouse takes the first one's stock back too.
    exec(
        "create trigger refuse after insert on kc when new.ckbianhao='CK2' begin select "
        "raise(abort, 'disk full'); end");
    // SP5 has no stock rows, so both warehouses need inserts and the trigger fails the second; the
    // snapshot is taken after the goods row exists.
    goods("SP5", u8("矿泉水"), "S1", u8("瓶"), 1, 0, 0);
    const QString before2 = tables();
    EXPECT_THROW(
        addOpeningStock(db(), "SP5", {{"CK1", u8("一号仓"), "4"}, {"CK2", u8("二号仓"), "6"}}),
        db::DbError);
    EXPECT_EQ(tables(), before2);
}

TEST_F(StockData, SpecialModelsOfAGoodsItem) {
    EXPECT_FALSE(hasSpecialModels(db(), "SP1"));
    // A sized row counts as a special model even with no warehouse and zero quantity, yet such a
    // row is not listed below.
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',4,'',0)");
    EXPECT_TRUE(hasSpecialModels(db(), "SP1"));
    EXPECT_TRUE(db().open(specialModelStockSql("SP1")).isEmpty());
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',4,'CK1',7)");
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',4,'CK2',3)");
    exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','80x80',4,'CK2',9)");
    // Two rows: SP1's rows at CK1 and CK2; SP2's row and the blank-warehouse row are left out.
    EXPECT_EQ(db().open(specialModelStockSql("SP1")).recordCount(), 2);
    // A code with quotes matches no goods and lists nothing.
    EXPECT_TRUE(db().open(specialModelStockSql("x' or ''='")).isEmpty());
}

}  // namespace
}  // namespace jxc::test
