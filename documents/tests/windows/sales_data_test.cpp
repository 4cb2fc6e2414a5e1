// The parked lines, barcode statement, stock question, sales mode, points column and print data
// of the sales and return windows, without any window.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "documents/parkedsales.h"
#include "documents/sales_data.h"
#include "documents/tests/windows/sales_fixture.h"
#include "reports/reportengine.h"

namespace jxc::test {
namespace {

using documents::DocumentHeader;
using documents::DocumentKind;
using documents::DocumentLine;
using documents::ParkedSale;
using documents::ParkedSales;

// Every test starts from the shop seeded by SalesShopFixture; the helpers build line sets and read
// dataset rows without opening any window.
class SalesDataTest : public SalesShopFixture {
protected:
    // An empty, batch-cached sales line set as a window holds it.
    db::ResultSet emptyLines() {
        // The where clause matches no row, so the set carries the yewuc columns and nothing else;
        // with batch updates on, appended lines stay cached, and tests count yewuc afterwards to
        // show nothing reached the table.
        db::ResultSet rs = db().open("select * from yewuc where 1=2");
        rs.setBatchUpdates(true);
        return rs;
    }
    // Appends and posts one line with a discount factor of 1 and an amount of price times
    // quantity, e.g. 3 × 5.125 = 15.375; the remark holds a single quote so that storing and
    // restoring it is exercised.
    static void addLine(db::ResultSet& rs, const QString& goods, double quantity, double price,
                        const QString& warehouse = "CK1", const QString& customer = "KH1") {
        rs.append();
        rs.setValue("spbianhao", goods);
        rs.setValue("ckbianhao", warehouse);
        rs.setValue("khbianhao", customer);
        rs.setValue("danjia", price);
        rs.setValue("zhekou", 1);
        rs.setValue("shuliang", quantity);
        rs.setValue("xjjine", price * quantity);
        rs.setValue("sfpf", QStringLiteral("零售"));
        rs.setValue("zdyms", QStringLiteral("带'引号的备注"));
        rs.post();
    }
    // Maps each column name of the first snapshot row to its value; an empty dataset gives an
    // empty map, and tests use contains() on it to show a column is absent.
    static QVariantMap firstRow(const reports::ReportDataset& dataset) {
        const auto table = dataset.snapshot();
        QVariantMap row;
        if (table.rows.isEmpty()) return row;
        for (int c = 0; c < table.columns.size(); ++c)
            row.insert(table.columns[c], table.rows.first().value(c));
        return row;
    }
};

// Parked sales are kept in the database under their workstation, newest first, with every
// column of their lines (types included), and taken back once: never by two windows, never into
// the documents.
TEST_F(SalesDataTest, ParkedSalesAreKeptPerWorkstationAndTakenBackOnce) {
    // Both lines go to warehouse CK2 and customer KH2, whose names the parked header must later
    // resolve to 二号仓 and 王五.
    db::ResultSet lines = emptyLines();
    addLine(lines, "SP1", 2, 10, "CK2", "KH2");
    addLine(lines, "SP2", 3, 5.125, "CK2", "KH2");
    ParkedSales here(db(), "POS1"), there(db(), "POS2");
    const QDateTime morning(QDate(2026, 12, 13), QTime(9, 5));
    // Parked at 09:05 under the label 王五; the second sale is parked an hour later, at 10:05,
    // without a label.
    const int first =
        here.park(ParkedSales::rowsOf(lines), QStringLiteral("王五"), "admin", morning);
    const int second =
        here.park({{{"spbianhao", "SP1"}, {"shuliang", 1.0}}}, {}, "admin", morning.addSecs(3600));
    EXPECT_EQ(here.park({}, {}, "admin"), 0) << "an empty sale is not parked";
    there.park({{{"spbianhao", "SP3"}}}, {}, "admin");
    // Drops the cached lines once rowsOf has read them; the yewuc count below then shows parking
    // itself wrote nothing there.
    lines.cancelUpdates();

    // list() is per workstation and newest first, so the 10:05 sale comes before the 09:05 one;
    // the unlabelled sale is named 散客 plus its time.
    const QList<ParkedSale> parked = here.list();
    ASSERT_EQ(parked.size(), 2);
    EXPECT_EQ(parked[0].id, second);
    EXPECT_EQ(parked[0].label, QStringLiteral("散客 10:05"));
    EXPECT_EQ(parked[1].label, QStringLiteral("王五"));
    EXPECT_EQ(parked[1].customer, "KH2");
    EXPECT_EQ(parked[1].warehouse, "CK2");
    EXPECT_EQ(parked[1].lineCount, 2);
    // Summed from the lines' xjjine: 2 × 10 + 3 × 5.125 = 20 + 15.375 = 35.375.
    EXPECT_DOUBLE_EQ(parked[1].amount, 35.375);
    EXPECT_EQ(there.list().size(), 1) << "each workstation sees its own";
    EXPECT_EQ(count("select count(*) from yewuc"), 0);

    // take returns the rows and removes the sale, so a second call for the same id finds nothing.
    const QList<documents::ParkedRow> rows = here.take(first);
    EXPECT_TRUE(here.take(first).isEmpty()) << "taken once only";
    ASSERT_EQ(rows.size(), 2);
    // The header resolves the codes carried in the rows, CK2 and KH2, to names through the
    // database.
    const documents::ParkedHeader header = documents::parkedHeader(m, rows);
    EXPECT_EQ(header.warehouseName, QStringLiteral("二号仓"));
    EXPECT_EQ(header.customerName, QStringLiteral("王五"));
    db::ResultSet restored = emptyLines();
    // restoreRows appends each parked row to the fresh set and returns how many it added.
    EXPECT_EQ(documents::restoreRows(rows, restored), 2);
    restored.first();
    EXPECT_EQ(restored.asString("spbianhao"), "SP1");
    EXPECT_EQ(restored.asString("zdyms"), QStringLiteral("带'引号的备注"));
    restored.next();
    // The price comes back exactly, and xjjine 15.375 = 3 × 5.125 is restored as stored rather
    // than recomputed from other columns.
    EXPECT_DOUBLE_EQ(restored.asDouble("danjia"), 5.125);
    EXPECT_DOUBLE_EQ(restored.asDouble("xjjine"), 15.375);

    // A sale left from an earlier day is named at start-up; today's are not.
    EXPECT_EQ(documents::earlierParkedSalesNotice(here, QDate(2026, 12, 14)),
              QStringLiteral("本机有 1 张以前临时保存的销售单：散客 10:05（12-13 10:05）。"
                             "可在销售单中按“取单”取回。"));
    // Only the 10:05 sale of 12-13 is still parked; asked on 12-14 the notice names it, asked on
    // the same day it is empty.
    EXPECT_EQ(documents::earlierParkedSalesNotice(here, QDate(2026, 12, 13)), "");
    // Discarding removes the sale without returning its rows; this workstation then has nothing
    // parked.
    here.discard(second);
    EXPECT_TRUE(here.list().isEmpty());
    // A customer deleted meanwhile keeps its code but shows no name.
    db().exec("delete from khinfo where bianhao='KH2'");
    // The rows still carry KH2, but with the khinfo row gone the name lookup yields an empty
    // string.
    EXPECT_TRUE(documents::parkedHeader(m, rows).customerName.isEmpty());
}

// A parked sale is in the file once "临时保存" returns: a program killed right after loses
// nothing.
TEST_F(SalesDataTest, AParkedSaleSurvivesTheProgramKilledRightAfter) {
    // On a server engine there is no database file to reread, so the check is skipped.
    if (m.db().isServer()) GTEST_SKIP() << "the file engine's own test";
    const QString file = databasePath(dir.path());
    ParkedSales(db(), "POS1").list();  // the table made before the child writes
    // The child parks through its own Database opened on the same file, then kills itself with
    // SIGKILL, so no destructor, flush or normal exit runs after park returns.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        db::Database other;
        other.openAny(file);
        ParkedSales(other, "POS1")
            .park({{{"spbianhao", "SP1"}, {"shuliang", 2.0}}}, QStringLiteral("李四"), "admin");
        raise(SIGKILL);
        // Reached only if raise returns; _exit leaves without running the child's copy of the
        // parent's exit handlers or gtest teardown.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that exited normally would prove nothing about an abrupt end, so the status must
    // show death by signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    // A fresh ParkedSales in the parent reads the file and must find exactly the child's sale with
    // its quantity 2.
    ParkedSales here(db(), "POS1");
    ASSERT_EQ(here.list().size(), 1);
    const QList<documents::ParkedRow> rows = here.take(here.list().first().id);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows.first().value("shuliang").toDouble(), 2);
}

// Seeded stock: SP1, SP2, SP4, SP5 and FW1 have kc rows in CK1, SP3 only in CK2; SP4 and SP5 share
// the barcode 555.
TEST_F(SalesDataTest, BarcodeFindsOnlyGoodsWithAStockRowInTheWarehouse) {
    struct Case {
        const char* why;
        QString barcode, warehouse;
        QStringList found;
    };
    const Case cases[] = {
        {"stocked in the warehouse", "111", "CK1", {"SP1"}},
        {"exists but was never in this warehouse", "333", "CK1", {}},
        {"stocked in the other warehouse", "333", "CK2", {"SP3"}},
        {"two goods share the barcode", "555", "CK1", {"SP4", "SP5"}},
        {"a quote in the barcode is only text", "1'11", "CK1", {}},
        {"a stock row at zero still counts", "444", "CK1", {"FW1"}},
    };
    for (const Case& c : cases) {
        // The query is built as text from the barcode and warehouse and run as is; the 1'11 case
        // checks the quote is taken as part of the barcode and matches no goods.
        db::ResultSet rs = db().open(documents::stockedBarcodeQuery(c.barcode, c.warehouse));
        QStringList found;
        for (rs.first(); !rs.eof(); rs.next())
            found << rs.asString("bianhao");
        // Sorted so the check does not depend on the order the query returns rows in, e.g. SP4 and
        // SP5.
        found.sort();
        EXPECT_EQ(found, c.found) << c.why;
    }
    EXPECT_EQ(documents::notInWarehouseMessage(QStringLiteral("一号仓")),
              QStringLiteral("仓库一号仓里暂无此商品"));
}

TEST_F(SalesDataTest, ShortStockAsksWithTheStockInTheCaption) {
    struct Case {
        const char* why;
        QString goods;
        double inLines, quantity;
        const char* answer;  // nullptr: no question
        bool goesOn;
    };
    // SP1 has 10 in CK1: 9 + 1 = 10 fits and asks nothing; 10 + 1 = 11 and 4 + 7 = 11 exceed it
    // and ask; SP3 has no kc row in CK1, so nothing is asked whatever the quantity.
    const Case cases[] = {
        {"stock covers the lines and the new unit", "SP1", 9, 1, nullptr, true},
        {"one unit too many, answered Yes", "SP1", 10, 1, "Yes", true},
        {"one unit too many, answered No", "SP1", 4, 7, "No", false},
        {"no kc row: nothing to check", "SP3", 100, 1, nullptr, true},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case, so each case sees only its own questions, captions and
        // answers.
        CaptionRecorder messages;
        if (c.answer) messages.answer(QString::fromLatin1(c.answer));
        // confirmStock returns whether to go on: true when nothing is asked, otherwise the clerk's
        // answer.
        EXPECT_EQ(documents::confirmStock(m, "CK1", c.goods, c.inLines, c.quantity), c.goesOn)
            << c.why;
        if (c.answer) {
            EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("库存数量不足是否继续添加?")})
                << c.why;
            // The caption shows the stock row's quantity, 10, not the shortfall.
            EXPECT_EQ(messages.captions, QStringList{QStringLiteral("库存数量：10")}) << c.why;
        } else {
            EXPECT_TRUE(messages.shown().isEmpty()) << c.why;
        }
        EXPECT_EQ(messages.verify(), "") << c.why;
    }
}

