// The plain split and recombination, over every table they touch: kc of the whole and the
// detail goods, the new detail goods in sp, the split record in cfptsp and the code counter.

#include "inventory/splitting.h"

#include <functional>

#include "core/db/dberror.h"
#include "inventory/tests/bundles/bundle_fixture.h"

using namespace jxc;
using namespace jxc::inventory;
using jxc::test::u8;

namespace {

class Splitting : public test::BundleFixture {
protected:
    // What a split may change: every row of kc, sp, cfptsp and the counter, as text.
    QStringList state() {
        QStringList out;
        // tceshi is included so that a failed split can be seen to leave the code counter as it
        // was.
        for (const char* table : {"kc", "sp", "cfptsp", "tceshi"}) {
            db::ResultSet rs = db().open(QStringLiteral("select * from ") + table);
            for (rs.first(); !rs.eof(); rs.next()) {
                QStringList values;
                for (int c = 0; c < rs.columnCount(); ++c)
                    values << rs.value(c).toString();
                out << QString(table) + " " + values.join('|');
            }
        }
        // The selects have no order, so the lines are sorted before two snapshots are compared.
        out.sort();
        return out;
    }
    // A first split of the case into bottles, with the proposal as the dialog would store it.
    PlainSplit firstSplit(const QString& quantity, const QString& ratio = "24") {
        PlainSplit s;
        s.whole = "XB1";
        s.warehouse = "CK1";
        s.quantity = quantity;
        s.ratio = ratio;
        // detailProposal gets the same 24 as the ratio text; the name and unit are then replaced,
        // because the proposal copies the case's.
        s.newDetail = detailProposal("XB1", 24);
        s.newDetail->mingcheng = u8("青岛啤酒(瓶)");
        s.newDetail->danwei = u8("瓶");
        return s;
    }
    PlainSplit laterSplit(const QString& detail, const QString& quantity,
                          const QString& ratio = "24") {
        // A later split names the existing detail goods by code and carries no new-goods proposal.
        PlainSplit s;
        s.whole = "XB1";
        s.warehouse = "CK1";
        s.quantity = quantity;
        s.ratio = ratio;
        s.detail = detail;
        return s;
    }
};

TEST_F(Splitting, TheProposalDividesEveryPriceByTheRatio) {
    // Each price is the case's price divided by 24 and rounded to four decimals: 48/24 = 2, 58/24
    // = 2.41666… → 2.4167, and the average 50/24 = 2.08333… → 2.0833. Prices come back as text
    // without trailing zeros, as "2" and "2.5" show.
    const std::optional<GoodsInput> p = detailProposal("XB1", 24);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->jinjia, "2");
    EXPECT_EQ(p->lsjia, "3");
    EXPECT_EQ(p->pfjia, "2.5");
    EXPECT_EQ(p->pfjia2, "2.4167") << "money keeps four decimals";
    EXPECT_EQ(p->pfjia3, "2.3333");
    EXPECT_EQ(p->pfjia4, "2.25");
    EXPECT_DOUBLE_EQ(p->avgPrice.toDouble(), 2.0833);
    // Everything else is the whole goods' own.
    EXPECT_EQ(p->mingcheng, u8("青岛啤酒(箱)"));
    EXPECT_EQ(p->spfl, "002");
    EXPECT_EQ(p->leixing, u8("饮料"));
    EXPECT_EQ(p->scchangjia, u8("青岛啤酒厂"));
    EXPECT_EQ(p->shangxian, "100");
    EXPECT_DOUBLE_EQ(p->jifen, 3);

    EXPECT_FALSE(detailProposal("XB1", 0)) << "a ratio of 0 never divides";
    EXPECT_FALSE(detailProposal("XB1", -2));
    EXPECT_FALSE(detailProposal("XB9", 24)) << "no such goods";
    db().exec("update sp set avgPrice=null where bianhao='XB1'");
    EXPECT_TRUE(detailProposal("XB1", 24)->avgPrice.isNull()) << "no average stays none";
}

