// Goods storage: defaults and validation of a save, pictures, and deletion.

#include <QFile>
#include <QImage>

#include "masterdata/goods.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;

namespace {

// Fixture for the goods tests. Each test starts with one category row S1, which has no parent, and
// a result set over all of sp. saveGoods is handed that result set, and the tests requery it
// before reading a saved row back.
class Goods : public test::GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        // valid() puts S1 into spfl, so an input built from valid() always names a category row
        // that exists.
        addCategory("S1", "", "瓷砖");
        // The result set is opened before any goods are saved, so it starts empty. The tests call
        // requery() and first() to reach rows saved since.
        list = db().open("select * from sp");
    }
    // The smallest input goodsInputRefusal accepts: a name, a category key and its type text, with
    // every other field left at the GoodsInput default.
    GoodsInput valid() {
        GoodsInput in;
        in.mingcheng = "地砖";
        in.leixing = "瓷砖";
        in.spfl = "S1";
        return in;
    }
    // Writes a 4×3 image of one colour into the test folder and returns its path. QImage picks the
    // format from the file suffix, so red.png and blue.jpg later store ".png" and ".jpg".
    QString picture(const QString& name, const QColor& colour) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.path(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The column name c is pasted into the SQL unquoted, so it must be a plain column name; only
    // the code is quoted.
    QVariant column(const QString& code, const QString& c) {
        return scalar("select " + c + " from sp where bianhao=" + db::quoted(code));
    }
    db::ResultSet list;
};

// The empty string means the input is accepted. A refusal names the field by its title: first the
// title from settings section sp, and after that section is erased, the built-in one.
TEST_F(Goods, RequiredNameAndCategoryAreNamedByTheirTitles) {
    GoodsInput in = valid();
    EXPECT_EQ(goodsInputRefusal(in), "");
    // Spaces alone count as a missing name, so the name is trimmed before the check.
    in.mingcheng = "  ";
    EXPECT_EQ(goodsInputRefusal(in), "商品名称为必填项");  // title from section sp
    in = valid();
    in.spfl.clear();
    EXPECT_EQ(goodsInputRefusal(in), "商品类型为必填项");
    // After the section is erased, the same missing category gives a different message, which
    // shows the title is read at each call.
    m.settings().eraseSection("sp");
    EXPECT_EQ(goodsInputRefusal(in), "产品类型为必填项");  // the built-in default
    in = valid();
    in.mingcheng.clear();
    EXPECT_EQ(goodsInputRefusal(in), "产品名称为必填项");
}