TEST_F(SalesDataTest, SalesModeIsStoredAndRewritesEveryLine) {
    IniFile& settings = m.settings();
    // Blank values in the xs section count as unset: the stored mode then reads as 零售 and the
    // column title as 销售方式.
    settings.writeString("xs", "xs", "");
    settings.writeString("xs", "name", "");
    EXPECT_EQ(documents::storedSalesMode(settings), QStringLiteral("零售"));
    EXPECT_EQ(documents::salesModeTitle(settings), QStringLiteral("销售方式"));
    documents::storeSalesMode(settings, QStringLiteral("批发"));
    // A new IniFile on the same path rereads the disk, so this shows storeSalesMode wrote the
    // file.
    EXPECT_EQ(IniFile(settings.path()).readString("xs", "xs"), QStringLiteral("批发"))
        << "the choice is in the file, not only in memory";
    EXPECT_EQ(documents::otherSalesMode(QStringLiteral("批发")), QStringLiteral("零售"));
    EXPECT_EQ(documents::otherSalesMode(QStringLiteral("零售")), QStringLiteral("批发"));

    db::ResultSet lines = emptyLines();
    addLine(lines, "SP1", 1, 10);
    addLine(lines, "SP2", 1, 5);
    // The cursor is put on the last line, position 1, before rewriting, so the check after it
    // shows applySalesMode puts the cursor back after visiting every line.
    lines.last();
    documents::applySalesMode(lines, QStringLiteral("批发"));
    EXPECT_EQ(lines.position(), 1) << "the current line stays current";
    for (lines.first(); !lines.eof(); lines.next())
        EXPECT_EQ(lines.asString("sfpf"), QStringLiteral("批发"));
    // The rewrite stays in the batch cache; yewuc is still empty.
    EXPECT_EQ(count("select count(*) from yewuc"), 0);
}

