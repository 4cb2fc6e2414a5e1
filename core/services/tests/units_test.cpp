// Further units of a goods item: stored and read back, their prices, the checks before they are
// stored, and a file made before units were kept.

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/services/units.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"

using namespace jxc;

namespace {

class Units : public ::testing::Test {
protected:
    // Goods A and B carry their own barcodes, 111 and 222, so the checks can find codes that clash
    // with a goods item's own code.
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
        m.db().exec(
            "insert into sp(bianhao,mingcheng,tiaoxingma,danwei) values('A','烟','111','包')");
        m.db().exec(
            "insert into sp(bianhao,mingcheng,tiaoxingma,danwei) values('B','水','222','瓶')");
    }
    // Builds a unit with no own prices, so every price falls back to the base price times the
    // factor.
    static GoodsUnit unit(const char* goods, const char* name, const char* code, double factor) {
        return GoodsUnit{QString::fromLatin1(goods),
                         QString::fromUtf8(name),
                         QString::fromLatin1(code),
                         factor,
                         {}};
    }

    test::TempFolder dir;
    Tdm m;
};

TEST_F(Units, AreStoredReadBackAndFoundByTheirBarcode) {
    GoodsUnit carton = unit("A", "条", "6901", 10);
    carton.prices.insert("lsjia", 95);
    saveUnits(m.db(), "A", {carton, unit("A", "件", "6902", 500)});
    saveUnits(m.db(), "B", {unit("B", "箱", "6903", 24)});
    const QList<GoodsUnit> a = unitsOf(m.db(), "A");
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].name, QStringLiteral("条"));
    EXPECT_DOUBLE_EQ(a[0].factor, 10);
    EXPECT_EQ(a[0].prices.value("lsjia"), 95);
    // A price column left unset is read back as absent from the map, not as 0.
    EXPECT_FALSE(a[0].prices.contains("pfjia")) << "an empty price stays empty";
    EXPECT_EQ(unitByBarcode(m.db(), "6903")->goods, "B");
    // 111 is goods A's own barcode in sp, so the unit lookup does not find it.
    EXPECT_FALSE(unitByBarcode(m.db(), "111")) << "the goods' own code is no unit";
    // Stored again: the units replace the old ones.
    saveUnits(m.db(), "A", {unit("A", "条", "6901", 10)});
    EXPECT_EQ(unitsOf(m.db(), "A").size(), 1);
    EXPECT_FALSE(unitByBarcode(m.db(), "6902"));
}

TEST_F(Units, TakeTheirOwnPriceOrTheBasePriceTimesTheirCount) {
    GoodsUnit carton = unit("A", "条", "6901", 10);
    carton.prices.insert("lsjia", 95);
    // An own price wins regardless of the base price passed in. pfjia has no own price, so it is
    // 9.5×10 = 95.
    EXPECT_DOUBLE_EQ(carton.priceIn("lsjia", 10), 95);
    EXPECT_DOUBLE_EQ(carton.priceIn("pfjia", 9.5), 95);
    // 1.0417×24 = 25.0008, which rounds to 25.00.
    EXPECT_DOUBLE_EQ(unit("B", "箱", "", 24).priceIn("lsjia", 1.0417), 25) << "to the fen";
    EXPECT_EQ(unitLineText(QStringLiteral("箱"), 2, 24), QStringLiteral("2箱×24"));
    EXPECT_EQ(unitLineText({}, 2, 24), QString());
}

// The stock view shows a stock in the goods' largest unit beside the base units.
TEST_F(Units, StockReadsInTheLargestUnit) {
    // B gets units of 6 and 24. A's only unit holds 1 base unit, which does not count as a
    // package.
    saveUnits(m.db(), "B", {unit("B", "提", "", 6), unit("B", "箱", "6903", 24)});
    saveUnits(m.db(), "A", {unit("A", "个", "6904", 1)});
    const auto largest = largestUnits(m.db());
    // The key is the goods code in lower case, and the larger of B's two factors wins.
    EXPECT_EQ(largest.value("b"), std::make_pair(QStringLiteral("箱"), 24.0));
    EXPECT_FALSE(largest.contains("a")) << "a second code of the base unit is no package";
    const struct {
        double quantity;
        const char* text;
    } cases[] = {{50, "2箱2瓶"}, {48, "2箱"}, {23, ""}, {-30, "-1箱6瓶"}, {24.5, "1箱0.5瓶"}};
    for (const auto& c : cases)
        EXPECT_EQ(packedQuantityText(c.quantity, QStringLiteral("箱"), 24, QStringLiteral("瓶")),
                  QString::fromUtf8(c.text))
            << c.quantity;
}

TEST_F(Units, AreRefusedWithoutNameOrCountOrWithACodeInUse) {
    saveUnits(m.db(), "B", {unit("B", "箱", "6903", 24)});
    const struct {
        QList<GoodsUnit> units;
        const char* refusal;
    } cases[] = {
        {{unit("A", "条", "6901", 10), unit("A", "件", "", 500)}, ""},
        {{unit("A", "", "6901", 10)}, "单位名称不能为空"},
        {{unit("A", "条", "6901", 0)}, "单位“条”的换算数量必须大于 0"},
        {{unit("A", "条", "6901", 10), unit("A", "件", "6901", 500)}, "条码 6901 重复"},
        {{unit("A", "条", "222", 10)}, "条码 222 已是商品“水”的条码"},
        {{unit("A", "条", "6903", 10)}, "条码 6903 已是商品“水”的单位“箱”的条码"},
    };
    // Every case checks units for goods A against a database where B already owns 6903 as its 箱
    // unit.
    for (const auto& c : cases)
        EXPECT_EQ(unitsRefusal(m.db(), "A", c.units), QString::fromUtf8(c.refusal));
    // The queries exclude the goods being checked, so B storing its 6903 again is not a clash.
    EXPECT_EQ(unitsRefusal(m.db(), "B", {unit("B", "箱", "6903", 24)}), QString())
        << "a goods item's own units are no conflict";
}

// A file made before units were kept reads and takes units once the program opened it.
TEST_F(Units, AFileWithoutThemGetsTheirTableAndColumnsWhenOpened) {
    // Drops spdw and the dw, dwsl and dwjia columns from four tables, then closes the database so
    // a fresh start opens the file as it now is.
    m.db().exec("drop table spdw");
    for (const char* table : {"jhc", "yewuc", "thc", "gsthc"})
        for (const char* column : {"dw", "dwsl", "dwjia"})
            m.db().exec(QStringLiteral("alter table %1 drop column %2")
                            .arg(QLatin1String(table), QLatin1String(column)));
    m.db().close();
    Tdm reopened;
    ASSERT_EQ(reopened.start(dir.path()).status, StartupResult::Status::Ok);
    EXPECT_TRUE(reopened.db().tableExists("spdw"));
    // After the reopen, each table has exactly as many columns as the schema declares for it.
    for (const char* table : {"jhc", "yewuc", "thc", "gsthc"})
        EXPECT_EQ(reopened.db().columns(QString::fromLatin1(table)).size(),
                  db::schema::findTable(QString::fromLatin1(table))->columns.size())
            << table;
    EXPECT_TRUE(unitsOf(reopened.db(), "A").isEmpty());
}

}  // namespace
