// Receipts as a printer reads them: composed from posted documents, decoded back from their
// ESC/POS bytes, line by line, for both paper widths.

#include <gmock/gmock.h>

#include "core/util/escposreader.h"
#include "core/util/money.h"
#include "documents/tests/posting/fixture.h"
#include "receipts/escpos.h"
#include "receipts/receipt.h"

using namespace jxc;
using namespace jxc::receipts;
using jxc::test::u8;

namespace {

// displayWidth counts a wide character as two columns: four give 8, and "Coke " 5 + 可乐 4 + space 1
// + × 2 + "2" 1 gives 13.
TEST(ReceiptText, WidthsWrappingAndAlignment) {
    EXPECT_EQ(displayWidth(u8("可口可乐")), 8);
    EXPECT_EQ(displayWidth(u8("Coke 可乐 ×2")), 13);  // ×, a GB character, is wide too
    struct Case {
        const char* text;
        int columns;
        QStringList lines;
    } cases[] = {
        {"短名", 10, {u8("短名")}},
        {"一二三四五六七八九十", 8, {u8("一二三四"), u8("五六七八"), u8("九十")}},
        // A wide character never straddles two lines: 7 columns hold three.
        {"一二三四", 7, {u8("一二三"), u8("四")}},
        {"Coca Cola 330ml", 10, {u8("Coca Cola "), u8("330ml")}},
        {"ABCDEFGHIJKL", 5, {u8("ABCDE"), u8("FGHIJ"), u8("KL")}},
        {"", 5, {u8("")}},
    };
    // Cuts fall at the column limit, not at word breaks: "Coca Cola 330ml" at 10 keeps the
    // trailing space on its first line, and empty text still yields one empty line.
    for (const Case& c : cases)
        EXPECT_EQ(wrapToWidth(u8(c.text), c.columns), c.lines) << c.text;
    // The label takes 4 columns and "37.00" 5, so 7 spaces fill the line to 16; seven wide
    // characters take 14 columns, leaving no room for a gap and the amount, so the amount gets a
    // line of 11 spaces and 5 figures.
    EXPECT_EQ(leftRight(u8("应收"), "37.00", 16), QStringList{u8("应收       37.00")});
    // Too long for one line: the amount goes on a line of its own, still flush right.
    EXPECT_EQ(leftRight(u8("一二三四五六七"), "37.00", 16),
              (QStringList{u8("一二三四五六七"), u8("           37.00")}));
    // Padding goes on the left only: (10 − 4) / 2 gives 3 spaces, with nothing after the text.
    EXPECT_EQ(centred(u8("谢谢"), 10), u8("   谢谢"));
}

// Adds a company name, gives SP1 a name long enough to wrap on both papers and gives customer KH1
// a card number, so the member lines appear.
class Receipts : public test::PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // If the base setup failed the database is not ready, and the inserts below would only add
        // failures.
        if (HasFatalFailure()) return;
        db().exec("insert into company(userunitname) values('好邻居五金店')");
        db().exec(
            u8("update sp set mingcheng='特大号不锈钢六角螺丝（加长型，二十只装）' "
               "where bianhao='SP1'"));
        db().exec(
            "update khinfo set zbianhao='VIP001', zhengjianlx='零售客户' where bianhao='KH1'");
    }
    // 3 × 10 at 0.9 and 2 × 5, 20 paid of 37.
    QString postSale(const QString& way = u8("批发")) {
        // 3 × 10 at 0.9 gives 27 and 2 × 5 gives 10, so 37 is due; paying 20 leaves 17 owed, the
        // figures the tests below check.
        documents::DocumentHeader h = header(documents::DocumentKind::Sale);
        h.salesWay = way;
        QList<documents::DocumentLine> lines{line("SP1", 3, 10, 0.9), line("SP2", 2, 5)};
        // Each line carries the same sales way as the header.
        for (auto& l : lines)
            l.salesWay = way;
        pay(h, lines, 20);
        documents::postSale(m, h, lines, {});
        return h.number;
    }
    // A fixed printing time lets the date line be compared; every other setting keeps its default,
    // so the cut is on and the footer is the default one.
    static PrintedJob print(const ReceiptDoc& d, int paper, bool reprint = false,
                            bool drawer = false, int copies = 1, bool qr = false) {
        ReceiptSettings s;
        s.paperMm = paper;
        s.copies = copies;
        s.qrCode = qr;
        return readEscPos(
            composeReceipt(d, s, QDateTime(QDate(2026, 3, 5), QTime(10, 32)), reprint, drawer));
    }
};