TEST_F(Splitting, AFirstSplitCreatesTheBottleAndRecordsTheRatio) {
    // Splitting 2 cases at 24 leaves 10 − 2 = 8 cases and creates 2 × 24 = 48 bottles under a new
    // code starting with "SP".
    const QString bottle = splitGoods(firstSplit("2"));

    EXPECT_TRUE(bottle.startsWith("SP")) << bottle.toStdString();
    EXPECT_DOUBLE_EQ(stock("XB1", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stock(bottle, "CK1"), 48);
    // The record ties the case to its bottle goods and stores the ratio in mxsl.
    db::ResultSet record = db().open("select * from cfptsp");
    ASSERT_EQ(record.recordCount(), 1);
    record.first();
    EXPECT_EQ(record.asString("spbianhao"), "XB1");
    EXPECT_EQ(record.asString("sp"), bottle);
    EXPECT_DOUBLE_EQ(record.asDouble("mxsl"), 24);

    db::ResultSet sp = db().open("select * from sp where bianhao=?", {bottle});
    ASSERT_EQ(sp.recordCount(), 1);
    sp.first();
    EXPECT_EQ(sp.asString("mingcheng"), u8("青岛啤酒(瓶)"));
    EXPECT_EQ(sp.asString("danwei"), u8("瓶"));
    EXPECT_EQ(sp.asString("spfl"), "002");
    EXPECT_DOUBLE_EQ(sp.asDouble("jinjia"), 2);
    EXPECT_DOUBLE_EQ(sp.asDouble("lsjia"), 3);
    EXPECT_DOUBLE_EQ(sp.asDouble("pfjia2"), 2.4167);
    EXPECT_DOUBLE_EQ(sp.asDouble("avgPrice"), 2.0833);
    // Neither split changes the case's average cost.
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='XB1'"), 50);

    // The next split reuses the bottle and the record; a ratio typed differently counts for
    // that split only.
    const std::optional<SplitRecord> stored = splitRecordOf("XB1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->detail, bottle);
    EXPECT_DOUBLE_EQ(stored->ratio, 24);
    const int goods = count("select count(*) from sp");
    // At ratio 24 one case gives 24 bottles, and at a typed 12 it gives 12: 48 + 24 + 12 = 84
    // bottles, 8 − 1 − 1 = 6 cases. Neither split creates goods or a second record, and mxsl stays
    // 24.
    EXPECT_EQ(splitGoods(laterSplit(bottle, "1")), bottle);
    EXPECT_EQ(splitGoods(laterSplit(bottle, "1", "12")), bottle);
    EXPECT_DOUBLE_EQ(stock("XB1", "CK1"), 6);
    EXPECT_DOUBLE_EQ(stock(bottle, "CK1"), 84);
    EXPECT_EQ(count("select count(*) from sp"), goods);
    EXPECT_EQ(count("select count(*) from cfptsp"), 1);
    EXPECT_DOUBLE_EQ(number("select mxsl from cfptsp"), 24);
}

TEST_F(Splitting, ANegativeQuantityRecombinesBottlesIntoCases) {
    const QString bottle = splitGoods(firstSplit("2"));
    ASSERT_DOUBLE_EQ(stock(bottle, "CK1"), 48);
    // A quantity of −1 packs 24 bottles back into one case: 48 − 24 = 24 bottles and 8 + 1 = 9
    // cases.
    splitGoods(laterSplit(bottle, "-1"));
    EXPECT_DOUBLE_EQ(stock(bottle, "CK1"), 24);
    EXPECT_DOUBLE_EQ(stock("XB1", "CK1"), 9);
    splitGoods(laterSplit(bottle, "-1"));
    EXPECT_DOUBLE_EQ(stock(bottle, "CK1"), 0);
    // With 0 bottles left, a further recombination is refused because it needs 24.
    EXPECT_EQ(plainSplitRefusal(laterSplit(bottle, "-1")), u8(kShortDetailStock))
        << "fewer than 24 bottles left";
    EXPECT_EQ(count("select count(*) from cfptsp"), 1);
}

TEST_F(Splitting, SplittingIntoAWarehouseWithoutBottlesCreatesTheirRow) {
    const QString bottle = splitGoods(firstSplit("1"));
    // The CK2 split takes cases from the row inserted here and creates the bottle's CK2 row: 3 −
    // 0.5 = 2.5 cases and 0.5 × 24 = 12 bottles, while CK1's 24 bottles stay.
    db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('XB1',3,'CK2')");
    PlainSplit s = laterSplit(bottle, "0.5");
    s.warehouse = "CK2";
    splitGoods(s);
    EXPECT_DOUBLE_EQ(stock("XB1", "CK2"), 2.5);
    EXPECT_DOUBLE_EQ(stock(bottle, "CK2"), 12);
    EXPECT_DOUBLE_EQ(stock(bottle, "CK1"), 24);
}

TEST_F(Splitting, ARecordWhoseBottleWasDeletedGivesWayToANewFirstSplit) {
    const QString old = splitGoods(firstSplit("1"));
    db().exec("delete from kc where spbianhao=?", {old});
    db().exec("delete from sp where bianhao=?", {old});
    // A record whose detail goods no longer exists in sp is treated as absent.
    EXPECT_FALSE(splitRecordOf("XB1")) << "the stale record is not used";
    // The new first split replaces the stale record instead of adding a second one, and gets a
    // fresh code; the cases go 10 − 1 − 1 = 8.
    const QString bottle = splitGoods(firstSplit("1"));
    EXPECT_NE(bottle, old);
    const std::optional<SplitRecord> record = splitRecordOf("XB1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->detail, bottle);
    EXPECT_EQ(count("select count(*) from cfptsp"), 1);
    EXPECT_DOUBLE_EQ(stock("XB1", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stock(bottle, "CK1"), 24);
}

// One refused split: a change applied to a valid first split of 2 cases, and the expected message.
// The change also receives the database, so it can remove stock rows.
struct Refusal {
    const char* why;
    std::function<void(db::Database&, PlainSplit&)> change;
    const char* message;
};

// The code of the goods that SplitRefusals::SetUp inserts with 30 in stock in CK1.
const char* const kBottle = "SPB";

// Numbers behind the cases: −2 cases at 24 need 48 bottles against SPB's 30, and 11 cases exceed
// the 10 stored. A ratio of 0 gets kWrongRecombineRatio on a recombination and kWrongRatio on a
// split.
const Refusal kRefusals[] = {
    {"no whole goods", [](auto&, PlainSplit& s) { s.whole.clear(); }, kChooseGoodsFirst},
    {"no warehouse", [](auto&, PlainSplit& s) { s.warehouse.clear(); }, kChooseGoodsFirst},
    {"a quantity with letters", [](auto&, PlainSplit& s) { s.quantity = "2x"; },
     kWrongSplitQuantity},
    {"a quantity that tries SQL", [](auto&, PlainSplit& s) { s.quantity = "1 where 1=1"; },
     kWrongSplitQuantity},
    {"an empty quantity", [](auto&, PlainSplit& s) { s.quantity = ""; }, kWrongSplitQuantity},
    {"a zero quantity", [](auto&, PlainSplit& s) { s.quantity = "0"; }, kWrongSplitQuantity},
    {"no detail goods",
     [](auto&, PlainSplit& s) {
         s.newDetail.reset();
         s.detail.clear();
     },
     kNoDetailGoods},
    {"a detail goods deleted meanwhile",
     [](auto&, PlainSplit& s) {
         s.newDetail.reset();
         s.detail = "SP404";
     },
     kNoDetailGoods},
    {"a new detail goods without a name",
     [](auto&, PlainSplit& s) { s.newDetail->mingcheng.clear(); }, "商品名称为必填项"},
    {"a new detail goods without a category",
     [](auto&, PlainSplit& s) { s.newDetail->spfl.clear(); }, "商品类型为必填项"},
    {"recombining before any split", [](auto&, PlainSplit& s) { s.quantity = "-1"; },
     kNoSplitRecord},
    {"recombining without bottles in the warehouse",
     [](db::Database& db, PlainSplit& s) {
         db.exec("delete from kc where spbianhao='SPB'");
         s.newDetail.reset();
         s.detail = kBottle;
         s.quantity = "-1";
     },
     kNoDetailStock},
    {"recombining at a ratio of 0",
     [](auto&, PlainSplit& s) {
         s.newDetail.reset();
         s.detail = kBottle;
         s.quantity = "-1";
         s.ratio = "0";
     },
     kWrongRecombineRatio},
    {"recombining more bottles than stored",
     [](auto&, PlainSplit& s) {
         s.newDetail.reset();
         s.detail = kBottle;
         s.quantity = "-2";
     },
     kShortDetailStock},
    {"no case in the warehouse",
     [](db::Database& db, PlainSplit&) { db.exec("delete from kc where spbianhao='XB1'"); },
     kNoWholeStock},
    {"a ratio of 0", [](auto&, PlainSplit& s) { s.ratio = "0"; }, kWrongRatio},
    {"a negative ratio", [](auto&, PlainSplit& s) { s.ratio = "-24"; }, kWrongRatio},
    {"a ratio with letters", [](auto&, PlainSplit& s) { s.ratio = "24a"; }, kWrongRatio},
    {"more cases than stored", [](auto&, PlainSplit& s) { s.quantity = "11"; }, kShortWholeStock},
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.why;
}

class SplitRefusals : public Splitting, public ::testing::WithParamInterface<Refusal> {
protected:
    void SetUp() override {
        Splitting::SetUp();
        // Stops if the base setup failed fatally, so nothing is inserted into a fixture that is
        // not ready.
        if (HasFatalFailure()) return;
        // A bottle goods item with 30 bottles in CK1, for the recombinations.
        db().exec("insert into sp(bianhao,mingcheng,sfjkc,sfkb) values('SPB','瓶','是','否')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SPB',30,'CK1')");
    }
};

TEST_P(SplitRefusals, SayWhyAndChangeNothing) {
    const Refusal& r = GetParam();
    PlainSplit s = firstSplit("2");
    // The change runs before the check and before the snapshot, so any stock rows it deletes are
    // part of the expected state.
    r.change(db(), s);
    EXPECT_EQ(plainSplitRefusal(s), u8(r.message));
    const QStringList before = state();
    try {
        // splitGoods is called even though the check refused, to show that it refuses with the
        // same message by itself.
        splitGoods(s);
        ADD_FAILURE() << "split anyway";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), u8(r.message));
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(db().transactionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(Splitting, AFailureLeavesNoStrayGoodsAndNoHalfMove) {
    // Each cause stops the first split at a different point: writing the record, creating a stock
    // row, or finding the warehouse. Because the snapshot must match, the new bottle goods in sp
    // and the counter value taken for its code have to be rolled back too.
    const char* const causes[] = {
        "create trigger t before insert on cfptsp begin select raise(abort, 'no record'); end",
        "create trigger t before insert on kc begin select raise(abort, 'no row'); end",
        "delete from ck where bianhao='CK1'",
    };
    for (const char* cause : causes) {
        db().exec(cause);
        const QStringList before = state();
        EXPECT_THROW(splitGoods(firstSplit("2")), db::DbError) << cause;
        EXPECT_EQ(state(), before) << cause;
        EXPECT_EQ(db().transactionDepth(), 0);
        // The trigger is dropped so that only the next cause is in force; the warehouse deletion
        // is last because it is not undone.
        db().exec("drop trigger if exists t");
    }
}

TEST_F(Splitting, TypedNumbers) {
    // Typed text is trimmed and parsed. A ratio must be positive and finite, and "1e999" overflows
    // to infinity, so it is refused.
    EXPECT_EQ(splitRatio("24"), 24);
    EXPECT_EQ(splitRatio(" 0.5 "), 0.5);
    for (const char* refused : {"", "0", "-1", "x", "nan", "inf", "1e999"})
        EXPECT_FALSE(splitRatio(refused)) << refused;
    // A quantity may be negative, which means a recombination, but not zero in any spelling, "-0"
    // included, nor NaN.
    EXPECT_EQ(splitQuantity("-1"), -1);
    EXPECT_EQ(splitQuantity("2"), 2);
    for (const char* refused : {"", "0", "-0", "abc", "1;", "nan"})
        EXPECT_FALSE(splitQuantity(refused)) << refused;
}

}  // namespace
