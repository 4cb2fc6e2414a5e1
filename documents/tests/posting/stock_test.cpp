// The goods side of the four postings: the lines as stored, the stock in kc and floor, and the
// average cost of purchased goods.

#include "documents/postingrules.h"
#include "documents/reversals.h"
#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Four document kinds that the loops below run through in this order: Purchase, Sale,
// CustomerReturn, SupplierReturn. The sized-stock total at the end of that test depends on this
// order.
constexpr DocumentKind kAllKinds[] = {DocumentKind::Purchase, DocumentKind::Sale,
                                      DocumentKind::CustomerReturn, DocumentKind::SupplierReturn};

// All cases share one database per test, so loops over kinds reset the rows they check before each
// pass.
class Stock : public test::PostingFixture {
protected:
    // Builds the kind's header, pays it through the fixture, sets the other charges and posts the
    // lines with any sized-stock changes. It keeps the document number so that checks can find the
    // stored lines by liushuihao.
    PostingResult postPaid(DocumentKind kind, const QList<DocumentLine>& lines,
                           const SizedStock& sizes = {}, double other = 0) {
        DocumentHeader h = header(kind);
        pay(h, lines, 0);
        h.other = other;
        lastNumber = h.number;
        return post(kind, m, h, lines, sizes);
    }
    // Reads the goods' average cost from sp by its exact code.
    double avgPrice(const QString& goods) {
        return number("select avgPrice from sp where bianhao=" + db::quoted(goods));
    }
    // Counts kc rows for the goods over every warehouse. A result of 0 shows that posting made no
    // row; 1 shows a row exists or was created.
    int kcRows(const QString& goods) {
        return count("select count(*) from kc where spbianhao=" + db::quoted(goods));
    }
    QString lastNumber;
};

// Each kind posts 3 of SP1, which has 10 in CK1, and 3 of SP3, which has no kc row. A purchase or
// customer return gives 13 and 3. A sale or supplier return gives 7 and -3, so a new row may start
// negative.
TEST_F(Stock, LinesMoveStockByTheKindAndCreateMissingRows) {
    const struct {
        DocumentKind kind;
        double sp1, sp3;  // kc in CK1 afterwards: 10 before, and no row before
    } cases[] = {
        {DocumentKind::Purchase, 13, 3},
        {DocumentKind::Sale, 7, -3},
        {DocumentKind::CustomerReturn, 13, 3},
        {DocumentKind::SupplierReturn, 7, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kindInfo(c.kind).headerTable);
        // The previous kind's posting has moved these rows, so each pass restores 10 for SP1 and
        // removes SP3 again.
        db().exec("update kc set kcshuliang=10 where spbianhao='SP1' and ckbianhao='CK1'");
        db().exec("delete from kc where spbianhao='SP3'");
        postPaid(c.kind, {line("SP1", 3, 10), line("SP3", 3, 1)});
        EXPECT_DOUBLE_EQ(stock("SP1"), c.sp1);
        EXPECT_DOUBLE_EQ(stock("SP3"), c.sp3);
        EXPECT_EQ(kcRows("SP3"), 1);
        EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 5) << "other warehouses stay as they were";
    }
}

// FW1 is a service: the sale makes no kc row for it but still stores its line in yewuc. Only SP1
// drops from 10 to 9.
TEST_F(Stock, ASaleLeavesTheStockOfServicesAlone) {
    postPaid(DocumentKind::Sale, {line("FW1", 1, 50), line("SP1", 1, 10)});
    EXPECT_EQ(kcRows("FW1"), 0);
    EXPECT_DOUBLE_EQ(stock("SP1"), 9);
    EXPECT_EQ(count("select count(*) from yewuc where spbianhao='FW1'"), 1);
}

// A line may write the code in another case than the goods list does.
TEST_F(Stock, ALineFindsItsGoodsWhateverTheCase) {
    // The lower-case codes must still resolve: fw1 is found as a service, and sp1 moves the same
    // row as SP1.
    postPaid(DocumentKind::Sale, {line("fw1", 1, 50), line("sp1", 1, 10)});
    EXPECT_EQ(kcRows("FW1"), 0);
    EXPECT_DOUBLE_EQ(stock("SP1"), 9);
}