TEST_F(Receipts, EveryLineFitsThePaperAndTheFiguresStandFlushRight) {
    const QString number = postSale();
    const std::optional<ReceiptDoc> doc = readReceipt(db(), ReceiptKind::Sale, number);
    ASSERT_TRUE(doc);
    for (int paper : {58, 80}) {
        SCOPED_TRACE(paper);
        // Mirrors ReceiptSettings::columns for the two widths.
        const int columns = paper == 80 ? 48 : 32;
        const PrintedJob job = print(*doc, paper);
        // unknown holds whatever the reader could not decode; it must stay empty.
        EXPECT_TRUE(job.unknown.isEmpty()) << job.unknown.join(' ').toStdString();
        for (const QString& line : job.lines)
            EXPECT_LE(displayWidth(line), columns) << line.toStdString();
        // The joined text has its line breaks removed below, so a name split over several lines
        // reads whole.
        const QString all = job.lines.join('\n');
        EXPECT_THAT(job.lines, ::testing::Contains(u8("好邻居五金店")));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("销售小票")));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("单号：") + number));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("日期：2026-03-05 10:32")));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("收银员：张三")));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("客户：李四")));
        // The long name wraps whole, in GB18030 read back as it was.
        EXPECT_TRUE(
            QString(all).remove('\n').contains(u8("特大号不锈钢六角螺丝（加长型，二十只装）")));
        // Finds the first line that, trimmed, starts with start and ends with end, and checks that
        // it fills exactly the paper's width; false when no line matches.
        const auto flushRight = [&job, columns](const QString& start, const QString& end) {
            for (const QString& line : job.lines)
                if (line.trimmed().startsWith(start) && line.endsWith(end))
                    return displayWidth(line) == columns;
            return false;
        };
        // The discount follows quantity and price, and the amount is 3 × 10.00 × 0.9 = 27.00.
        EXPECT_TRUE(flushRight(u8("3 × 10.00 折扣0.9"), "= 27.00"));
        EXPECT_TRUE(flushRight(u8("2 × 5.00"), "= 10.00"));
        EXPECT_TRUE(flushRight(u8("数量"), "5"));
        EXPECT_TRUE(flushRight(u8("应收"), "37.00"));
        EXPECT_TRUE(flushRight(u8("实收"), "20.00"));
        // Owed is due less paid: 37.00 − 20.00 = 17.00.
        EXPECT_TRUE(flushRight(u8("欠款"), "17.00"));
        EXPECT_TRUE(flushRight(u8("会员卡号"), "VIP001"));
        // The points are compared with the value stored on the document, so the test does not
        // depend on how points are worked out.
        EXPECT_TRUE(flushRight(
            u8("本次积分"), quantityText(this->number(
                                "select jifen from yewuzhu where liushuihao='" + number + "'"))));
        EXPECT_TRUE(std::any_of(job.lines.begin(), job.lines.end(), [](const QString& l) {
            return l.endsWith(u8("谢谢惠顾，欢迎再来"));
        }));
        // qrCode is off by default, so the number prints as a code-128 barcode; initialise opens
        // the stream and the cut closes it.
        EXPECT_EQ(job.commands.first(), "initialise");
        EXPECT_THAT(job.commands, ::testing::Contains("chinese"));
        EXPECT_THAT(job.commands, ::testing::Contains("barcode 128 " + number));
        EXPECT_EQ(job.commands.last(), "cut");
        EXPECT_EQ(job.count("drawer 0"), 0) << "no drawer unless asked";
    }
}

// A sale paid into several accounts lists each tender under 实收, flush right.
TEST_F(Receipts, EachTenderIsListedUnderTheAmountReceived) {
    // A second account, so the sale can be paid into two.
    db().exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','微信','',0,'否')");
    documents::DocumentHeader h = header(documents::DocumentKind::Sale);
    QList<documents::DocumentLine> lines{line("SP1", 3, 10, 0.9), line("SP2", 2, 5)};
    pay(h, lines, 37);
    // The parts, 30 and 7, add up to the 37 paid.
    h.tenders = {{"ZH1", u8("现金0"), 30}, {"ZH2", u8("微信"), 7}};
    documents::postSale(m, h, lines, {});
    const std::optional<ReceiptDoc> doc = readReceipt(db(), ReceiptKind::Sale, h.number);
    ASSERT_TRUE(doc);
    const PrintedJob job = print(*doc, 58);
    QStringList money;
    for (const QString& line : job.lines)
        if (line.contains(u8("实收")) || line.contains(u8("现金0")) || line.contains(u8("微信")))
            money << line.simplified();
    // simplified collapses the padding, so this checks the order and the figures; the loop below
    // checks that each line fits 32 columns.
    EXPECT_EQ(money, (QStringList{u8("实收 37.00"), u8("现金0 30.00"), u8("微信 7.00")}));
    for (const QString& line : job.lines)
        EXPECT_LE(displayWidth(line), 32) << line.toStdString();
}

