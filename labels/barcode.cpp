#include "labels/barcode.h"

#include <zint.h>

#include <QFontDatabase>
#include <QPainter>
#include <cmath>
#include <memory>

namespace jxc::labels {

namespace {

bool allDigits(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

BarcodeChoice chooseBarcode(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return {Symbology::Code128, BarcodeFault::Empty};
    if ((c.size() == 13 || c.size() == 8) && allDigits(c)) {
        const Symbology s = c.size() == 13 ? Symbology::Ean13 : Symbology::Ean8;
        const bool checked = eanCheckDigit(QStringView(c).left(c.size() - 1)) == c.back();
        return {s, checked ? BarcodeFault::None : BarcodeFault::WrongCheckDigit};
    }
    for (QChar ch : c)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return {Symbology::Code128, BarcodeFault::Unprintable};
    return {Symbology::Code128, BarcodeFault::None};
}

Barcode::Barcode(const QString& code) {
    const QString c = code.trimmed();
    const BarcodeChoice choice = chooseBarcode(c);
    symbology_ = choice.symbology;
    switch (choice.fault) {
        case BarcodeFault::None:
            break;
        case BarcodeFault::Empty:
            error_ = QStringLiteral("没有条形码");
            return;
        case BarcodeFault::WrongCheckDigit:
            error_ = QStringLiteral("条形码校验位错误");
            return;
        case BarcodeFault::Unprintable:
            error_ = QStringLiteral("条形码含有不能打印的字符");
            return;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        error_ = QStringLiteral("条码库不能分配内存");
        return;
    }
    // The EAN symbologies with the check digit given, so that the library verifies it as well.
    symbol->symbology = symbology_ == Symbology::Code128 ? BARCODE_CODE128 : BARCODE_EANX_CHK;
    // At half scale one vector unit is one module.
    symbol->scale = 0.5f;
    symbol->show_hrt = 1;
    // Code 128 has no quiet zones of its own in the library; scanners need ten modules a side.
    if (symbology_ == Symbology::Code128) symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = c.toLatin1();
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                             int(data.size()));
    if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        error_ = QStringLiteral("条码不能生成：") + QString::fromLatin1(symbol->errtxt);
        return;
    }
    const zint_vector* v = symbol->vector;
    width_ = v->width;
    height_ = v->height;
    barHeight_ = height_;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        bars_.append({r->x, r->y, r->width, r->height});
        barHeight_ = std::min<double>(barHeight_, r->y + r->height);
    }
    for (const zint_vector_string* s = v->strings; s; s = s->next)
        texts_.append({s->x, s->y, s->fsize, s->width, s->halign,
                       QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length)});
}

void Barcode::paint(QPainter& painter, const QRectF& area) const {
    if (isNull() || area.width() <= 0 || area.height() <= 0) return;
    // Whole pixels per module on a raster device (a label printer, a picture): every bar and
    // every gap of one width comes out equally wide.
    double m = area.width() / width_;
    const bool whole = m >= 1;
    if (whole) m = std::floor(m);
    double left = area.left() + (area.width() - m * width_) / 2;
    double top = area.top();
    if (whole) {
        left = std::round(left);
        top = std::round(top);
    }
    // The digits and the guard bars below the ordinary bars keep their size in modules; the bars
    // take the rest of the height.
    const double below = (height_ - barHeight_) * m;
    const double stretch = std::max(0.0, (area.height() - below) / barHeight_);
    const auto yOf = [&](double y) {
        const double py =
            y <= barHeight_ ? top + y * stretch : top + barHeight_ * stretch + (y - barHeight_) * m;
        return whole ? std::round(py) : py;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (const Bar& b : bars_) {
        const double y0 = yOf(b.y);
        const double y1 = yOf(b.y + b.height);
        painter.fillRect(QRectF(left + b.x * m, y0, b.width * m, y1 - y0), Qt::black);
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const Text& t : texts_) {
        // The library's font size is the height of the text line; the digits' own height is
        // about three quarters of it.
        font.setPixelSize(std::max(1, int(std::lround(t.size * m * 0.9))));
        painter.setFont(font);
        double w = painter.fontMetrics().horizontalAdvance(t.text);
        const double room = t.width * m;
        if (room > 0 && w > room) {
            font.setPixelSize(std::max(1, int(font.pixelSize() * room / w)));
            painter.setFont(font);
            w = painter.fontMetrics().horizontalAdvance(t.text);
        }
        const double x = left + t.x * m;
        const double at = t.align == 1 ? x : t.align == 2 ? x - w : x - w / 2;
        painter.drawText(QPointF(at, yOf(t.y)), t.text);
    }
    painter.restore();
}

}  // namespace jxc::labels