TEST_F(Goods, NumbersAndAverageCostDefaults) {
    GoodsInput in = valid();
    in.jinjia = "12.5";
    in.lsjia = "abc";   // malformed: 0
    in.shangxian = "";  // empty upper limit: 10000
    in.xianxian = "";
    // A single quote and double quotes in the name come back unchanged, so they do not break the
    // SQL that stores it.
    in.mingcheng = "O'Brien \"砖\"";
    // With false as the third argument, saveGoods adds a new row and returns the new code, which
    // starts with SP. The empty fourth argument means no picture.
    const QString code = saveGoods(list, in, false, {});
    EXPECT_TRUE(code.startsWith("SP"));
    EXPECT_EQ(column(code, "mingcheng").toString(), "O'Brien \"砖\"");
    EXPECT_DOUBLE_EQ(column(code, "lsjia").toDouble(), 0);
    EXPECT_DOUBLE_EQ(column(code, "shangxian").toDouble(), 10000);
    // An empty lower limit becomes 0, unlike the upper limit's 10000.
    EXPECT_DOUBLE_EQ(column(code, "xianxian").toDouble(), 0);
    EXPECT_DOUBLE_EQ(column(code, "avgPrice").toDouble(), 12.5);  // a new item: purchase price
    EXPECT_EQ(column(code, "sfjkc").toString(), "是");
    EXPECT_EQ(column(code, "sfkb").toString(), "否");

    // Editing keeps the average cost it has; an item without one takes the purchase price.
    list.requery();
    // fromRow reads the current row of list, so list must be requeried and placed on the saved row
    // first.
    list.first();
    GoodsInput edit = GoodsInput::fromRow(list);
    edit.jinjia = "20";
    // On edit, jinjia goes from 12.5 to 20, but the stored avgPrice of 12.5 is kept.
    saveGoods(list, edit, true, {});
    EXPECT_DOUBLE_EQ(column(code, "avgPrice").toDouble(), 12.5);
    EXPECT_EQ(column(code, "bianhao").toString(), code);  // the code never changes
    // Once avgPrice is null, an edit with jinjia 20 fills it with 20, so an edit also fills a
    // missing average cost from the purchase price.
    exec("update sp set avgPrice=null");
    list.requery();
    list.first();
    saveGoods(list, GoodsInput::fromRow(list), true, {});
    EXPECT_DOUBLE_EQ(column(code, "avgPrice").toDouble(), 20);

    // Two goods items may share a barcode.
    in.tiaoxingma = "690";
    // The same input saved twice gives two codes, and no uniqueness is asked of the barcode.
    const QString a = saveGoods(list, in, false, {});
    const QString b = saveGoods(list, in, false, {});
    EXPECT_NE(a, b);
    EXPECT_EQ(scalar("select count(*) from sp where tiaoxingma='690'").toInt(), 2);
}

TEST_F(Goods, OnePictureStoredReplacedShownAndRemoved) {
    const QString red = picture("red.png", Qt::red);
    const QString blue = picture("blue.jpg", Qt::blue);
    // The fourth argument is the picture's path. The save stores one myole row keyed by spid, with
    // the file's suffix in tpgs.
    const QString code = saveGoods(list, valid(), false, red);
    EXPECT_TRUE(hasPicture(code));
    EXPECT_EQ(scalar("select tpgs from myole where spid=" + db::quoted(code)).toString(), ".png");

    // writePictureFile writes the stored bytes under the program folder's picture folder, named by
    // code plus stored suffix, and returns the path. The byte comparison below shows the bytes
    // come back unchanged.
    const QString shown = writePictureFile(code);
    EXPECT_EQ(shown, m.programFolder() + "/picture/" + code + ".png");
    QFile original(red), written(shown);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), original.readAll());

    list.requery();
    list.first();
    // A second picture replaces the first: myole still has one row, now ".jpg".
    saveGoods(list, GoodsInput::fromRow(list), true, blue);
    EXPECT_EQ(scalar("select count(*) from myole").toInt(), 1);
    EXPECT_EQ(scalar("select tpgs from myole").toString(), ".jpg");

    // Cleared in the dialog: the row goes.
    saveGoods(list, GoodsInput::fromRow(list), true, {});
    // An empty picture path on edit removes the row, and writePictureFile then returns an empty
    // string.
    EXPECT_FALSE(hasPicture(code));
    EXPECT_EQ(writePictureFile(code), "");
}

// isPictureFile goes by content, not suffix: text named .jpg fails, a missing file fails, a real
// bmp passes.
TEST_F(Goods, AFileThatIsNoPictureIsNotTakenForOne) {
    const QString text = dir.write("not.jpg", "plain text, not a picture");
    EXPECT_FALSE(isPictureFile(text));
    EXPECT_FALSE(isPictureFile(dir.path("missing.png")));
    EXPECT_TRUE(isPictureFile(picture("ok.bmp", Qt::green)));
}

