// The goods import over a real database: what every row becomes, the rows that stop it, and
// that a stopped import leaves nothing behind.

#include <QFile>

#include "core/services/units.h"
#include "core/sheet/tests/testworkbooks.h"
#include "masterdata/goodsimport.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;
using sheet::Cell;
using sheet::Sheet;

namespace {

// A sheet from rows of values: strings are text cells, numbers number cells, QDates dates.
Sheet sheetOf(const QList<QVariantList>& rows) {
    Sheet s;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // An invalid QVariant leaves the cell unset, so QVariant() gives an empty cell, not
            // empty text, and {} gives a row with no cells.
            if (!v.isValid()) continue;
            if (v.typeId() == QMetaType::QString)
                s.set(r, c, Cell::fromText(v.toString()));
            else if (v.typeId() == QMetaType::QDate)
                s.set(r, c, Cell::fromDate(v.toDate().startOfDay()));
            else
                s.set(r, c, Cell::fromNumber(v.toDouble()));
        }
    }
    return s;
}

// Every import in these tests targets category S1, named 酒水, which SetUp adds after the fixture's
// database is ready.
class GoodsImport : public test::GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        if (HasFatalFailure()) return;
        addCategory("S1", "", "酒水");
    }
    // Returns how many goods the run added, counted from the rows it reports back.
    int import(const Sheet& sheet, const QStringList& chosen) {
        return int(importGoods(sheet, chosen, {"S1", "酒水"}).rows.size());
    }
    int count(const QString& table) { return scalar("select count(*) from " + table).toInt(); }
    // Opens the sp rows with exactly this name, with the name bound as a parameter.
    db::ResultSet goods(const QString& name) {
        return db().open("select * from sp where mingcheng=?", {name});
    }
};