// Empty, CJK, accented, full-width and escaped codes all check that goodsKey gives exactly
// QString::toLower.
TEST(GoodsKey, FoldsCaseAsToLowerDoes) {
    const char* codes[] = {"SP1",  "sp1",  "Sp-01", "",        "商品A", "商品a", "ÄÖ-x",
                           "äö-X", "ＡＢ", "ａｂ",  "\u212a1", "k1",    "SP2"};
    for (const char* code : codes)
        EXPECT_EQ(goodsKey(QString::fromUtf8(code)), QString::fromUtf8(code).toLower()) << code;
    // The maps of goods compare and hash codes as their keys would, without making them.
    for (const char* x : codes)
        for (const char* y : codes) {
            const QString a = QString::fromUtf8(x), b = QString::fromUtf8(y);
            const bool same = goodsKey(a) == goodsKey(b);
            EXPECT_EQ(CodeEqual()(a, b), same) << x << " " << y;
            if (same) EXPECT_EQ(CodeHash()(a), CodeHash()(b)) << x << " " << y;
        }
}

// One floor row for 60x60 already exists in CK1 with sl 3. The 30x30 row with an empty warehouse
// acts as a size definition, and posting must add a separate CK1 row for it.
TEST_F(Stock, SizedStockChangesLandOnExistingAndNewFloorRows) {
    db().exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',3)");
    db().exec("insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','30x30',2,'',0)");
    for (DocumentKind kind : kAllKinds) {
        SCOPED_TRACE(kindInfo(kind).headerTable);
        // Restore 3 and remove the CK1 row for 30x30 that the previous kind added, so each kind
        // starts from the same floor.
        db().exec("update floor set sl=3 where guige='60x60' and ckbianhao='CK1'");
        db().exec("delete from floor where guige='30x30' and ckbianhao='CK1'");
        // Purchases and customer returns add to the floor; sales and supplier returns take away.
        const int sign =
            kind == DocumentKind::Purchase || kind == DocumentKind::CustomerReturn ? 1 : -1;
        // The amount is quantity × price × sizeFactor: 2 × 10 × 0.36 = 7.2, and below 5 × 10 ×
        // 0.09 = 4.5.
        DocumentLine a = line("SP2", 2, 10);
        a.size = "60x60";
        a.sizeFactor = 0.36;
        a.amount = 7.2;
        DocumentLine b = line("SP2", 5, 10);
        b.size = "30x30";
        b.sizeFactor = 0.09;
        b.amount = 4.5;
        SizedStock sizes;
        sizes.add("sp2", "60x60", "ck1", 4, sign * 2);  // codes match in any letter case
        sizes.add("SP2", "30x30", "CK1", 2, sign * 5);
        postPaid(kind, {a, b}, sizes);
        // The existing row moves from 3 to 5 for an incoming kind, or to 1 for an outgoing one.
        EXPECT_DOUBLE_EQ(number("select sl from floor where guige='60x60' and ckbianhao='CK1'"),
                         3 + sign * 2);
        // The new CK1 row takes sl of ±5 and js 2 from the change, under the goods code as the
        // goods list writes it.
        db::ResultSet added =
            db().open("select * from floor where guige='30x30' and ckbianhao<>''");
        ASSERT_EQ(added.recordCount(), 1);
        EXPECT_DOUBLE_EQ(added.asDouble("sl"), sign * 5);
        EXPECT_DOUBLE_EQ(added.asDouble("js"), 2);
        EXPECT_EQ(added.asString("spbianhao"), "SP2");
        EXPECT_EQ(count("select count(*) from floor where ckbianhao='' or ckbianhao is null"), 1)
            << "the size definitions stay as they were";
        // kc counts line quantities, not areas.
        EXPECT_EQ(count("select count(*) from kc where spbianhao='SP2' and ckbianhao='CK1'"), 1);
    }
    // SP2 starts at 20 in kc. Each kind moves 2 + 5 = 7 pieces, alternating +7, -7, +7, -7 in
    // kAllKinds order, which ends back at 20.
    EXPECT_DOUBLE_EQ(stock("SP2"), 20 + 7 - 7 + 7 - 7);
}

