#pragma once
// EAN check digits, and the barcodes a label scale prints on weighed goods: two flag digits, the
// goods' number in the scale (PLU), the price in fen or the weight in grams, the check digit —
// "21 00012 01234 5" is goods 12 at 12.34 元 when the shop's scale prints prices with flag 21.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace jxc {

class IniFile;

// The EAN check digit ('0'..'9') of the digits before it (12 for EAN-13, 7 for EAN-8).
QChar eanCheckDigit(QStringView body);

// How the shop's scale lays out its codes (data/sys.ini, [scale]): no flags, no scale.
struct ScaleLayout {
    enum class Value { Price, Weight };
    QStringList flags;  // two digits each: 21, 22, 28
    int pluLength = 5;  // 4 to 6 digits; the value takes the digits left before the check digit
    Value value = Value::Price;

    bool enabled() const { return !flags.isEmpty(); }
    int valueLength() const { return 10 - pluLength; }
};
ScaleLayout readScaleLayout(const IniFile& settings);
void writeScaleLayout(IniFile& settings, const ScaleLayout& layout);
// "21,22" → the flags; empty when any is not two digits (the text is refused as a whole).
QStringList parseScaleFlags(const QString& text, bool* ok = nullptr);

// What a scanned code is under the layout.
struct ScaleCode {
    enum class Kind {
        NotScale,         // not a 13-digit code with one of the flags: an ordinary barcode
        WrongCheckDigit,  // one of the flags, but its check digit does not match
        Weighed           // a label of the scale: plu and price or weight below
    };
    Kind kind = Kind::NotScale;
    QString code;          // the label's 13 digits
    QString plu;           // the goods' number in the scale, leading zeros removed ("12")
    double price = 0;      // Value::Price: the printed price in 元
    double kilograms = 0;  // Value::Weight: the weight
    ScaleLayout::Value value = ScaleLayout::Value::Price;
};
ScaleCode readScaleCode(const QString& code, const ScaleLayout& layout);

}  // namespace jxc
