// Composing, adding and splitting bundles, over every table they touch: kc of the bundle and of
// its components in both warehouses, dbsp (rows and chushi) and the bundle's sp.avgPrice.

#include "inventory/bundles.h"

#include <cmath>
#include <limits>

#include "core/db/dberror.h"
#include "inventory/tests/bundles/bundle_fixture.h"

using namespace jxc;
using namespace jxc::inventory;
using jxc::test::u8;

namespace {

// Each test starts from the fixture's kit KB1, made of two SP1 screws and three SP2 nuts, with 10
// screws and 20 nuts in CK1 and 5 screws in CK2, as the first test's comment states.
class Bundles : public test::BundleFixture {
protected:
    // What a bundle operation may change, as text: stock rows, composition rows, average costs.
    QStringList state() {
        QStringList out;
        // Rows are ordered by goods and warehouse, so two snapshots compare equal only when the
        // contents match, whatever order the database would return them in.
        db::ResultSet kc = db().open("select * from kc order by spbianhao,ckbianhao");
        for (kc.first(); !kc.eof(); kc.next())
            out << "kc " + kc.asString("spbianhao") + " " + kc.asString("ckbianhao") + " " +
                       QString::number(kc.asDouble("kcshuliang"));
        db::ResultSet parts = db().open("select * from dbsp order by bianhao");
        for (parts.first(); !parts.eof(); parts.next()) {
            QStringList values;
            // Every column of dbsp is kept, so a change to any field of a composition row, not
            // only chushi, makes the snapshot differ.
            for (int c = 0; c < parts.columnCount(); ++c)
                values << parts.value(c).toString();
            out << "dbsp " + values.join('|');
        }
        // From sp only the average cost is compared; no other goods column is part of this
        // snapshot.
        db::ResultSet sp = db().open("select bianhao,avgPrice from sp order by bianhao");
        for (sp.first(); !sp.eof(); sp.next())
            out << "sp " + sp.asString("bianhao") + " " + sp.asString("avgPrice");
        return out;
    }
};

TEST_F(Bundles, AddAssemblesInTheChosenWarehouseAndSplitGivesTheComponentsBack) {
    // Two screws and three nuts a kit; CK1 holds 10 screws and 20 nuts, CK2 5 screws.
    moveBundles(db(), BundleMove::Add, "KB1", "CK1", 4);
    // Adding 4 kits takes 4×2 = 8 screws and 4×3 = 12 nuts from CK1: 10 − 8 = 2 and 20 − 12 = 8.
    EXPECT_DOUBLE_EQ(stock("KB1", "CK1"), 4) << "the kit's stock row is created";
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 2);
    EXPECT_DOUBLE_EQ(stock("SP2", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 5) << "the other warehouse is left alone";
    EXPECT_FALSE(hasStockRow("KB1", "CK2"));
    // The chushi of each composition row rises by the number of kits assembled, here 4, whatever
    // the component's per-kit quantity.
    EXPECT_DOUBLE_EQ(chushi("SP1"), 4);
    EXPECT_DOUBLE_EQ(chushi("SP2"), 4);

    // Splitting 1 kit returns 2 screws and 3 nuts to CK1 (2 + 2 = 4, 8 + 3 = 11) and lowers the
    // kit stock and each chushi by 1.
    moveBundles(db(), BundleMove::Split, "KB1", "CK1", 1);
    EXPECT_DOUBLE_EQ(stock("KB1", "CK1"), 3);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 4);
    EXPECT_DOUBLE_EQ(stock("SP2", "CK1"), 11);
    EXPECT_DOUBLE_EQ(chushi("SP1"), 3);
    EXPECT_DOUBLE_EQ(chushi("SP2"), 3);
    // Neither changes an average cost.
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='KB1'"), 0);
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='SP1'"), 2);
}