TEST_F(Stock, EveryLineIsStoredWithTheDocumentsNumberStaffPartnerAndDate) {
    for (DocumentKind kind : kAllKinds) {
        SCOPED_TRACE(kindInfo(kind).headerTable);
        const KindInfo& info = kindInfo(kind);
        // The fourth argument is the discount, 0.8. The amount 0.024 is set apart from price ×
        // quantity, and the check on xjjine shows it is stored as given.
        DocumentLine l = line("SP1", 4, 12.5, 0.8);
        l.size = "2x3";
        l.sizeFactor = 0.0006;
        l.avgPrice = 8.25;
        l.commission = 0.5;
        l.remark = u8("描述'一");
        l.salesWay = u8("批发");
        l.amount = 0.024;
        DocumentLine plain = line("SP2", 1, 5);
        plain.salesWay.clear();  // takes the document's sales mode
        postPaid(kind, {l, plain});
        db::ResultSet rs = db().open(QString("select * from %1 where liushuihao=%2 and "
                                             "spbianhao='SP1'")
                                         .arg(info.lineTable, db::quoted(lastNumber)));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.asString("ckbianhao"), "CK1");
        EXPECT_DOUBLE_EQ(rs.asDouble(info.priceColumn), 12.5);
        EXPECT_DOUBLE_EQ(rs.asDouble("zhekou"), 0.8);
        EXPECT_DOUBLE_EQ(rs.asDouble("shuliang"), 4);
        EXPECT_DOUBLE_EQ(rs.asDouble("xjjine"), 0.024);
        EXPECT_EQ(rs.asString("ywybianhao"), "YWY1");
        // The partner column holds the supplier for purchases and supplier returns, and the
        // customer for sales and customer returns.
        EXPECT_EQ(rs.asString("khbianhao"),
                  kind == DocumentKind::Purchase || kind == DocumentKind::SupplierReturn ? "GHS1"
                                                                                         : "KH1");
        EXPECT_EQ(rs.asDate(info.dateColumn), QDate(2026, 3, 5));
        EXPECT_EQ(rs.asString("xh"), "2x3");
        EXPECT_DOUBLE_EQ(rs.asDouble("xhsl"), 0.0006);
        // Only the three kinds other than a purchase store the line's average price.
        if (kind != DocumentKind::Purchase) EXPECT_DOUBLE_EQ(rs.asDouble("avgprice"), 8.25);
        if (kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn) {
            EXPECT_DOUBLE_EQ(rs.asDouble("tcds"), 0.5);
            EXPECT_EQ(rs.asString("zdyms"), u8("描述'一"));
        }
        // A line's own sales mode is kept. The plain line has an empty mode and is stored with the
        // header's mode instead.
        if (kind == DocumentKind::Sale) {
            EXPECT_EQ(rs.asString("sfpf"), u8("批发"));
            EXPECT_EQ(text("select sfpf from yewuc where liushuihao=" + db::quoted(lastNumber) +
                           " and spbianhao='SP2'"),
                      u8("零售"));
        }
        // Exactly the two posted lines are stored under the number, with nothing extra.
        EXPECT_EQ(count(QString("select count(*) from %1 where liushuihao=%2")
                            .arg(info.lineTable, db::quoted(lastNumber))),
                  2);
    }
}

TEST_F(Stock, APurchaseMovesTheAverageCostLineByLine) {
    // SP1: 15 in stock over both warehouses at 8; SP3: no stock at 0.
    const struct {
        const char* why;
        QList<DocumentLine> lines;
        double other;
        double sp1, sp3;  // avgPrice afterwards
    } cases[] = {
        {"other charges of 10 on two lines of 5 add 1 to every unit",
         {line("SP1", 5, 10), line("SP3", 5, 2)},
         10,
         (8 * 15 + 11 * 5) / 20.0,
         3},
        {"a goods received twice sees the first line's stock the second time",
         {line("SP1", 5, 10), line("SP1", 5, 12)},
         0,
         ((8.5 * 20) + 12 * 5) / 25.0,
         0},
        {"the line discount lowers the incoming cost",
         {line("SP1", 5, 10, 0.5)},
         0,
         (8 * 15 + 5 * 5) / 20.0,
         0},
    };
    // Case 1: the charge of 10 spreads over 10 units, so SP1 comes in at 11, giving (120 + 55) /
    // 20 = 8.75. SP3 has no stock and takes 2 + 1 = 3. Case 2: the first line gives (120 + 50) /
    // 20 = 8.5, and the second line weighs 20 units at 8.5 against 5 at 12, giving 9.2. Case 3: a
    // price of 10 at discount 0.5 costs 5, giving (120 + 25) / 20 = 7.25.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        db().exec("update sp set avgPrice=8 where bianhao='SP1'");
        db().exec("update sp set avgPrice=0 where bianhao='SP3'");
        db().exec("update kc set kcshuliang=10 where spbianhao='SP1' and ckbianhao='CK1'");
        db().exec("delete from kc where spbianhao='SP3'");
        postPaid(DocumentKind::Purchase, c.lines, {}, c.other);
        // A tolerance is used because the cost is a quotient, for example 230 / 25.
        EXPECT_NEAR(avgPrice("SP1"), c.sp1, 1e-4);
        EXPECT_NEAR(avgPrice("SP3"), c.sp3, 1e-4);
    }
}

