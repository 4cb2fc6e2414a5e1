/*
 * Lays out goods labels and sends them to a picture, a printer or a PDF file. paintLabel builds
 * each label from its goods item and the options: up to three text lines, with an optional barcode
 * filling the rest of the height, all sized in millimetres and converted to device pixels through
 * the given dpi. renderLabel paints one label onto an image. paintLabels paints the jobs one label
 * per page, and writeLabelsPdf first sizes the PDF pages with setLabelPage. labelRefusal checks
 * the jobs with the same margin and the same barcode encoding that printing uses.
 */
#include "labels/label.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/util/money.h"
#include "labels/barcode.h"

namespace jxc::labels {

namespace {

// The blank edge of a label: label printers place the label to about half a millimetre.
constexpr double kMarginMm = 1.0;

// The printable area inside the blank edge on both sides: a 40 × 30 mm label leaves 38 × 28 mm.
QSizeF contentMm(const LabelOptions& o) {
    return {o.sizeMm.width() - 2 * kMarginMm, o.sizeMm.height() - 2 * kMarginMm};
}

// How a refusal line names the goods: the name followed by the trimmed barcode in full-width
// brackets, or just the name when there is no barcode.
QString goodsNamed(const LabelGoods& g) {
    const QString code = g.barcode.trimmed();
    return code.isEmpty() ? g.name : g.name + QStringLiteral("（") + code + QStringLiteral("）");
}

// A line of text centred in the width, shrunk down to three quarters of its size when it is too
// long, and cut with "…" when even that is too long.
void drawLine(QPainter& p, const QRectF& box, QFont font, const QString& text) {
    p.setFont(font);
    // The loop stops at three quarters of the starting size: a 16 px font shrinks to 12 px at
    // most, and the ellipsis cuts whatever still does not fit.
    const int full = font.pixelSize();
    while (p.fontMetrics().horizontalAdvance(text) > box.width() &&
           font.pixelSize() > full * 3 / 4) {
        font.setPixelSize(font.pixelSize() - 1);
        p.setFont(font);
    }
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, int(box.width()));
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace

// Columns match without regard to case, as readLabelSettings matches them.
QString priceTitle(const QString& column) {
    for (const PriceLevel& l : kPriceLevels)
        if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(l.title);
    return QString::fromUtf8(kPriceLevels[0].title);
}

// prices is indexed in the order of kPriceLevels, so the matching column's index picks the price;
// an unknown column gets the retail price, just as priceTitle gives it the retail title.
double LabelGoods::price(const QString& column) const {
    for (size_t i = 0; i < std::size(kPriceLevels); ++i)
        if (column.compare(QLatin1String(kPriceLevels[i].column), Qt::CaseInsensitive) == 0)
            return prices[i];
    return prices[0];
}

int labelsForStock(double stock) {
    // The negated test also gives 0 for NaN. Examples: 2.0000004 gives 2 labels and 2.3 gives 3.
    if (!(stock > 0)) return 0;
    // A few thousandths are what sums of decimal quantities leave over, not a piece begun.
    return int(std::ceil(stock - 1e-6));
}

int labelCount(const QList<LabelJob>& jobs) {
    int n = 0;
    for (const LabelJob& j : jobs)
        n += std::max(0, j.count);
    return n;
}

QString labelRefusal(const QList<LabelJob>& jobs, const LabelOptions& options) {
    // With the barcode switched off, no job is refused. Otherwise each code is encoded as
    // paintLabel will encode it. A 38 mm content width divided by the symbol's modules must reach
    // kMinModuleMm, so any symbol over about 253 modules is refused.
    if (!options.barcode) return {};
    QStringList lines;
    for (const LabelJob& j : jobs) {
        if (j.count <= 0) continue;
        const Barcode symbol(j.goods.barcode);
        if (symbol.isNull()) {
            lines << symbol.error() + QStringLiteral("：") + goodsNamed(j.goods);
        } else if (contentMm(options).width() / symbol.modules() < kMinModuleMm) {
            lines << QStringLiteral("条形码太长，此尺寸的标签放不下：") + goodsNamed(j.goods);
        }
    }
    // One line per failing goods item; an empty text when every job passes.
    return lines.join('\n');
}

void paintLabel(QPainter& painter, const QRectF& page, double dpi, const LabelGoods& goods,
                const LabelOptions& options) {
    // At 203 dpi one millimetre is about 7.99 px, so the 1 mm margin is about 8 px.
    const double px = dpi / 25.4;  // pixels per millimetre
    const QRectF content =
        page.adjusted(kMarginMm * px, kMarginMm * px, -kMarginMm * px, -kMarginMm * px);
    // lines and bold are appended together, one weight per line, and the drawing loop reads them
    // by the same index.
    QStringList lines;
    QList<bool> bold;
    if (options.name) {
        lines << goods.name;
        bold << true;
    }
    QStringList specUnit;
    // Spec and unit share one line; each appears only when it is not blank.
    if (options.spec && !goods.spec.trimmed().isEmpty())
        specUnit << QStringLiteral("规格：") + goods.spec.trimmed();
    if (options.unit && !goods.unit.trimmed().isEmpty())
        specUnit << QStringLiteral("单位：") + goods.unit.trimmed();
    if (!specUnit.isEmpty()) {
        lines << specUnit.join(QStringLiteral("  "));
        bold << false;
    }
    if (options.price) {
        lines << priceTitle(options.priceColumn) + QStringLiteral("：¥") +
                     moneyText(goods.price(options.priceColumn));
        bold << true;
    }

    // Text lines grow with the label; with a barcode they leave it at least 45 % of the height.
    double lineH = std::clamp(options.sizeMm.height() * 0.13, 2.6, 6.0) * px;
    // With three lines in 28 mm of content, each may take at most 28 × 0.55 / 3 ≈ 5.1 mm, so the
    // 3.9 mm stays.
    if (options.barcode && !lines.isEmpty())
        lineH = std::min(lineH, content.height() * 0.55 / lines.size());

    painter.save();
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    double y = content.top();
    for (int i = 0; i < lines.size(); ++i) {
        font.setBold(bold[i]);
        // The glyphs take 80 % of the line height, which leaves room between lines.
        font.setPixelSize(std::max(1, int(lineH * 0.8)));
        drawLine(painter, QRectF(content.left(), y, content.width(), lineH), font, lines[i]);
        y += lineH;
    }
    if (options.barcode) {
        const Barcode symbol(goods.barcode);
        // The barcode starts half a millimetre below the last text line, or at the top of the
        // content with no gap when there are no lines; it takes the rest of the height.
        const double gap = lines.isEmpty() ? 0 : 0.5 * px;
        symbol.paint(painter,
                     QRectF(content.left(), y + gap, content.width(), content.bottom() - y - gap));
    }
    painter.restore();
}

QImage renderLabel(const LabelGoods& goods, const LabelOptions& options, double dpi) {
    const double px = dpi / 25.4;
    // A 40 × 30 mm label at 203 dpi becomes 320 × 240 px.
    QImage image(int(std::lround(options.sizeMm.width() * px)),
                 int(std::lround(options.sizeMm.height() * px)), QImage::Format_RGB32);
    // The image keeps its resolution: 7992 dots per metre at 203 dpi.
    image.setDotsPerMeterX(int(std::lround(px * 1000)));
    image.setDotsPerMeterY(int(std::lround(px * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintLabel(painter, QRectF(0, 0, image.width(), image.height()), dpi, goods, options);
    return image;
}

void setLabelPage(QPagedPaintDevice& device, const QSizeF& sizeMm) {
    // ExactMatch keeps the label's own size rather than matching it to a standard paper size.
    // Full-page mode puts the painter's origin at the corner of the label.
    QPageLayout layout(QPageSize(sizeMm, QPageSize::Millimeter, {}, QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    device.setPageLayout(layout);
}

QString paintLabels(QPagedPaintDevice& device, const QList<LabelJob>& jobs,
                    const LabelOptions& options) {
    QPainter painter;
    if (!painter.begin(&device)) return QStringLiteral("不能开始打印");
    // paintLabel receives the whole page in device pixels and converts millimetres using the
    // horizontal dpi.
    const QRectF page(0, 0, device.width(), device.height());
    const double dpi = device.logicalDpiX();
    bool first = true;
    for (const LabelJob& job : jobs) {
        for (int i = 0; i < job.count; ++i) {
            // The first page is already open after begin(), so newPage is called only between
            // labels. On failure the painter is ended before returning.
            if (!first && !device.newPage()) {
                painter.end();
                return QStringLiteral("不能开始新的一页");
            }
            first = false;
            paintLabel(painter, page, dpi, job.goods, options);
        }
    }
    return painter.end() ? QString() : QStringLiteral("打印没有完成");
}

QString writeLabelsPdf(const QString& path, const QList<LabelJob>& jobs,
                       const LabelOptions& options) {
    // The page size must be set before paintLabels begins painting; an error message is followed
    // by the path.
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("jxc"));
    writer.setTitle(QStringLiteral("商品标签"));
    setLabelPage(writer, options.sizeMm);
    const QString error = paintLabels(writer, jobs, options);
    return error.isEmpty() ? QString() : error + QStringLiteral("：") + path;
}

}  // namespace jxc::labels