TEST_F(Bundles, MovesInAWarehouseWithoutStockRowsCreateThemSigned) {
    // The composition names CK1, but the window's warehouse is what counts.
    moveBundles(db(), BundleMove::Add, "KB1", "CK2", 1.5);
    // Adding 1.5 kits in CK2 uses 3 screws and 4.5 nuts: 5 − 3 = 2, and with no nut row in CK2 the
    // new row starts from 0 and goes to −4.5.
    EXPECT_DOUBLE_EQ(stock("KB1", "CK2"), 1.5);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 2);
    EXPECT_DOUBLE_EQ(stock("SP2", "CK2"), -4.5) << "no nuts in CK2: a negative row";
    // CK1 keeps its 10 screws although the composition rows name CK1.
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 10);

    // Splitting 2 kits in CK1, where none are stored, leaves the kit at −2 and adds 4 screws and 6
    // nuts: 10 + 4 = 14 and 20 + 6 = 26.
    moveBundles(db(), BundleMove::Split, "KB1", "CK1", 2);
    EXPECT_DOUBLE_EQ(stock("KB1", "CK1"), -2) << "a split of more than is there";
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 14);
    EXPECT_DOUBLE_EQ(stock("SP2", "CK1"), 26);
    // chushi counts across warehouses: 1.5 assembled in CK2 minus 2 split in CK1 gives −0.5.
    EXPECT_DOUBLE_EQ(chushi("SP1"), -0.5);
}

TEST_F(Bundles, ANullChushiOrStockCountsAsZero) {
    // With chushi and the screw stock both null, adding 2 kits treats them as 0: chushi becomes 0
    // + 2 and the stock 0 − 2×2 = −4.
    db().exec("update dbsp set chushi=null");
    db().exec("update kc set kcshuliang=null where spbianhao='SP1' and ckbianhao='CK1'");
    moveBundles(db(), BundleMove::Add, "KB1", "CK1", 2);
    EXPECT_DOUBLE_EQ(chushi("SP1"), 2);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), -4);
}

// One case for bundleMoveQuestion: the move and its inputs, optional SQL run before it, and the
// warning text expected back.
struct Question {
    const char* why;
    BundleMove move;
    const char* warehouse;
    double count;
    const char* setup;  // run first, or nullptr
    const char* text;   // empty: no question
};

