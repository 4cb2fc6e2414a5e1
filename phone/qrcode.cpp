#include "phone/qrcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace jxc::phone {

QImage qrCode(const QString& text, int size) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) return {};
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = UNICODE_MODE;
    // Error correction level M: a phone camera reads it off a screen at an angle.
    symbol->option_1 = 2;
    // The quiet zone of four modules that readers need, and one pixel per module.
    symbol->whitespace_width = 4;
    symbol->whitespace_height = 4;
    symbol->scale = 0.5f;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()),
        0);
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0) return {};
    const int w = symbol->bitmap_width, h = symbol->bitmap_height;
    QImage modules(w, h, QImage::Format_RGB32);
    const unsigned char* px = symbol->bitmap;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, px += 3)
            modules.setPixel(x, y, qRgb(px[0], px[1], px[2]));
    const int scale = std::max(1, size / w);
    return modules.scaled(w * scale, h * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace jxc::phone
