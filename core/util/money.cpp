/*
 * Formats and parses money and quantities. A value is rounded to a fixed number of decimals and
 * printed with all of them. Trailing zeros are then cut back to a minimum, and a minus sign before
 * an all-zero number is removed.
 */
#include "core/util/money.h"

#include <cmath>

namespace jxc {

namespace {

// Rounds half away from zero at four decimals: 22.18549 becomes 221854.9, then 221855, then
// 22.1855.
double round4(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

// Drops trailing zeros after the point down to `keep` decimals.
QString trimmed(QString s, int keep) {
    const int point = s.indexOf('.');
    if (point < 0) return s;
    int end = s.size();
    // With keep = 2, "145.5000" stops at "145.50". With keep = 0, "100.0000" trims to "100." and
    // the next line drops the point.
    while (end > point + 1 + keep && s.at(end - 1) == '0')
        --end;
    if (end == point + 1) --end;
    s.truncate(end);
    return s;
}

QString withoutNegativeZero(QString s) {
    bool zero = true;
    for (QChar c : s)
        if (c.isDigit() && c != '0') zero = false;
    // -0.00001 rounds to negative zero and prints as "-0.0000", trimmed to "-0.00". Only nonzero
    // digits count, so it becomes "0.00".
    if (zero && s.startsWith('-')) s.remove(0, 1);
    return s;
}

}  // namespace

QString moneyText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.00");
    return withoutNegativeZero(trimmed(QString::number(round4(value), 'f', 4), 2));
}

double moneyOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 0;
    return round4(v);
}

double discountOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Unlike moneyOf, the value is not rounded, and unreadable text falls back to 1.
    return ok && std::isfinite(v) ? v : 1.0;
}

QString plainAmount(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    return withoutNegativeZero(trimmed(QString::number(round4(value), 'f', 4), 0));
}

QString quantityText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double rounded = std::round(value * 1e6) / 1e6;
    return withoutNegativeZero(trimmed(QString::number(rounded, 'f', 6), 0));
}

}  // namespace jxc
