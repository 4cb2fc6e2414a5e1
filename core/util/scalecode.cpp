/*
 * Reads and writes the [scale] settings of a label scale and decodes scanned 13-digit codes under
 * them. readScaleLayout builds a ScaleLayout from the IniFile, and writeScaleLayout stores it back
 * under the same keys. readScaleCode uses that layout and eanCheckDigit to sort a scan into an
 * ordinary barcode, a scale label with a wrong check digit, or a weighed label.
 */
#include "core/util/scalecode.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/util/inifile.h"

namespace jxc {

namespace {

bool allDigits(QStringView s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

// For body "210001201234" the digits from the right are 4,3,2,1,0,2,1,0,0,0,1,2; weighting them
// 3,1,3,1… gives 32, and (10 − 2) % 10 gives '8'. The outer % 10 turns a sum that is a multiple of
// 10 into '0'.
QChar eanCheckDigit(QStringView body) {
    // Weights 3 and 1 from the digit next to the check digit leftwards.
    int sum = 0;
    for (int i = 0; i < body.size(); ++i) {
        const int digit = body[body.size() - 1 - i].digitValue();
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    return QChar('0' + (10 - sum % 10) % 10);
}

QStringList parseScaleFlags(const QString& text, bool* ok) {
    QStringList flags;
    bool good = true;
    // Any run of ASCII commas, full-width commas or whitespace separates parts; repeats are kept
    // once in their first order, so "21，22 21" gives ["21", "22"].
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts)) {
        if (part.size() != 2 || !allDigits(part)) good = false;
        if (!flags.contains(part)) flags << part;
    }
    if (ok) *ok = good;
    // One bad part voids the whole list, and ok reports the result to callers that ask.
    return good ? flags : QStringList{};
}

ScaleLayout readScaleLayout(const IniFile& settings) {
    ScaleLayout layout;
    layout.flags =
        parseScaleFlags(settings.readString(QStringLiteral("scale"), QStringLiteral("flags")));
    // A plu outside 4 to 6 is pulled to the nearest bound, so 8 becomes 6.
    layout.pluLength =
        std::clamp(settings.readInteger(QStringLiteral("scale"), QStringLiteral("plu"), 5), 4, 6);
    // Only the exact text "weight" selects weight; any other value, or none, means price.
    layout.value = settings.readString(QStringLiteral("scale"), QStringLiteral("value")) ==
                           QLatin1String("weight")
                       ? ScaleLayout::Value::Weight
                       : ScaleLayout::Value::Price;
    return layout;
}

void writeScaleLayout(IniFile& settings, const ScaleLayout& layout) {
    settings.writeString(QStringLiteral("scale"), QStringLiteral("flags"), layout.flags.join(','));
    settings.writeString(QStringLiteral("scale"), QStringLiteral("plu"),
                         QString::number(layout.pluLength));
    settings.writeString(QStringLiteral("scale"), QStringLiteral("value"),
                         layout.value == ScaleLayout::Value::Weight ? QStringLiteral("weight")
                                                                    : QStringLiteral("price"));
}

ScaleCode readScaleCode(const QString& code, const ScaleLayout& layout) {
    ScaleCode out;
    const QString c = code.trimmed();
    // Every failed test here leaves the kind as NotScale.
    if (!layout.enabled() || c.size() != 13 || !allDigits(c) || !layout.flags.contains(c.left(2)))
        return out;
    if (eanCheckDigit(QStringView(c).left(12)) != c.back()) {
        out.kind = ScaleCode::Kind::WrongCheckDigit;
        return out;
    }
    out.kind = ScaleCode::Kind::Weighed;
    out.code = c;
    out.value = layout.value;
    // For "2100012012348" with pluLength 5: plu "00012" becomes "12", and the value digits "01234"
    // give 12.34 元, or 1.234 kg under Weight. The loop keeps at least one digit, so "00000"
    // becomes "0".
    QString plu = c.mid(2, layout.pluLength);
    while (plu.size() > 1 && plu.startsWith(QLatin1Char('0')))
        plu.remove(0, 1);
    out.plu = plu;
    const qint64 value = c.mid(2 + layout.pluLength, layout.valueLength()).toLongLong();
    if (layout.value == ScaleLayout::Value::Price)
        out.price = double(value) / 100;
    else
        out.kilograms = double(value) / 1000;
    return out;
}

}  // namespace jxc
