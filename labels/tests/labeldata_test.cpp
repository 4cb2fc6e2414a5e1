// The data behind labels on both engines: the goods and their stock, the workstation's choices,
// and in-store barcodes, also given by several programs at once.

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <QSet>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/db/tests/engines.h"
#include "core/services/units.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/inifile.h"
#include "labels/barcode.h"
#include "labels/labeldata.h"
#include "labels/tests/readback.h"

using namespace jxc;
using namespace jxc::labels;
using jxc::test::EngineKind;

namespace {

class LabelData : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override {
        if (!scratch.open(GetParam(), dir, db)) JXC_SKIP_WITHOUT_SERVER();
        db::schema::createNewDatabase(db);
    }
    void addGoods(const QString& code, const QVariant& barcode, const QString& name = {}) {
        db.exec(
            "insert into sp (bianhao, mingcheng, tiaoxingma, lsjia, pfjia, pfjia4) values (?, "
            "?, ?, 3.5, 3.2, 2.75)",
            {code, name.isEmpty() ? code : name, barcode});
    }
    void addStock(const QString& code, const QString& warehouse, double quantity) {
        db.exec("insert into kc (spbianhao, ckbianhao, kcshuliang) values (?, ?, ?)",
                {code, warehouse, quantity});
    }
    QString barcodeOf(const QString& code) {
        return db.scalar("select tiaoxingma from sp where bianhao=" + db::quoted(code)).toString();
    }
    // The code a body gets with its check digit, worked out here digit by digit.
    static QString withCheck(const QString& body) {
        for (int d = 0; d <= 9; ++d)
            if (test::eanChecks(body + QString::number(d))) return body + QString::number(d);
        return {};
    }

    test::TempFolder dir;
    test::ScratchDatabase scratch;
    db::Database db;
};

// A goods item's further units with a barcode follow it as labels of their own: the unit's name,
// code and prices, and as stock the whole cartons the stock makes.
TEST_P(LabelData, FurtherUnitsWithABarcodeFollowTheirGoodsAsLabels) {
    addGoods("SP1", "6901234567892", "可口可乐");
    addStock("SP1", "CK1", 50);
    GoodsUnit carton{"SP1", QStringLiteral("箱"), "6901234567908", 24, {{"lsjia", 80}}};
    GoodsUnit loose{"SP1", QStringLiteral("提"), "", 6, {}};
    saveUnits(db, "SP1", {carton, loose});
    const QList<LabelGoods> goods = withUnitLabels(db, loadLabelGoods(db, {"SP1"}));
    ASSERT_EQ(goods.size(), 2) << "a unit without a code of its own prints none";
    EXPECT_EQ(goods[1].barcode, "6901234567908");
    EXPECT_EQ(goods[1].unit, QStringLiteral("箱"));
    EXPECT_EQ(goods[1].price("lsjia"), 80);
    EXPECT_EQ(goods[1].price("pfjia"), 76.8) << "3.20 a bottle, 24 bottles";
    EXPECT_EQ(goods[1].stock, 2);
}

TEST_P(LabelData, GoodsComeInTheOrderAskedWithTheirStockOverAllWarehouses) {
    addGoods("SP1", "6901234567892", "可口可乐");
    addGoods("SP2", QVariant(), "散装花生");
    addGoods("SP3", "96385074", "雪碧");
    addStock("SP1", "CK1", 2);
    addStock("SP1", "CK2", 1.5);
    addStock("SP3", "CK1", -4);
    const QList<LabelGoods> goods = loadLabelGoods(db, {"SP3", "sp1", "NOPE", "SP2", "SP1"});
    ASSERT_EQ(goods.size(), 3);
    EXPECT_EQ(goods[0].name, "雪碧");
    EXPECT_EQ(goods[0].stock, -4);
    EXPECT_EQ(goods[1].name, "可口可乐");
    EXPECT_EQ(goods[1].stock, 3.5);
    EXPECT_EQ(goods[1].barcode, "6901234567892");
    EXPECT_EQ(goods[1].price("lsjia"), 3.5);
    EXPECT_EQ(goods[1].price("pfjia4"), 2.75);
    EXPECT_EQ(goods[2].barcode, "");
    EXPECT_EQ(goods[2].stock, 0);
    // Labels by stock: every piece begun, none below zero.
    EXPECT_EQ(labelsForStock(3.5), 4);
    EXPECT_EQ(labelsForStock(3.0000001), 3);
    EXPECT_EQ(labelsForStock(-4), 0);
}