// Average cost counts sized units while kc counts pieces. The expected value weighs 2 × 0.36 =
// 0.72 units at 10 against 20 held at 4, giving 87.2 / 20.72. Meanwhile kc rises by the line
// quantity 2, to 22.
TEST_F(Stock, ASizedPurchaseCountsUnitsForTheAverageCost) {
    DocumentLine l = line("SP2", 2, 10);
    l.size = "60x60";
    l.sizeFactor = 0.36;
    l.amount = 7.2;
    postPaid(DocumentKind::Purchase, {l});
    EXPECT_NEAR(avgPrice("SP2"), (4 * 20 + 10 * 0.72) / 20.72, 1e-4);
    EXPECT_DOUBLE_EQ(stock("SP2"), 22);
}

TEST_F(Stock, OtherDocumentsLeaveTheAverageCostAlone) {
    for (DocumentKind kind :
         {DocumentKind::Sale, DocumentKind::CustomerReturn, DocumentKind::SupplierReturn}) {
        // Each kind posts other charges of 4 and a price far from the cost, yet SP1 stays at the
        // fixture's 8.
        postPaid(kind, {line("SP1", 3, 30)}, {}, 4);
        EXPECT_DOUBLE_EQ(avgPrice("SP1"), 8) << kindInfo(kind).headerTable;
    }
}

TEST_F(Stock, LinesAreReadFromTheWindowsLineSet) {
    for (DocumentKind kind : kAllKinds) {
        SCOPED_TRACE(kindInfo(kind).lineTable);
        const KindInfo& info = kindInfo(kind);
        // The condition 1=2 opens the line table's columns with no rows, like a window's empty
        // line set.
        db::ResultSet rs = db().open(QString("select * from %1 where 1=2").arg(info.lineTable));
        // With batch updates on, append and post keep rows in the set. The count at the end
        // asserts that the table stays empty.
        rs.setBatchUpdates(true);
        rs.append();
        rs.setValue("spbianhao", "SP1");
        rs.setValue("ckbianhao", "CK1");
        rs.setValue(info.priceColumn, 12.5);
        rs.setValue("zhekou", 0.8);
        rs.setValue("shuliang", 4);
        rs.setValue("xjjine", 40);
        rs.setValue("xh", "2x3");
        rs.setValue("xhsl", 0.0006);
        if (kind != DocumentKind::Purchase) rs.setValue("avgprice", 8.25);
        if (kind == DocumentKind::Sale) rs.setValue("sfpf", u8("批发"));
        if (kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn) {
            rs.setValue("tcds", 0.5);
            rs.setValue("zdyms", u8("描述"));
        }
        rs.post();
        rs.append();
        rs.setValue("spbianhao", "SP2");
        rs.setValue("shuliang", 1);
        rs.post();

        // The second row sets only goods and quantity, which tests the defaults for empty cells.
        const QList<DocumentLine> lines = linesFrom(kind, rs);
        ASSERT_EQ(lines.size(), 2);
        const DocumentLine& l = lines[0];
        EXPECT_EQ(l.goods, "SP1");
        EXPECT_EQ(l.warehouse, "CK1");
        EXPECT_DOUBLE_EQ(l.price, 12.5);
        EXPECT_DOUBLE_EQ(l.discount, 0.8);
        EXPECT_DOUBLE_EQ(l.quantity, 4);
        EXPECT_DOUBLE_EQ(l.amount, 40);
        EXPECT_EQ(l.size, "2x3");
        EXPECT_DOUBLE_EQ(l.sizeFactor, 0.0006);
        // A purchase line has no avgprice cell set here, so it reads back as 0.
        EXPECT_DOUBLE_EQ(l.avgPrice, kind == DocumentKind::Purchase ? 0 : 8.25);
        EXPECT_EQ(l.salesWay, kind == DocumentKind::Sale ? u8("批发") : QString());
        const bool remarks = kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn;
        EXPECT_DOUBLE_EQ(l.commission, remarks ? 0.5 : 0);
        EXPECT_EQ(l.remark, remarks ? u8("描述") : QString());
        // Empty cells take the values of a line without discount or size.
        EXPECT_DOUBLE_EQ(lines[1].discount, 1);
        EXPECT_DOUBLE_EQ(lines[1].sizeFactor, 1);
        EXPECT_EQ(count(QString("select count(*) from %1").arg(info.lineTable)), 0)
            << "reading the lines writes nothing";
    }
}

}  // namespace