TEST_F(GoodsImport, EveryRowBecomesAGoodsItemOfTheCategory) {
    const Sheet sheet = sheetOf({
        {"名称", "条码", "进价", "零售价", "单位", "备注", "拼音", "库存下限"},
        {"青岛啤酒", 6901234567890.0, "3.50", 5, "瓶", "不导入", "xx", 12},
        {},  // an empty row in between is skipped
        {" 红星二锅头 ", "6902", " 1,234.5 ", "五元", QVariant(), QVariant(), QVariant(), ""},
    });
    // Each entry maps the sheet column at the same position to a field caption. The empty sixth
    // entry leaves the 备注 column out.
    const QStringList chosen{"商品名称", "条形码", "进价", "零售价",
                             "单位",     "",       "拼音", "库存下限"};
    // The progress callback records each (done, total) pair it is given.
    std::vector<std::pair<int, int>> steps;
    const ImportedGoods added =
        importGoods(sheet, chosen, {"S1", "酒水"},
                    [&](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_FALSE(steps.empty());
    // The last report is 3 of 3: the total counts the three rows below the header, the empty row
    // included.
    EXPECT_EQ(steps.back(), std::make_pair(3, 3));
    // What the window shows of the goods added in this run is what the table holds.
    ASSERT_EQ(added.rows.size(), 2);
    // Each list in added.rows follows importedGoodsColumns. Its first value is used as the bianhao
    // to find the stored row.
    const QStringList& columns = importedGoodsColumns();
    for (const QVariantList& values : added.rows) {
        db::ResultSet stored = db().open("select * from sp where bianhao=?", {values[0]});
        ASSERT_EQ(stored.recordCount(), 1);
        for (int c = 0; c < columns.size(); ++c)
            EXPECT_EQ(stored.value(columns[c]).toString(), values[c].toString())
                << columns[c].toStdString();
    }

    db::ResultSet beer = goods("青岛啤酒");
    ASSERT_EQ(beer.recordCount(), 1);
    EXPECT_TRUE(beer.asString("bianhao").startsWith("SP"));
    EXPECT_EQ(beer.asString("spfl"), "S1");
    EXPECT_EQ(beer.asString("leixing"), "酒水");
    EXPECT_EQ(beer.asString("sfkb"), "否");
    EXPECT_EQ(beer.asString("sfts"), "否");
    EXPECT_EQ(beer.asString("sfjkc"), "是");
    EXPECT_EQ(beer.asString("mc"), "");
    EXPECT_EQ(beer.asString("pinyin"), "qdpj");  // computed; the mapped column is not used
    // A barcode in a number cell is stored as its whole digits, with no decimal point or exponent.
    EXPECT_EQ(beer.asString("tiaoxingma"), "6901234567890");
    EXPECT_EQ(beer.asString("danwei"), "瓶");
    EXPECT_EQ(beer.asDouble("jinjia"), 3.5);
    EXPECT_EQ(beer.asDouble("lsjia"), 5);
    EXPECT_EQ(beer.asDouble("pfjia"), 0);  // not mapped
    EXPECT_EQ(beer.asDouble("xianxian"), 12);
    EXPECT_EQ(beer.asDouble("shangxian"), 10000);  // not mapped
    EXPECT_EQ(beer.asDouble("avgPrice"), 3.5);     // starts at the purchase price
    EXPECT_EQ(beer.asString("miaoshu"), "");

    db::ResultSet spirit = goods("红星二锅头");  // surrounding spaces dropped
    ASSERT_EQ(spirit.recordCount(), 1);
    EXPECT_EQ(spirit.asString("pinyin"), "hxegt");
    // Spaces around " 1,234.5 " and its thousands separator are dropped, giving 1234.5.
    EXPECT_EQ(spirit.asDouble("jinjia"), 1234.5);
    EXPECT_EQ(spirit.asDouble("lsjia"), 0);     // letters read as 0
    EXPECT_EQ(spirit.asDouble("xianxian"), 0);  // an empty mapped cell reads as 0
    EXPECT_NE(spirit.asString("bianhao"), beer.asString("bianhao"));
}

TEST_F(GoodsImport, LimitsAndAverageCostFollowTheirMapping) {
    const Sheet sheet = sheetOf({
        {"名称", "进价", "上限", "均价"},
        {"甲", 10, QVariant(), 8},
        {"乙", 10, 50, QVariant()},
    });
    import(sheet, {"商品名称", "进价", "库存上限", "移动平均价"});
    // A mapped but empty upper limit gives 0. An unmapped one gives 10000, as in the test above.
    EXPECT_EQ(goods("甲").asDouble("shangxian"), 0);  // mapped but empty: 0
    EXPECT_EQ(goods("乙").asDouble("shangxian"), 50);
    EXPECT_EQ(goods("甲").asDouble("avgPrice"), 8);
    EXPECT_EQ(goods("乙").asDouble("avgPrice"), 10);  // an empty average: the purchase price
}

TEST_F(GoodsImport, DuplicateNamesAndBarcodesAreTakenAsTheyCome) {
    addGoods("SP1", "青岛啤酒", "S1", "酒水");
    exec("update sp set tiaoxingma='690' where bianhao='SP1'");
    const Sheet sheet = sheetOf({{"名称", "条码"}, {"青岛啤酒", "690"}, {"青岛啤酒", "690"}});
    // Neither an existing name nor a repeated barcode refuses a row, so both rows are added.
    EXPECT_EQ(import(sheet, {"商品名称", "条形码"}), 2);
    EXPECT_EQ(scalar("select count(*) from sp where tiaoxingma='690'").toInt(), 3);
    // The new codes step over the code that was added by hand.
    EXPECT_EQ(scalar("select count(distinct bianhao) from sp").toInt(), 3);
}

TEST_F(GoodsImport, ARowThatCannotBeImportedStopsItAndNothingIsStored) {
    addGoods("SP1", "原有商品", "S1", "酒水");
    // 51 characters, one more than the 50 the message names.
    const QString longName(51, QChar(u'长'));
    // row is the sheet row counted from 1, with the header as row 1. column counts from 0, so
    // column 1 is the B in the message.
    struct Case {
        const char* what;
        QList<QVariantList> rows;
        const char* message;
        int row, column;
    };
    const Case cases[] = {
        {"a row without a name",
         {{"编码", "名称", "进价"}, {"A1", "啤酒", 3}, {"A2", QVariant(), 4}},
         "第3行，B列“名称”：商品名称为必填项",
         3,
         1},
        {"a name longer than its column",
         {{"编码", "名称", "进价"}, {"A1", longName, 3}},
         "第2行，B列“名称”：商品名称超过50个字符",
         2,
         1},
        {"a price beyond the range of money",
         {{"编码", "名称", "进价"}, {"A1", "啤酒", 3}, {"A2", "白酒", 1e16}},
         "第3行，C列“进价”：进价的数值超出范围",
         3,
         2},
    };
    // Taken once. After every refused case the count must still be the same, even where earlier
    // rows of that sheet were valid.
    const int counterBefore = count("tceshi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            import(sheetOf(c.rows), {"自编号", "商品名称", "进价"});
            // Reached only if import returned without throwing ImportError.
            ADD_FAILURE() << "imported";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
            EXPECT_EQ(e.sheetRow(), c.row);
            EXPECT_EQ(e.sheetColumn(), c.column);
        }
        // Only SP1 is left: the valid rows before the refused one are not kept either.
        EXPECT_EQ(count("sp"), 1);
        EXPECT_EQ(count("tceshi"), counterBefore);  // no code was drawn either
        // A depth of 0 shows the import's transaction was closed on the error path.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(GoodsImport, AnEngineFailureNamesTheRowAndRollsBack) {
    // An SQLite trigger aborts the insert of the row named 坏 with the text "refused".
    db().execNative(
        "create trigger refuse before insert on sp when new.mingcheng='坏' "
        "begin select raise(abort, 'refused'); end");
    const Sheet sheet = sheetOf({{"名称"}, {"好"}, {"坏"}});
    try {
        import(sheet, {"商品名称"});
        FAIL() << "imported";
    } catch (const ImportError& e) {
        // The engine's error becomes an ImportError that names row 3, the second data row, and no
        // column, and that carries the engine's text.
        EXPECT_TRUE(e.message().startsWith("第3行：")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("refused"));
    }
    // The row 好, inserted before the failure, is rolled back with the rest.
    EXPECT_EQ(count("sp"), 0);
}

TEST_F(GoodsImport, ReadsNumbersFromTextAsPeopleWriteThem) {
    struct Case {
        Cell cell;
        std::optional<double> number;
    };
    // Full-width digits and point are read. A comma is accepted only in groups of three, so "1,23"
    // fails. Trailing units, inf, nan, empty text, date cells and empty cells give no number.
    const Case cases[] = {
        {Cell::fromNumber(12.5), 12.5},
        {Cell::fromText("12.5"), 12.5},
        {Cell::fromText(" 3 "), 3},
        {Cell::fromText("-2"), -2},
        {Cell::fromText("1,234.50"), 1234.5},
        {Cell::fromText("１２．５"), 12.5},  // full-width, as a Chinese input method types it
        {Cell::fromText("1e3"), 1000},
        {Cell::fromText(".5"), 0.5},
        {Cell::fromText("abc"), std::nullopt},
        {Cell::fromText("12.5元"), std::nullopt},
        {Cell::fromText("1,23"), std::nullopt},
        {Cell::fromText("inf"), std::nullopt},
        {Cell::fromText("nan"), std::nullopt},
        {Cell::fromText(""), std::nullopt},
        {Cell::fromDate(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), std::nullopt},
        {Cell(), std::nullopt},
    };
    for (const Case& c : cases) {
        // The cell's text names the case in a failure report.
        SCOPED_TRACE(c.cell.toText().toStdString());
        EXPECT_EQ(importNumber(c.cell), c.number);
    }
}

TEST_F(GoodsImport, TheMappingNeedsTheNameAndEachFieldOnce) {
    const QStringList captions = importCaptions();
    // Twenty-two captions for goods fields, then six for unit 2 and six for unit 3, with unit 2's
    // name at index 22.
    ASSERT_EQ(captions.size(), 22 + 12) << "the goods fields, then two further units' six";
    EXPECT_EQ(captions[1], "商品名称");
    EXPECT_EQ(captions[22], "单位2名称");
    EXPECT_EQ(captions[33], "单位3批发价");
    struct Case {
        QStringList chosen;
        const char* refusal;
    };
    // The name caption must be chosen, and a non-empty caption may appear only once. Empty entries
    // may repeat, and the order is free.
    const Case cases[] = {
        {{"", "进价"}, "商品名称必须选择"},
        {{"商品名称", "进价", "进价"}, "不能选择相同的字段"},
        {{"商品名称", "", ""}, ""},
        {{"进价", "商品名称", "拼音"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mappingRefusal(c.chosen, captions).toStdString(), c.refusal);
    // Chosen captions become field names mapped to sheet column indexes, and empty entries are
    // dropped.
    EXPECT_EQ(mappedColumns({"进价", "", "商品名称"}, captions),
              (QHash<QString, int>{{"jinjia", 0}, {"mingcheng", 2}}));

    // Captions follow the settings file.
    m.settings().writeString("sp", "mingcheng", "品名");
    const QStringList renamed = importCaptions();
    EXPECT_EQ(renamed[1], "品名");
    EXPECT_EQ(mappingRefusal({"商品名称"}, renamed).toStdString(), "品名必须选择");
}

// A missing header becomes F plus its 1-based position, and a number header becomes its text. A
// column that exists only in a later row is still named.
TEST_F(GoodsImport, ColumnsWithoutANameAreNamedByTheirPlace) {
    EXPECT_EQ(sheetColumnNames(sheetOf({{"名称", QVariant(), 2026}, {1, 2, 3, 4}})),
              (QStringList{"名称", "F2", "2026", "F4"}));
}

// The whole way from a file the user picks: both formats, by content.
TEST_F(GoodsImport, ImportsFromXlsAndXlsxFiles) {
    const QList<sheet::test::TestSheet> book{
        {"商品", {{"名称", "进价", "产地"}, {"喆喆饼干🍪", 2.5, "天津"}, {"燕京啤酒", 3, "北京"}}}};
    int n = 0;
    for (const QByteArray& bytes : {sheet::test::xlsOf(book), sheet::test::xlsxOf(book)}) {
        // The xls and xlsx bytes are both written under a .xls name, so openWorkbook has to tell
        // the format from the content.
        const QString path = dir.write(QStringLiteral("book%1.xls").arg(n++), bytes);
        const Sheet s = sheet::openWorkbook(path)->sheet(0);
        EXPECT_EQ(import(s, {"商品名称", "进价", "产地"}), 2);
    }
    // Each of the two imports added the item, so two rows carry the name, emoji included.
    EXPECT_EQ(scalar("select count(*) from sp where mingcheng='喆喆饼干🍪'").toInt(), 2);
    EXPECT_EQ(goods("燕京啤酒").asString("candi"), "北京");
    // The emoji adds no letter to the pinyin.
    EXPECT_EQ(goods("喆喆饼干🍪").asString("pinyin"), "zzbg");
}

}  // namespace

namespace {

// A sheet may give each goods item's carton (and one more unit) beside it: its name, barcode,
// count and prices. A unit without its count, or with a barcode another item holds, stops the
// import naming the row.
TEST_F(GoodsImport, FurtherUnitsComeFromTheirOwnColumns) {
    // The last four captions map unit 2's name, barcode, count of base units and retail price.
    const QStringList chosen{"商品名称",  "条形码",          "零售价",     "单位2名称",
                             "单位2条码", "单位2含基本单位", "单位2零售价"};
    const Sheet sheet = sheetOf({
        {"名称", "条码", "售价", "大单位", "大条码", "含量", "大售价"},
        {"啤酒", "691", 3, "箱", "6912", 24, 60},
        {"白酒", "692", 50, QVariant(), QVariant(), QVariant(), QVariant()},
    });
    EXPECT_EQ(import(sheet, chosen), 2);
    const QString beer = goods("啤酒").asString("bianhao");
    // unitsOf lists an item's further units. prices holds only the mapped price columns, keyed by
    // the base field name.
    const QList<GoodsUnit> units = unitsOf(db(), beer);
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0].name, QStringLiteral("箱"));
    EXPECT_EQ(units[0].barcode, "6912");
    EXPECT_DOUBLE_EQ(units[0].factor, 24);
    EXPECT_EQ(units[0].prices, (QHash<QString, double>{{"lsjia", 60}}));
    // A row whose unit columns are all empty gets no unit.
    EXPECT_TRUE(unitsOf(db(), goods("白酒").asString("bianhao")).isEmpty());

    const struct {
        QList<QVariantList> rows;
        const char* message;
    } refused[] = {
        {{{"名称", "条码", "售价", "大单位", "大条码", "含量", "大售价"},
          {"米", "693", 3, "袋", "6932", QVariant(), QVariant()}},
         "第2行，F列“含量”：单位2含基本单位必须大于 0"},
        {{{"名称", "条码", "售价", "大单位", "大条码", "含量", "大售价"},
          {"面", "694", 3, "袋", "6912", 10, QVariant()}},
         "第2行：条码 6912 已是商品“啤酒”的单位“箱”的条码"},
    };
    // After each refused sheet, sp still holds just the two goods from the first import.
    for (const auto& c : refused) {
        try {
            import(sheetOf(c.rows), chosen);
            ADD_FAILURE() << "imported";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
        EXPECT_EQ(count("sp"), 2);
    }
}

}  // namespace
