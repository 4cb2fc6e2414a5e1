// The one way to move stock: a row that is there takes the change, a row that is not is created.

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/services/stock.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"

using namespace jxc;

namespace {

class Stock : public ::testing::Test {
protected:
    // Goods A is stocked in two warehouses. Goods N has a row whose quantity is null, for the case
    // where a quantity was never set.
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
        m.db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('A',10,'CK1')");
        m.db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('A',3,'CK2')");
        m.db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('N',null,'CK1')");
    }
    int rows(const QString& goods) {
        return m.db().scalar("select count(*) from kc where spbianhao=?", {goods}).toInt();
    }
    QVariant stock(const QString& goods, const QString& warehouse) {
        return m.db().scalar("select kcshuliang from kc where spbianhao=? and ckbianhao=?",
                             {goods, warehouse});
    }

    test::TempFolder dir;
    Tdm m;
};

// Only the matching (goods, warehouse) row changes: CK1 goes 10-4 = 6 and CK2 goes 3+2.5 = 5.5,
// and no row is added.
TEST_F(Stock, ChangesTheRowOfTheGoodsInTheWarehouseOnly) {
    addStock(m.db(), "A", "CK1", -4);
    EXPECT_DOUBLE_EQ(stock("A", "CK1").toDouble(), 6);
    EXPECT_DOUBLE_EQ(stock("A", "CK2").toDouble(), 3);
    addStock(m.db(), "A", "CK2", 2.5);
    EXPECT_DOUBLE_EQ(stock("A", "CK2").toDouble(), 5.5);
    EXPECT_EQ(rows("A"), 2);
}

// Goods B has no row, so one is created at -7. A has no CK3 row, so a third row is created for it
// at 2.
TEST_F(Stock, CreatesTheMissingRowWithTheSignedChange) {
    addStock(m.db(), "B", "CK1", -7);
    EXPECT_DOUBLE_EQ(stock("B", "CK1").toDouble(), -7);
    addStock(m.db(), "A", "CK3", 2);
    EXPECT_DOUBLE_EQ(stock("A", "CK3").toDouble(), 2);
    EXPECT_EQ(rows("B"), 1);
    EXPECT_EQ(rows("A"), 3);
}

// The null quantity counts as 0, so 0+5 gives 5.
TEST_F(Stock, AQuantityNeverSetCountsAsZero) {
    addStock(m.db(), "N", "CK1", 5);
    EXPECT_DOUBLE_EQ(stock("N", "CK1").toDouble(), 5);
}

// The transaction leaves scope without commit. The test expects both the update on A and the new
// row for C to be gone.
TEST_F(Stock, RunsInsideTheCallersTransaction) {
    {
        db::Transaction tx(m.db());
        addStock(m.db(), "A", "CK1", 1);
        addStock(m.db(), "C", "CK1", 1);
    }
    EXPECT_DOUBLE_EQ(stock("A", "CK1").toDouble(), 10);
    EXPECT_EQ(rows("C"), 0);
}

}  // namespace