// A line sold in cartons reads in cartons at the carton's price, as the customer was told.
TEST_F(Receipts, ALineInAFurtherUnitReadsInThatUnit) {
    // 48 base units at about 1.0417 each, recorded as 2 cartons at 25 for 50, so the receipt must
    // show carton quantity and price, not base units.
    documents::DocumentHeader h = header(documents::DocumentKind::Sale);
    documents::DocumentLine carton = line("SP1", 48, 1.0417);
    carton.unit = u8("箱");
    carton.unitCount = 2;
    carton.unitPrice = 25;
    carton.amount = 50;
    QList<documents::DocumentLine> lines{carton};
    pay(h, lines, 50);
    documents::postSale(m, h, lines, {});
    const std::optional<ReceiptDoc> doc = readReceipt(db(), ReceiptKind::Sale, h.number);
    ASSERT_TRUE(doc);
    const PrintedJob job = print(*doc, 58);
    EXPECT_TRUE(std::any_of(job.lines.begin(), job.lines.end(), [](const QString& l) {
        return l.simplified() == u8("2箱 × 25.00 = 50.00");
    })) << job.lines.join('\n').toStdString();
}

TEST_F(Receipts, DrawerCopiesReprintsWalkInsAndReturns) {
    const QString number = postSale(u8("零售"));
    std::optional<ReceiptDoc> doc = readReceipt(db(), ReceiptKind::Sale, number);
    ASSERT_TRUE(doc);
    {
        SCOPED_TRACE("the drawer opens before anything prints; two copies, one pulse");
        // With two copies the pulse follows initialise, chinese and codepage 0 just once, before
        // the first copy, while each copy has its own barcode and cut.
        const PrintedJob job = print(*doc, 58, false, true, 2);
        EXPECT_EQ(job.commands.mid(0, 4),
                  (QStringList{"initialise", "chinese", "codepage 0", "drawer 0"}));
        EXPECT_EQ(job.count("drawer 0"), 1);
        EXPECT_EQ(job.count("cut"), 2);
        EXPECT_EQ(job.count("barcode 128 " + number), 2);
    }
    {
        SCOPED_TRACE("a reprint says so and a QR code carries the number");
        // On 80 mm with a reprint, the printing time appears on a line of its own, the date line
        // shows the document's date without a time, and the number is carried by a QR code.
        const PrintedJob job = print(*doc, 80, true, false, 1, true);
        EXPECT_THAT(job.lines, ::testing::Contains(u8("补打：2026-03-05 10:32")));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("日期：2026-03-05")));
        EXPECT_THAT(job.commands, ::testing::Contains("qr " + number));
    }
    {
        SCOPED_TRACE("a walk-in customer without a card is not named");
        // Clearing the card number removes both the customer line and the points line from the
        // retail sale's receipt.
        db().exec("update khinfo set zbianhao='' where bianhao='KH1'");
        doc = readReceipt(db(), ReceiptKind::Sale, number);
        const PrintedJob job = print(*doc, 58);
        for (const QString& line : job.lines) {
            EXPECT_FALSE(line.startsWith(u8("客户："))) << line.toStdString();
            EXPECT_FALSE(line.startsWith(u8("本次积分"))) << line.toStdString();
        }
    }
    {
        SCOPED_TRACE("a customer return");
        // Posted after the card was cleared; its receipt still names the customer and shows the
        // amount due under the return's own label.
        documents::DocumentHeader h = header(documents::DocumentKind::CustomerReturn);
        const QList<documents::DocumentLine> lines{line("SP2", 1, 5)};
        pay(h, lines, 5);
        documents::postCustomerReturn(m, h, lines, {});
        const PrintedJob job = print(*readReceipt(db(), ReceiptKind::CustomerReturn, h.number), 58);
        EXPECT_THAT(job.lines, ::testing::Contains(u8("退货小票")));
        EXPECT_TRUE(std::any_of(job.lines.begin(), job.lines.end(),
                                [](const QString& l) { return l.startsWith(u8("应退")); }));
        EXPECT_THAT(job.lines, ::testing::Contains(u8("客户：李四")));
    }
    // A number never posted gives an empty optional rather than an exception.
    EXPECT_FALSE(readReceipt(db(), ReceiptKind::Sale, "XS999999"));
}

}  // namespace