// Only the rule sp, in either case, shows the per-line points column; ze, bj and any unknown rule
// hide it.
TEST_F(SalesDataTest, PointsColumnShowsOnlyUnderThePerGoodsRule) {
    const std::pair<const char*, bool> cases[] = {
        {"sp", true}, {"SP", true}, {"ze", false}, {"bj", false}, {"other", false}};
    for (const auto& [rule, shown] : cases) {
        m.settings().writeString("xtbl", "khjf", QString::fromLatin1(rule));
        EXPECT_EQ(documents::showsLinePoints(m.settings()), shown) << rule;
    }
    // With the xtbl section gone, showsLinePoints falls back to the sp rule.
    m.settings().eraseSection("xtbl");
    EXPECT_TRUE(documents::showsLinePoints(m.settings())) << "the default rule is sp";
}

// A sale header matching draftLines: due 25 = 20 + 5, paid 20, owed 5, an empty discount text and
// the wholesale mode.
DocumentHeader draftHeader() {
    DocumentHeader h;
    h.number = "XS9";
    h.store = "FD1";
    h.date = QDate(2026, 3, 5);
    h.partner = "KH1";
    h.warehouse = "CK1";
    h.staff = "YWY1";
    h.account = "ZH1";
    h.discountText = "";
    h.due = 25;
    h.paid = 20;
    h.owed = 5;
    h.salesWay = QStringLiteral("批发");
    return h;
}