// Stock is compared with the count times the per-kit quantity: 5 kits need exactly 10 screws and
// 15 nuts, so there is no question; 6 kits need 12 screws; 11 kits need 22 screws and 33 nuts, so
// there is one line per short component before the closing question. A split compares the count
// with the kit's own stock in that warehouse.
const Question kQuestions[] = {
    {"enough of every component", BundleMove::Add, "CK1", 4, nullptr, ""},
    {"exactly enough is enough", BundleMove::Add, "CK1", 5, nullptr, ""},
    {"screws short", BundleMove::Add, "CK1", 6, nullptr, "螺丝库存数量为10数量不足\n是否继续添加"},
    {"both short, in composition order", BundleMove::Add, "CK1", 11, nullptr,
     "螺丝库存数量为10数量不足\n螺母库存数量为20数量不足\n是否继续添加"},
    {"no nuts in the warehouse", BundleMove::Add, "CK2", 1, nullptr, "螺母无库存\n是否继续添加"},
    {"a fractional stock shows as stored", BundleMove::Add, "CK1", 1,
     "update kc set kcshuliang=1.5 where spbianhao='SP1' and ckbianhao='CK1'",
     "螺丝库存数量为1.5数量不足\n是否继续添加"},
    {"split without any kit in stock", BundleMove::Split, "CK1", 1, nullptr,
     "仓库中只有0件商品供拆分. 是否继续操作"},
    {"split of more kits than stored", BundleMove::Split, "CK1", 3,
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('KB1',2,'CK1')",
     "仓库中只有2件商品供拆分. 是否继续操作"},
    {"split of all kits stored", BundleMove::Split, "CK1", 2,
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('KB1',2,'CK1')", ""},
};

// gtest prints a parameter through PrintTo, so a failing case is reported by its reason rather
// than as raw bytes.
void PrintTo(const Question& q, std::ostream* os) {
    *os << q.why;
}

class BundleQuestions : public Bundles, public ::testing::WithParamInterface<Question> {};

TEST_P(BundleQuestions, AskOnlyWhenStockIsShort) {
    const Question& q = GetParam();
    if (q.setup) db().exec(q.setup);
    // The snapshot is taken after the setup, so only the question call itself is checked for side
    // effects.
    const QStringList before = state();
    // An empty expected text means the move goes ahead without asking.
    EXPECT_EQ(bundleMoveQuestion(db(), q.move, "KB1", q.warehouse, q.count), u8(q.text));
    EXPECT_EQ(state(), before) << "asking changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleQuestions, ::testing::ValuesIn(kQuestions));

// Each refusal carries the text expected from the Add check and from the Split check, since some
// reasons are worded per direction.
struct MoveRefusal {
    const char* why;
    const char* bundle;
    const char* warehouse;
    const char* count;
    const char* addText;
    const char* splitText;
};

// The count is passed as typed text. Letters, SQL fragments, empty, zero, negative and "inf" must
// all get the quantity message before any table is touched. KB9 names no existing goods, and KB2
// is a bundle with no composition rows.
const MoveRefusal kMoveRefusals[] = {
    {"no bundle", "", "CK1", "1", kNoBundleOrWarehouse, kNoBundleOrWarehouse},
    {"no warehouse", "KB1", "", "1", kNoBundleOrWarehouse, kNoBundleOrWarehouse},
    {"goods that is no bundle", "SP1", "CK1", "1", kNotBundleForAdd, kNotBundleForSplit},
    {"a bundle deleted meanwhile", "KB9", "CK1", "1", kNotBundleForAdd, kNotBundleForSplit},
    {"a count with letters", "KB1", "CK1", "2a", kWrongQuantity, kWrongQuantity},
    {"a count that tries SQL", "KB1", "CK1", "1 where 1=1", kWrongQuantity, kWrongQuantity},
    {"an empty count", "KB1", "CK1", "", kWrongQuantity, kWrongQuantity},
    {"a zero count", "KB1", "CK1", "0", kWrongQuantity, kWrongQuantity},
    {"a negative count", "KB1", "CK1", "-1", kWrongQuantity, kWrongQuantity},
    {"a count that is not finite", "KB1", "CK1", "inf", kWrongQuantity, kWrongQuantity},
    {"a bundle without components", "KB2", "CK1", "1", kNoCompositionForAdd,
     kNoCompositionForSplit},
};

void PrintTo(const MoveRefusal& r, std::ostream* os) {
    *os << r.why;
}

class BundleMoveRefusals : public Bundles, public ::testing::WithParamInterface<MoveRefusal> {};

TEST_P(BundleMoveRefusals, SayWhyAndChangeNothing) {
    const MoveRefusal& r = GetParam();
    // Both directions run in one test instance; the second starts from the same state only because
    // the first refused move changed nothing.
    for (BundleMove move : {BundleMove::Add, BundleMove::Split}) {
        const QString expected = u8(move == BundleMove::Add ? r.addText : r.splitText);
        EXPECT_EQ(bundleMoveRefusal(db(), move, r.bundle, r.warehouse, r.count), expected);
        // The move itself refuses the same, even when the window's check was passed by.
        const QStringList before = state();
        try {
            // A count the parser refuses becomes 0 here, so moveBundles is still called and must
            // reach the same message through its own checks instead of relying on the window's
            // check.
            moveBundles(db(), move, r.bundle, r.warehouse, positiveQuantity(r.count).value_or(0));
            ADD_FAILURE() << "moved anyway";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), expected);
        }
        EXPECT_EQ(state(), before);
        // A depth of 0 shows that the refused move left no transaction open.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleMoveRefusals, ::testing::ValuesIn(kMoveRefusals));

TEST_F(Bundles, ValidCountsPass) {
    // Fractions and counts padded with spaces are accepted.
    for (const char* count : {"1", "4", "0.5", " 2 "})
        EXPECT_TRUE(bundleMoveRefusal(db(), BundleMove::Add, "KB1", "CK1", count).isEmpty())
            << count;
    EXPECT_TRUE(bundleMoveRefusal(db(), BundleMove::Add, "kb1", "CK1", "1").isEmpty())
        << "codes compare without letter case";
    // The move never takes a count the check would refuse.
    for (double count : {-2.0, 0.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(moveBundles(db(), BundleMove::Add, "KB1", "CK1", count), db::DbError) << count;
    // None of the refused moves created the kit's stock row.
    EXPECT_FALSE(hasStockRow("KB1", "CK1"));
}

// One way for a move to fail partway: SQL that sets up the failure, and a fragment the error text
// must contain.
struct Failure {
    const char* why;
    const char* cause;
    const char* message;
};

// The triggers abort at different steps. The kc update trigger fires only for SP2, so SP1 may
// already have changed when it aborts. The kc insert trigger stops the creation of KB1's row in
// CK1, and the dbsp trigger stops the chushi update. Only the trigger's words need to appear in
// the error.
const Failure kFailures[] = {
    {"the warehouse was deleted after it was picked", "delete from ck where bianhao='CK1'",
     "仓库已不存在：CK1"},
    {"a component's stock cannot change",
     "create trigger t before update on kc when new.spbianhao='SP2' begin select raise(abort, "
     "'stock refused'); end",
     "stock refused"},
    {"the bundle's stock row cannot be created",
     "create trigger t before insert on kc begin select raise(abort, 'row refused'); end",
     "row refused"},
    {"the composition cannot be updated",
     "create trigger t before update on dbsp begin select raise(abort, 'dbsp refused'); end",
     "dbsp refused"},
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.why;
}

class BundleFailures : public Bundles, public ::testing::WithParamInterface<Failure> {};

TEST_P(BundleFailures, RollEverythingBack) {
    const Failure& f = GetParam();
    // The cause stays in place for both directions, so Add and Split each run into it.
    db().exec(f.cause);
    for (BundleMove move : {BundleMove::Add, BundleMove::Split}) {
        const QStringList before = state();
        try {
            // CK1 holds enough for 2 kits, so the move can fail only through the cause.
            moveBundles(db(), move, "KB1", "CK1", 2);
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(u8(f.message))) << e.message().toStdString();
        }
        // Equality with the snapshot shows that every step taken before the failure was undone.
        EXPECT_EQ(state(), before);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleFailures, ::testing::ValuesIn(kFailures));

TEST_F(Bundles, CompositionCostIsTheSumOfMoneyProducts) {
    struct Case {
        const char* why;
        QList<std::pair<double, double>> rows;  // average cost, quantity
        double cost;
    };
    // Each product is rounded to four decimals before the sum: 0.3333 × 0.5 = 0.16665 becomes
    // 0.1667, and twice that is 0.3334, whereas rounding the sum would give 0.3333. Other cases:
    // 2×3 + 5.5×1 = 11.5, and no rows cost 0. A thousand products of 0.01 must add to 10 within
    // EXPECT_DOUBLE_EQ's few-ulp tolerance, which plain addition of the doubles can miss.
    const Case cases[] = {
        {"the worked example", {{2.00, 3}, {5.50, 1}}, 11.50},
        {"one component", {{7.25, 2}}, 14.50},
        {"each product rounded to four decimals", {{0.3333, 0.5}, {0.3333, 0.5}}, 0.3334},
        {"no rows", {}, 0},
        {"many small products stay exact", QList<std::pair<double, double>>(1000, {0.01, 1}), 10},
    };
    for (const Case& c : cases) {
        // Only avgPrice and quantity are set, which shows that the cost depends on those two
        // fields alone.
        QList<CompositionRow> rows;
        for (const auto& [avg, quantity] : c.rows) {
            CompositionRow r;
            r.avgPrice = avg;
            r.quantity = quantity;
            rows << r;
        }
        EXPECT_DOUBLE_EQ(compositionCost(rows), c.cost) << c.why;
    }
}

TEST_F(Bundles, AComponentRowTakesTheGoodsPricesAsTheyStandNow) {
    // Id 0 marks a row that is not yet stored. It copies SP1's current price 8, discount 1 and
    // average 2, along with the quantity and warehouse given.
    CompositionRow r = componentRow(db(), "SP1", 3, "CK2", 0);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.goods, "SP1");
    EXPECT_DOUBLE_EQ(r.quantity, 3);
    EXPECT_DOUBLE_EQ(r.price, 8);
    EXPECT_DOUBLE_EQ(r.discount, 1);
    EXPECT_DOUBLE_EQ(r.avgPrice, 2);
    EXPECT_EQ(r.warehouse, "CK2");
    // With the average null, the row takes 8, the same value as its price.
    db().exec("update sp set avgPrice=null where bianhao='SP1'");
    EXPECT_DOUBLE_EQ(componentRow(db(), "SP1", 1, "CK1", 0).avgPrice, 8)
        << "an average never set is the purchase price";
}

TEST_F(Bundles, ComposingStoresTheRowsAndSetsTheAverageCostWithoutMovingStock) {
    // KB3 starts with an average of 99, so the later 11.5 proves that the cost is written over it.
    db().exec("insert into sp(bianhao,mingcheng,sfkb,avgPrice) values('KB3','礼盒','是',99)");
    const double screwsBefore = stock("SP1", "CK1");
    QList<CompositionRow> rows{componentRow(db(), "SP1", 3, "CK1", 0),
                               componentRow(db(), "SP2", 1, "CK1", 0)};
    // SP1's average changes after the rows were built, to check that saving uses each row's own
    // avgPrice: 3×2 + 1×5.5 = 11.5, not 3×100 + 5.5.
    db().exec("update sp set avgPrice=100 where bianhao='SP1'");  // after the rows were taken
    saveComposition(db(), "KB3", rows);

    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='KB3'"), 11.5);
    // Composing only defines the kit: no stock moves and no kit stock row appears.
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), screwsBefore);
    EXPECT_FALSE(hasStockRow("KB3", "CK1"));
    const QList<CompositionRow> stored = compositionOf(db(), "KB3");
    ASSERT_EQ(stored.size(), 2);
    // Stored rows get positive ids, and assembled starts at 0.
    EXPECT_GT(stored[0].id, 0);
    EXPECT_EQ(stored[0].goods, "SP1");
    EXPECT_DOUBLE_EQ(stored[0].quantity, 3);
    EXPECT_DOUBLE_EQ(stored[0].price, 8);
    EXPECT_DOUBLE_EQ(stored[0].discount, 1);
    EXPECT_DOUBLE_EQ(stored[0].avgPrice, 2);
    EXPECT_EQ(stored[0].warehouse, "CK1");
    EXPECT_DOUBLE_EQ(stored[0].assembled, 0);
    EXPECT_EQ(stored[1].goods, "SP2");
    // Saving KB3 leaves KB1's two rows in place.
    EXPECT_EQ(count("select count(*) from dbsp where sp='KB1'"), 2) << "other bundles stay";
}

TEST_F(Bundles, EditingACompositionUpdatesAndRemovesRowsAndRecomputesTheCost) {
    QList<CompositionRow> rows = compositionOf(db(), "KB1");
    ASSERT_EQ(rows.size(), 2);
    // The nut row's id is kept so that its deletion can be checked after the row is dropped from
    // the list.
    const qint64 nuts = rows[1].id;
    rows[0].quantity = 4;
    rows.removeAt(1);
    // The SP3 row has id 0, so saving inserts it; the edited screw row is updated in place by its
    // id, and the missing nut row is deleted.
    rows << componentRow(db(), "SP3", 2, "CK1", 0);  // avgPrice 0, jinjia 1
    saveComposition(db(), "KB1", rows);

    const QList<CompositionRow> stored = compositionOf(db(), "KB1");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].id, rows[0].id) << "an edited row keeps its id";
    EXPECT_DOUBLE_EQ(stored[0].quantity, 4);
    EXPECT_EQ(stored[1].goods, "SP3");
    EXPECT_EQ(count("select count(*) from dbsp where bianhao=" + QString::number(nuts)), 0);
    // The new cost is 4×2 + 2×0 = 8.
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='KB1'"), 8);
}

