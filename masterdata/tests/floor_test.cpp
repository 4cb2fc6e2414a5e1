// Special-model sizes and the conversion unit.

#include "masterdata/floor_frm.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;

namespace {

using Floor = test::GoodsFixture;

// The cases run in order against the same floor table, so the third case sees the 60x60 stored by
// the first.
TEST_F(Floor, SizesAreCheckedAndStoredAsDefinitions) {
    struct Case {
        const char* a;
        const char* b;
        const char* refusal;
        const char* why;
    } cases[] = {
        {"60", "60", "", "two numbers"},
        {" 30 ", "40", "", "parts are trimmed"},
        {"60", "60", kSizeExists, "the same size twice"},
        {"6x0", "60", "字符里边大于1个x号，不能保存", "an x typed into a box"},
        {"a", "1", "输入内容不能转化为数字", "not a number"},
        {"", "", "输入内容不能转化为数字", "empty boxes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addGoodsSize("SP1", c.a, c.b), QString::fromUtf8(c.refusal)) << c.why;
    // Only the two accepted cases wrote rows.
    db::ResultSet rows = db().open("select * from floor order by id");
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.asString("guige"), "60x60");
    // js is the product of the two parts: 60 × 60 = 3600.
    EXPECT_DOUBLE_EQ(rows.asDouble("js"), 3600);
    EXPECT_EQ(rows.asString("ckbianhao"), "");
    EXPECT_EQ(rows.asString("spbianhao"), "SP1");
    EXPECT_DOUBLE_EQ(rows.asDouble("sl"), 0);
    rows.next();
    // The trimmed " 30 " and 40 are stored as 30x40.
    EXPECT_EQ(rows.asString("guige"), "30x40");
    // The same size of another goods item is a size of its own.
    EXPECT_EQ(addGoodsSize("SP2", "60", "60"), "");
}

TEST_F(Floor, ConversionUnitIsFrozenOnceASizeExists) {
    // With nothing stored in the settings, the unit reads as 10000.
    EXPECT_EQ(conversionUnitText(), "10000");
    // Text, zero and negative numbers all get the same refusal.
    EXPECT_EQ(setConversionUnit("abc"), QString::fromUtf8(kUnitNotNumber));
    EXPECT_EQ(setConversionUnit("0"), QString::fromUtf8(kUnitNotNumber));
    EXPECT_EQ(setConversionUnit("-217"), QString::fromUtf8(kUnitNotNumber));
    // An accepted unit is written to floor/guige.
    EXPECT_EQ(setConversionUnit("1000000"), "");
    EXPECT_DOUBLE_EQ(m.settings().readFloat("floor", "guige", 0), 1000000);
    ASSERT_EQ(addGoodsSize("SP1", "60", "60"), "");
    // Once a size row exists, a new unit is refused and the stored 1000000 stays.
    EXPECT_EQ(setConversionUnit("100"), QString::fromUtf8(kUnitFrozen));
    EXPECT_DOUBLE_EQ(m.settings().readFloat("floor", "guige", 0), 1000000);
}

}  // namespace