// SP1 2 × 10 = 20 and a line coded in lower case sp2, 1 × 5 = 5; the expected points in the next
// test count that line at SP2's 1 point per unit.
QList<DocumentLine> draftLines() {
    DocumentLine a;
    a.goods = "SP1";
    a.quantity = 2;
    a.price = 10;
    a.amount = 20;
    DocumentLine b;
    b.goods = "sp2";
    b.quantity = 1;
    b.price = 5;
    b.amount = 5;
    return {a, b};
}

TEST_F(SalesDataTest, DraftHeaderCarriesPointsTreatmentAndNamesWithoutWriting) {
    const DocumentHeader h = draftHeader();
    // Under the default sp rule the points are 2 × 2 + 1 × 1 = 5 from SP1's 2 and SP2's 1 per
    // unit; the totals are 3 units and 25, and the codes resolve to the seeded names.
    QVariantMap row =
        firstRow(documents::draftHeaderDataset(m, DocumentKind::Sale, h, draftLines()));
    EXPECT_EQ(row["jifen"].toDouble(), 2 * 2 + 1 * 1) << "per-goods points of both lines";
    // Without owedIsDiscount chae reads 处理 and zdyouhui stays 0, while the owed 5 appears as both
    // qkjine and djzhuangtai.
    EXPECT_EQ(row["chae"].toString(), QStringLiteral("处理"));
    EXPECT_EQ(row["zdyouhui"].toDouble(), 0);
    EXPECT_EQ(row["zhekou"].toDouble(), 0) << "an empty discount is stored as 0";
    EXPECT_EQ(row["qkjine"].toDouble(), 5);
    EXPECT_EQ(row["djzhuangtai"].toDouble(), 5);
    EXPECT_EQ(row["zshuliang"].toDouble(), 3);
    EXPECT_EQ(row["zjine"].toDouble(), 25);
    EXPECT_EQ(row["sfpf"].toString(), QStringLiteral("批发"));
    EXPECT_EQ(row["khmc"].toString(), QStringLiteral("李四"));
    EXPECT_EQ(row["ckmc"].toString(), QStringLiteral("一号仓"));
    EXPECT_EQ(row["ywymc"].toString(), QStringLiteral("张三"));
    EXPECT_EQ(row["zhmc"].toString(), QStringLiteral("现金001"));

    DocumentHeader discounted = h;
    // With owedIsDiscount the gap 25 − 20 = 5 becomes zdyouhui and chae reads 优惠; the ze rule with
    // dh 10 computes the points from the amount paid instead of per goods.
    discounted.owedIsDiscount = true;
    discounted.owed = 0;
    m.settings().writeString("xtbl", "khjf", "ze");
    m.settings().writeString("xtbl", "dh", "10");
    row = firstRow(
        documents::draftHeaderDataset(m, DocumentKind::CustomerReturn, discounted, draftLines()));
    EXPECT_EQ(row["chae"].toString(), QStringLiteral("优惠"));
    EXPECT_EQ(row["zdyouhui"].toDouble(), 5);
    EXPECT_EQ(row["jifen"].toDouble(), 2) << "20 paid at 10 per point";
    // A customer return's header has no sales-mode column at all.
    EXPECT_FALSE(row.contains("sfpf"));

    row = firstRow(documents::draftHeaderDataset(m, DocumentKind::SupplierReturn, h, draftLines()));
    EXPECT_FALSE(row.contains("jifen")) << "supplier returns have no points";

    // Building the datasets writes nothing: no header row, no movement in jfmx, and KH1's points
    // stay 0.
    EXPECT_EQ(count("select count(*) from yewuzhu"), 0);
    EXPECT_EQ(count("select count(*) from jfmx"), 0);
    EXPECT_EQ(number("select jifen from khinfo where bianhao='KH1'"), 0);
}