namespace {

// A line in a further unit: so many cartons at a carton's price, the quantity and price per base
// unit beside them.
DocumentLine inCartons(const QString& goods, double cartons, double perCarton, double factor) {
    DocumentLine l;
    l.goods = goods;
    l.warehouse = "CK1";
    l.unit = u8("箱");
    l.unitCount = cartons;
    l.unitPrice = perCarton;
    // Stock moves in base units: 2 cartons of 24 give 48.
    l.quantity = cartons * factor;
    // The base-unit price is rounded to money, so it can differ from the exact carton price ÷
    // factor.
    l.price = db::roundMoney(perCarton / factor);
    // The amount comes from the carton price, so it stays exact: 2 × 25 = 50.
    l.amount = cartons * perCarton;
    l.salesWay = u8("零售");
    return l;
}

}  // namespace

// Each kind keeps a line's unit with it and moves stock in base units; the deletion takes back
// exactly the base units, and a line read back for the window is the line that was stored.
TEST_F(Stock, ALineInAFurtherUnitMovesBaseUnitsAndKeepsItsUnit) {
    for (DocumentKind kind : kAllKinds) {
        SCOPED_TRACE(kindInfo(kind).headerTable);
        // Start from 100 so that an outgoing kind stays positive and the reversal has a known
        // target.
        db().exec("update kc set kcshuliang=100 where spbianhao='SP1' and ckbianhao='CK1'");
        // The 48 base units plus the plain line's 1 make 49, added or taken according to the
        // kind's stockSign.
        const DocumentLine carton = inCartons("SP1", 2, 25, 24);  // 25.00 a carton of 24
        postPaid(kind, {carton, line("SP1", 1, 10)});
        const int sign = rulesOf(kind).stockSign;
        EXPECT_DOUBLE_EQ(stock("SP1"), 100 + sign * 49);
        const QString table = QString::fromLatin1(kindInfo(kind).lineTable);
        const QString where = " from " + table + " where liushuihao=" + db::quoted(lastNumber);
        // Only the carton line has a unit, so the filter on dw picks it out. The plain line is
        // counted below as having an empty unit.
        EXPECT_EQ(text("select dw" + where + " and dw is not null and dw<>''"), u8("箱"));
        EXPECT_DOUBLE_EQ(number("select dwsl" + where + " and dw<>''"), 2);
        EXPECT_DOUBLE_EQ(number("select dwjia" + where + " and dw<>''"), 25);
        EXPECT_DOUBLE_EQ(number("select xjjine" + where + " and dw<>''"), 50)
            << "the carton's price times two, not 1.0417 × 48";
        EXPECT_EQ(count("select count(*)" + where + " and (dw is null or dw='')"), 1);
        // Ordering by quantity puts the 48-unit carton line first.
        db::ResultSet stored = db().open("select *" + where + " order by shuliang desc");
        const QList<DocumentLine> read = linesFrom(kind, stored);
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].unit, u8("箱"));
        EXPECT_DOUBLE_EQ(read[0].unitCount, 2);
        EXPECT_DOUBLE_EQ(read[0].quantity, 48);
        EXPECT_TRUE(read[1].unit.isEmpty());
        // Reversing the document must take back exactly 49 base units, returning to 100.
        reverseDocument(kind, m, lastNumber);
        EXPECT_DOUBLE_EQ(stock("SP1"), 100);
    }
}

// A file made before units were kept: a line in the base unit posts as ever without touching
// its tables, and the first line in a unit gives the line table its unit columns.
TEST_F(Stock, AFileWithoutUnitColumnsGetsThemWithItsFirstLineInAUnit) {
    // Drop the three unit columns from the sale line table to mimic the older file.
    for (const char* column : {"dw", "dwsl", "dwjia"})
        db().exec(QStringLiteral("alter table yewuc drop column %1").arg(QLatin1String(column)));
    // A base-unit line posts without restoring the columns: the table still has three fewer than
    // the schema lists.
    postPaid(DocumentKind::Sale, {line("SP1", 1, 10)});
    EXPECT_EQ(db().columns("yewuc").size(), db::schema::findTable("yewuc")->columns.size() - 3);
    // One carton of 4 after the earlier sale of 1 takes SP1 in CK1 from 10 to 5. The unit is
    // stored because posting adds dw back.
    postPaid(DocumentKind::Sale, {inCartons("SP1", 1, 25, 4)});
    EXPECT_EQ(text("select dw from yewuc where liushuihao=" + db::quoted(lastNumber)), u8("箱"));
    EXPECT_DOUBLE_EQ(stock("SP1"), 5);
}