TEST_P(LabelData, StoreBarcodesNumberOnAboveEveryCodeOfThePrefixAndSkipGoodsThatHaveOne) {
    // Held codes of prefix 20: number 1, and number 50 with a wrong check digit (its number is
    // taken all the same); others that do not count: prefix 21, a shop code, 14 digits.
    const QString fifty = withCheck("200000000050");
    const QString fiftyWrong =
        fifty.left(12) + QString::number((fifty.back().digitValue() + 1) % 10);
    addGoods("SP1", "2000000000015");
    addGoods("SP2", fiftyWrong);
    addGoods("SP3", "2100000099995");
    addGoods("SP4", "6901234567892");
    addGoods("SP5", "20000000009990");
    addGoods("SP10", QVariant());
    addGoods("SP11", "");
    addGoods("SP12", "  ");

    EXPECT_EQ(giveStoreBarcodes(db, {"SP12", "SP1", "sp10", "SP10", "SP11", "NOPE"}, 0), 3);
    // In the order asked, each code once.
    EXPECT_EQ(barcodeOf("SP12"), withCheck("200000000051"));
    EXPECT_EQ(barcodeOf("SP10"), withCheck("200000000052"));
    EXPECT_EQ(barcodeOf("SP11"), withCheck("200000000053"));
    EXPECT_EQ(barcodeOf("SP1"), "2000000000015");
    EXPECT_EQ(barcodeOf("SP2"), fiftyWrong);

    // Nothing more to give: nothing changes.
    EXPECT_EQ(giveStoreBarcodes(db, {"SP1", "SP10"}, 0), 0);
    EXPECT_EQ(db.scalar("select count(*) from sp where tiaoxingma like '20%'").toInt(), 6);

    // Another prefix starts at its own first number.
    addGoods("SP20", QVariant());
    EXPECT_EQ(giveStoreBarcodes(db, {"SP20"}, 5), 1);
    EXPECT_EQ(barcodeOf("SP20"), withCheck("250000000001"));
    // A prefix the label scale claims as its flag is passed over: its codes would read as
    // weighed goods.
    addGoods("SP21", QVariant());
    EXPECT_EQ(giveStoreBarcodes(db, {"SP21"}, 0, {"20", "21", "28"}), 1);
    EXPECT_EQ(barcodeOf("SP21"), withCheck("220000000001"));
    EXPECT_EQ(storeBarcodePrefix(8, {"28", "29"}), "20");
    QStringList all;
    for (int d = 0; d < 10; ++d)
        all << QStringLiteral("2%1").arg(d);
    EXPECT_EQ(storeBarcodePrefix(0, all), "");
    addGoods("SP22", QVariant());
    EXPECT_THROW(giveStoreBarcodes(db, {"SP22"}, 0, all), db::DbError);
    for (const QString& c : {"SP10", "SP11", "SP12", "SP20", "SP21"})
        EXPECT_EQ(chooseBarcode(barcodeOf(c)).symbology, Symbology::Ean13) << c.toStdString();
}