TEST_F(SalesDataTest, PrintedDraftShowsNamesGoodsAndCapitals) {
    // The goods caption is set here so the printed column title can be checked to follow the
    // settings.
    m.settings().writeString("sp", "mingcheng", QStringLiteral("品名"));
    db::ResultSet lines = emptyLines();
    addLine(lines, "SP1", 2, 10);
    addLine(lines, "SP2", 1, 5);
    const DocumentHeader h = draftHeader();
    reports::ReportEngine engine;
    // Header and lines datasets plus the due 25 and paid 20 from which the amounts in capitals are
    // written.
    documents::prepareDocumentReport(
        engine, m, DocumentKind::Sale,
        documents::draftHeaderDataset(m, DocumentKind::Sale, h, draftLines()),
        documents::linesDataset(m, lines), h.due, h.paid);
    // The prepared report is read as plain text, so the checks look for strings it contains.
    const QString text = engine.prepare().toText();
    EXPECT_TRUE(engine.fileName().endsWith(QStringLiteral("report/提货单.fr3")));
    EXPECT_TRUE(text.contains(QStringLiteral("客户：李四"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("品名"))) << "the goods caption of the settings";
    EXPECT_TRUE(text.contains(QStringLiteral("螺丝")));
    EXPECT_TRUE(text.contains(QStringLiteral("螺母")));
    EXPECT_TRUE(text.contains(QStringLiteral("应收金额大写：贰拾伍元零角零分")));
    EXPECT_TRUE(text.contains(QStringLiteral("实收金额大写：贰拾零元零角零分")));
    EXPECT_TRUE(text.contains(QStringLiteral("制单：admin")));
}

// documentPrint gives each kind its own template, print-option key and dialog title; the three
// kinds share none of them.
TEST_F(SalesDataTest, EachKindPrintsItsOwnTemplateUnderItsOwnKey) {
    const struct {
        DocumentKind kind;
        const char* templateName;
        const char* key;
        const char* title;
    } cases[] = {
        {DocumentKind::Sale, "提货单.fr3", "xs_xs_pas", "销售单打印选项"},
        {DocumentKind::CustomerReturn, "提货退货单.fr3", "khth_xs_pas", "客户退货打印选项"},
        {DocumentKind::SupplierReturn, "进货退货单.fr3", "gsth_xs_pas", "公司退货打印选项"},
    };
    for (const auto& c : cases) {
        const documents::DocumentPrint p = documents::documentPrint(c.kind);
        EXPECT_EQ(p.templateName, QString::fromUtf8(c.templateName));
        EXPECT_EQ(p.printKey, QString::fromUtf8(c.key));
        EXPECT_EQ(p.optionTitle, QString::fromUtf8(c.title));
    }
}

}  // namespace
}  // namespace jxc::test