TEST_F(Goods, AFailedSaveStoresNeitherRowNorPicture) {
    const QString code = saveGoods(list, valid(), false, {});
    list.requery();
    list.first();
    // A picture file that vanished before "确定": the whole save is undone.
    GoodsInput in = GoodsInput::fromRow(list);
    in.mingcheng = "改名";
    // The vanished file makes saveGoods throw db::DbError. The rename made in the same call is not
    // kept, and no picture row is left.
    EXPECT_THROW(saveGoods(list, in, true, dir.path("gone.png")), db::DbError);
    EXPECT_EQ(column(code, "mingcheng").toString(), "地砖");
    EXPECT_FALSE(hasPicture(code));
    // After the failure the current row of list shows the stored name, not the edited one.
    EXPECT_EQ(list.asString("mingcheng"), "地砖");  // the list shows the table again
}

TEST_F(Goods, DeletingABundleGivesItsComponentsTheirStockBack) {
    addGoods("SP1", "零件");
    addGoods("SP2", "套装");
    // sfkb 是 makes SP2 the bundle in this test.
    exec("update sp set sfkb='是' where bianhao='SP2'");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 5, 'CK1')");
    // SP2 holds spshuliang 2 of SP1 from warehouse CK1, with chushi 3.
    exec(
        "insert into dbsp (sp, spbianhao, spshuliang, kbchangku, chushi) "
        "values ('SP2', 'SP1', 2, 'CK1', 3)");
    exec("insert into myole (spid, tpgs) values ('SP2', '.jpg')");
    deleteGoods("SP2");
    // 5 + 2 × 3 = 11: deleting the bundle adds spshuliang times chushi back to the component's
    // stock in kbchangku.
    EXPECT_DOUBLE_EQ(scalar("select kcshuliang from kc where spbianhao='SP1'").toDouble(), 11);
    // The dbsp row, the bundle's sp row and its picture row all go with it.
    EXPECT_EQ(scalar("select count(*) from dbsp").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from sp where bianhao='SP2'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from myole").toInt(), 0);
    // A plain item leaves the stock of others alone.
    deleteGoods("SP1");
    EXPECT_EQ(scalar("select count(*) from sp").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from kc").toInt(), 1);
}

TEST_F(Goods, DeletingABundleRecreatesAComponentsPurgedStockRow) {
    addGoods("SP1", "零件");
    addGoods("SP2", "套装");
    exec("update sp set sfkb='是' where bianhao='SP2'");
    exec(
        "insert into dbsp (sp, spbianhao, spshuliang, kbchangku, chushi) "
        "values ('SP2', 'SP1', 2, 'CK1', 3)");
    // The component's stock row was purged (a data clearing) after the bundle was made.
    deleteGoods("SP2");
    // With no kc row for SP1 in CK1, deletion inserts one holding 2 × 3 = 6.
    EXPECT_DOUBLE_EQ(
        scalar("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'").toDouble(),
        6);
}

// goodsStockTotal sums kcshuliang over every warehouse: 2 + 3 = 5. An item with no kc row gets a
// null QVariant, not 0.
TEST_F(Goods, StockTotalAndOpeningStockRule) {
    addGoods("SP1", "有库存");
    addGoods("SP2", "无库存");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 2, 'CK1')");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 3, 'CK2')");
    EXPECT_DOUBLE_EQ(goodsStockTotal("SP1").toDouble(), 5);
    EXPECT_TRUE(goodsStockTotal("SP2").isNull());
    // needsOpeningStock is false for SP1, which has stock rows, and true for SP2, which has none,
    // when the flag is 是. With 否 it is false.
    EXPECT_FALSE(needsOpeningStock("SP1", "是"));
    EXPECT_TRUE(needsOpeningStock("SP2", "是"));
    EXPECT_FALSE(needsOpeningStock("SP2", "否"));  // a service item has no stock
    // Any stock row, even of quantity 0, blocks deletion.
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP2', 0, 'CK1')");
    // canDeleteGoodsOrWarehouse takes a column and a value, and a row of quantity 0 already makes
    // it refuse.
    EXPECT_FALSE(m.canDeleteGoodsOrWarehouse("spbianhao", "SP2"));
}

}  // namespace