// Several programs give codes to their own goods at the same time, one goods item per
// transaction: every code is a valid EAN-13 and no two goods share one.
TEST_P(LabelData, ProgramsGivingCodesAtOnceNeverGiveTheSameCode) {
    constexpr int kPrograms = 3;
    constexpr int kEach = 25;
    for (int p = 0; p < kPrograms; ++p)
        for (int i = 0; i < kEach; ++i)
            addGoods(QStringLiteral("P%1_%2").arg(p).arg(i), {});
    const QString target = scratch.target();
    db.close();
    std::vector<pid_t> children;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 0;
            try {
                db::Database own;
                own.openAny(target);
                for (int i = 0; i < kEach; ++i)
                    if (giveStoreBarcodes(own, {QStringLiteral("P%1_%2").arg(p).arg(i)}, 0) != 1)
                        code = 3;
            } catch (...) {
                code = 1;
            }
            // No destructors of the parent's objects run in the child.
            _exit(code);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    db.openAny(target);
    db::ResultSet rs = db.open("select tiaoxingma from sp");
    QSet<QString> codes;
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString c = rs.asString("tiaoxingma");
        EXPECT_TRUE(test::eanChecks(c) && c.startsWith("20")) << c.toStdString();
        codes.insert(c);
    }
    EXPECT_EQ(codes.size(), kPrograms * kEach);
}

INSTANTIATE_TEST_SUITE_P(Engines, LabelData,
                         ::testing::Values(EngineKind::File, EngineKind::Server), test::engineName);

TEST(StoreBarcodes, AFailureHalfWayLeavesEveryGoodsItemAsItWas) {
    test::TempFolder dir;
    db::Database db;
    db.openFile(dir.path("txl.mdb"), true);
    db::schema::createNewDatabase(db);
    for (const char* c : {"SP1", "SP2", "SP3"})
        db.exec("insert into sp (bianhao, mingcheng) values (?, ?)", {c, c});
    db.execNative(
        "create trigger refuse before update on sp when new.bianhao = 'SP3' "
        "begin select raise(abort, 'refused'); end");
    EXPECT_THROW(giveStoreBarcodes(db, {"SP1", "SP2", "SP3"}, 0), db::DbError);
    EXPECT_EQ(db.scalar("select count(*) from sp where tiaoxingma is not null").toInt(), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST(LabelSettingsFile, ChoicesComeBackAndNonsenseReadsAsTheDefault) {
    test::TempFolder dir;
    IniFile ini(dir.write("sys.ini", "[biaoqian]\nqianzhui=7\n"));
    LabelSettings s = readLabelSettings(ini);
    EXPECT_EQ(s.options.sizeMm, QSizeF(40, 30));
    EXPECT_TRUE(s.options.name && s.options.price && s.options.barcode);
    EXPECT_EQ(s.options.priceColumn, "lsjia");
    EXPECT_EQ(s.prefixDigit, 7);

    s.options.sizeMm = QSizeF(55.5, 32);
    s.options.spec = false;
    s.options.priceColumn = "pfjia3";
    s.byStock = true;
    writeLabelSettings(ini, s);
    const LabelSettings back = readLabelSettings(IniFile(ini.path()));
    EXPECT_EQ(back.options.sizeMm, QSizeF(55.5, 32));
    EXPECT_FALSE(back.options.spec);
    EXPECT_TRUE(back.options.unit);
    EXPECT_EQ(back.options.priceColumn, "pfjia3");
    EXPECT_TRUE(back.byStock);
    EXPECT_EQ(back.prefixDigit, 7) << "the prefix set by hand stays";

    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const LabelSettings&)> isDefault;
    };
    const Case cases[] = {
        {"width", "5", [](const LabelSettings& l) { return l.options.sizeMm.width() == 40; }},
        {"height", "abc", [](const LabelSettings& l) { return l.options.sizeMm.height() == 30; }},
        {"jiagelie", "jinjia",
         [](const LabelSettings& l) { return l.options.priceColumn == "lsjia"; }},
        {"qianzhui", "12", [](const LabelSettings& l) { return l.prefixDigit == 0; }},
        {"qianzhui", "-1", [](const LabelSettings& l) { return l.prefixDigit == 0; }},
    };
    for (const Case& c : cases) {
        IniFile bad(dir.write(QStringLiteral("bad_%1_%2.ini").arg(c.key, c.value),
                              QStringLiteral("[biaoqian]\n%1=%2\n").arg(c.key, c.value).toUtf8()));
        EXPECT_TRUE(c.isDefault(readLabelSettings(bad))) << c.key << "=" << c.value;
    }
}

}  // namespace
