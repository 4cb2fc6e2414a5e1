// Barcodes and labels as printed: which symbol a code gets, which codes are refused, and labels
// rendered to pictures and PDF files read back by a real decoder.

#include <gmock/gmock.h>

#include <QImage>
#include <QPainter>

#include "core/testsupport/tempfolder.h"
#include "labels/barcode.h"
#include "labels/label.h"
#include "labels/tests/readback.h"

using namespace jxc;
using namespace jxc::labels;

namespace {

LabelGoods goods(const QString& name, const QString& barcode) {
    LabelGoods g;
    g.code = "SP_" + barcode;
    g.name = name;
    g.spec = QStringLiteral("500ml");
    g.unit = QStringLiteral("瓶");
    g.barcode = barcode;
    g.prices[0] = 3.5;
    g.prices[1] = 3.2;
    return g;
}

// The name zbarimg gives each symbology.
QString zbarName(Symbology s) {
    switch (s) {
        case Symbology::Ean13:
            return "EAN-13";
        case Symbology::Ean8:
            return "EAN-8";
        case Symbology::Code128:
            break;
    }
    return "CODE-128";
}

TEST(Barcode, EachCodeGetsItsSymbolOrIsRefused) {
    struct Case {
        const char* code;
        Symbology symbology;
        BarcodeFault fault;
        const char* why;
    };
    const Case cases[] = {
        {"6901234567892", Symbology::Ean13, BarcodeFault::None, "a Chinese EAN-13"},
        {"4006381333931", Symbology::Ean13, BarcodeFault::None, "check digit 1"},
        {"2000000000015", Symbology::Ean13, BarcodeFault::None, "an in-store code"},
        {"6901234567893", Symbology::Ean13, BarcodeFault::WrongCheckDigit, "last digit off by one"},
        {"96385074", Symbology::Ean8, BarcodeFault::None, "an EAN-8"},
        {"96385075", Symbology::Ean8, BarcodeFault::WrongCheckDigit, "EAN-8, wrong check digit"},
        {" 6901234567892 ", Symbology::Ean13, BarcodeFault::None, "spaces around do not count"},
        {"690123456789", Symbology::Code128, BarcodeFault::None, "12 digits are no EAN"},
        {"69012345678925", Symbology::Code128, BarcodeFault::None, "14 digits are no EAN"},
        {"SP-0042a", Symbology::Code128, BarcodeFault::None, "letters"},
        {"", Symbology::Code128, BarcodeFault::Empty, "no barcode"},
        {"   ", Symbology::Code128, BarcodeFault::Empty, "only spaces"},
        {"可乐01", Symbology::Code128, BarcodeFault::Unprintable, "Code 128 carries no Chinese"},
    };
    for (const Case& c : cases) {
        const BarcodeChoice choice = chooseBarcode(QString::fromUtf8(c.code));
        EXPECT_EQ(choice.symbology, c.symbology) << c.why;
        EXPECT_EQ(choice.fault, c.fault) << c.why;
        // The encoder agrees: a symbol exactly for the codes without a fault.
        EXPECT_EQ(Barcode(QString::fromUtf8(c.code)).isNull(), c.fault != BarcodeFault::None)
            << c.why;
    }
}

TEST(Barcode, LabelsWithAFaultyBarcodeAreRefusedNamingTheGoods) {
    const QList<LabelJob> jobs{{goods("可口可乐", "6901234567893"), 2},
                               {goods("雪碧", "6901234567892"), 1},
                               {goods("芬达", ""), 1},
                               {goods("不打印的", "123"), 0},
                               {goods("长码", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"), 1}};
    LabelOptions o;
    EXPECT_EQ(
        labelRefusal(jobs, o).split('\n'),
        (QStringList{"条形码校验位错误：可口可乐（6901234567893）", "没有条形码：芬达",
                     "条形码太长，此尺寸的标签放不下：长码（ABCDEFGHIJKLMNOPQRSTUVWXYZabcd）"}));
    // The long code fits a wide label; without the barcode nothing is refused.
    o.sizeMm = QSizeF(100, 30);
    EXPECT_EQ(labelRefusal({jobs[4]}, o), "");
    o.barcode = false;
    EXPECT_EQ(labelRefusal(jobs, o), "");
}

TEST(Barcode, LabelPicturesDecodeToTheGoodsCodeAtPrinterResolutions) {
    JXC_SKIP_WITHOUT_ZBAR();
    test::TempFolder dir;
    const char* codes[] = {"6901234567892", "4006381333931", "96385074",
                           "SP-0042a",      "55123457",      "12345678901"};
    struct Size {
        QSizeF mm;
        double dpi;
    };
    // A thermal label printer (203 dpi), a 300 dpi one, and the smallest label at the screen's.
    const Size sizes[] = {{{40, 30}, 203}, {{60, 40}, 300}, {{40, 30}, 300}};
    for (const char* code : codes) {
        for (const Size& s : sizes) {
            LabelOptions o;
            o.sizeMm = s.mm;
            const QString path = dir.path(QStringLiteral("%1_%2.png").arg(code).arg(s.dpi));
            ASSERT_TRUE(renderLabel(goods("可口可乐", code), o, s.dpi).save(path));
            const QString expected =
                zbarName(chooseBarcode(code).symbology) + ":" + QString::fromLatin1(code);
            EXPECT_EQ(test::scanned(path), QStringList{expected})
                << code << " at " << s.dpi << " dpi on " << s.mm.width() << " mm";
        }
    }
}

TEST(Barcode, ASymbolIsCrispStaysInItsAreaAndShowsItsDigits) {
    // Every bar and gap of a symbol drawn at a printer's resolution is a whole number of
    // pixels: a row through the bars changes colour only at multiples of the module width.
    const Barcode symbol("6901234567892");
    const QRectF area(0.3, 20, 299.4, 100);
    QImage image(300, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        symbol.paint(p, area);
    }
    const int module = int(area.width() / symbol.modules());
    ASSERT_GE(module, 2);
    QList<int> runs;
    int run = 1;
    for (int x = 1; x < image.width(); ++x) {
        if (image.pixel(x, 50) == image.pixel(x - 1, 50)) {
            ++run;
        } else {
            runs << run;
            run = 1;
        }
    }
    // Inner runs only: the quiet zones at the ends take the rest of the width.
    ASSERT_GT(runs.size(), 30);
    for (int i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i] % module, 0) << "run " << i;
    const auto blackIn = [&image](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(0, 0, 0);
        return n;
    };
    // No grey edge anywhere in the bars.
    for (int y = 20; y < 80; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            ASSERT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << x << "," << y;
        }
    // Nothing outside the area; the digits at its foot, below the guard bars.
    EXPECT_EQ(blackIn(0, 20) + blackIn(120, 140), 0);
    EXPECT_GT(blackIn(120 - 2 * module, 120 - module), module * 6);
}

TEST(Barcode, PdfPagesAreLabelSizedAndEachDecodesToItsGoods) {
    JXC_SKIP_WITHOUT_ZBAR();
    test::TempFolder dir;
    const QList<LabelJob> jobs{{goods("可口可乐 500ml 塑料瓶装", "6901234567892"), 2},
                               {goods("雪碧", "96385074"), 1},
                               {goods("店内自制面包", "BR-12a"), 2},
                               {goods("不印", "6901234567893"), 0}};
    for (const QSizeF mm : {QSizeF(40, 30), QSizeF(60, 40)}) {
        LabelOptions o;
        o.sizeMm = mm;
        o.priceColumn = "pfjia";
        const QString pdf = dir.path(QStringLiteral("labels_%1.pdf").arg(mm.width()));
        ASSERT_EQ(writeLabelsPdf(pdf, jobs, o), "");
        test::expectLabelPages(pdf, dir.path(QString::number(mm.width())), mm,
                               {"EAN-13:6901234567892", "EAN-13:6901234567892", "EAN-8:96385074",
                                "CODE-128:BR-12a", "CODE-128:BR-12a"});
    }
}

TEST(Barcode, WritingToAFolderThatIsNotThereSaysSo) {
    test::TempFolder dir;
    const QString error = writeLabelsPdf(dir.path("no/such/folder/l.pdf"),
                                         {{goods("雪碧", "96385074"), 1}}, LabelOptions{});
    EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("no/such/folder/l.pdf"));
}

}  // namespace
