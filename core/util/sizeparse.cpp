/*
 * Splits a size text at its single lower-case 'x' and parses both sides as finite, non-negative
 * numbers. It returns their product, or a negative code that sizeParseMessage turns into its
 * message.
 */
#include "core/util/sizeparse.h"

#include <cmath>
#include <optional>

namespace jxc {

namespace {

std::optional<double> sizePart(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

}  // namespace

double parseSizeProduct(const QString& text) {
    const qsizetype x = text.indexOf(u'x');
    if (x < 0) return kSizeNoX;
    const QString first = text.left(x);
    const QString second = text.mid(x + 1);
    // "2x3x4" is refused here before either side is parsed, and an upper-case "X" never counts,
    // giving kSizeNoX.
    if (second.contains(u'x')) return kSizeManyX;
    const auto a = sizePart(first);
    const auto b = sizePart(second);
    if (!a || !b) return kSizeNotNumber;
    return *a * *b;
}

QString sizeParseMessage(double result) {
    if (result == kSizeNoX) return QString::fromUtf8(kSizeNoXMessage);
    if (result == kSizeManyX) return QString::fromUtf8(kSizeManyXMessage);
    if (result == kSizeNotNumber) return QString::fromUtf8(kSizeNotNumberMessage);
    return {};
}

}  // namespace jxc