TEST_F(Bundles, CompositionRefusalsAndFailuresChangeNothing) {
    const QList<CompositionRow> good = compositionOf(db(), "KB1");
    struct Case {
        const char* why;
        QString bundle;
        QList<CompositionRow> rows;
        const char* cause;
        const char* message;
    };
    // Each bad list is a copy of the stored composition with one field changed; id 999 matches no
    // stored row.
    QList<CompositionRow> zero = good;
    zero[1].quantity = 0;
    QList<CompositionRow> negative = good;
    negative[0].quantity = -2;
    QList<CompositionRow> gone = good;
    gone[0].id = 999;
    // All cases share one database, so each must change nothing for the next one to hold. The sp
    // trigger comes last because it stays in place after its case and would stop any later save.
    const Case cases[] = {
        {"no components", "KB1", {}, nullptr, kNoComponents},
        {"a zero quantity", "KB1", zero, nullptr, kWrongQuantity},
        {"a negative quantity", "KB1", negative, nullptr, kWrongQuantity},
        {"the bundle was deleted meanwhile", "KB9", good, nullptr, "商品已不存在：KB9"},
        {"a row deleted meanwhile", "KB1", gone, nullptr, "捆绑的货品已被删除：SP1"},
        {"the cost cannot be stored", "KB1", good,
         "create trigger t before update on sp begin select raise(abort, 'sp refused'); end",
         "sp refused"},
    };
    for (const Case& c : cases) {
        if (c.cause) db().exec(c.cause);
        const QStringList before = state();
        try {
            saveComposition(db(), c.bundle, c.rows);
            ADD_FAILURE() << c.why << ": stored anyway";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), u8(c.message)) << c.why;
        }
        EXPECT_EQ(state(), before) << c.why;
        EXPECT_EQ(db().transactionDepth(), 0) << c.why;
    }
}

}  // namespace
