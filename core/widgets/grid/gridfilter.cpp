/*
 * Reads the text typed in a filter cell as a ColumnFilter and tests cells against it. In a number
 * column the text is first made half width, then matched against an optional comparison sign
 * followed by a number. Anything that does not match becomes a case-insensitive search in the
 * shown text. accepts compares numbers within a small tolerance, and narrows lets the model
 * re-check only the rows it already shows.
 */
#include "core/widgets/grid/gridfilter.h"

#include <QRegularExpression>
#include <cmath>

namespace jxc {

namespace {

// A Chinese input method types comparison signs and digits full width unless switched over.
QString halfWidth(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // Full-width ASCII sits at a fixed offset: U+FF1E minus 0xFEE0 is 0x3E, which is '>'.
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

// Amounts are exact to four decimals; what is left below that is the noise of binary sums.
constexpr double kTolerance = 1e-6;

}  // namespace

ColumnFilter::ColumnFilter(const QString& typed, bool numericColumn) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return;
    if (numericColumn) {
        // Static, so it is compiled once. No sign means Equal, and forms such as "-3", "+2." and
        // ".5" are accepted as the number.
        static const QRegularExpression comparison(
            QStringLiteral("^(<=|>=|<>|!=|=|<|>)?\\s*([-+]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))$"));
        const QRegularExpressionMatch m = comparison.match(halfWidth(text));
        bool ok = false;
        const double number = m.hasMatch() ? m.captured(2).toDouble(&ok) : 0;
        // Text that does not parse falls through to a text search, so "abc" or "1e5" in a number
        // column is looked for in the shown text.
        if (ok && std::isfinite(number)) {
            const QString sign = m.captured(1);
            // "=" and no sign at all both end in Equal.
            op_ = sign == QLatin1String("<")                                   ? Op::Less
                  : sign == QLatin1String("<=")                                ? Op::LessEqual
                  : sign == QLatin1String(">")                                 ? Op::Greater
                  : sign == QLatin1String(">=")                                ? Op::GreaterEqual
                  : sign == QLatin1String("<>") || sign == QLatin1String("!=") ? Op::NotEqual
                                                                               : Op::Equal;
            number_ = number;
            return;
        }
    }
    op_ = Op::Contains;
    text_ = text;
}

bool ColumnFilter::accepts(const QVariant& value, const QString& shown) const {
    if (op_ == Op::None) return true;
    if (op_ == Op::Contains) return shown.contains(text_, Qt::CaseInsensitive);
    // A null cell never passes a number condition, not even <>.
    if (!value.isValid() || value.isNull()) return false;
    bool ok = isNumberValue(value);
    // A value held as text is read as a number when it parses: " 12.5" passes >10.
    const double v = ok ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
    if (!ok) return false;
    // Equal within 1e-6, and the strict comparisons leave out that band. With number 10, the value
    // 10.0000001 counts as equal, so it passes >=10 but not >10.
    const bool equal = std::fabs(v - number_) <= kTolerance;
    switch (op_) {
        case Op::Equal:
            return equal;
        case Op::NotEqual:
            return !equal;
        case Op::Less:
            return v < number_ && !equal;
        case Op::LessEqual:
            return v < number_ || equal;
        case Op::Greater:
            return v > number_ && !equal;
        case Op::GreaterEqual:
            return v > number_ || equal;
        default:
            return true;
    }
}

bool ColumnFilter::narrows(const ColumnFilter& wider) const {
    // An empty wider filter lets everything pass. Otherwise only text-in-text is recognised ("abc"
    // narrows "ab"), and every other pair returns false so that the model selects again from all
    // rows.
    if (wider.op_ == Op::None) return true;
    return op_ == Op::Contains && wider.op_ == Op::Contains &&
           text_.contains(wider.text_, Qt::CaseInsensitive);
}

QString filterCellHint(bool numericColumn) {
    if (numericColumn)
        return QStringLiteral(
            "过滤本列：填一个数只显示等于它的行，也可以填 >10、>=10、<10、<=10 或 "
            "<>10（不等于）。\n"
            "Tab 到下一格，Esc 清除本格，↓ 进入表格。");
    return QStringLiteral(
        "过滤本列：只显示含有所填文字的行，不分大小写。\n"
        "Tab 到下一格，Esc 清除本格，↓ 进入表格。");
}

// Strings are never numbers here, even when they hold digits.
bool isNumberValue(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

}  // namespace jxc
