#include "core/util/amountwords.h"

#include <charconv>
#include <cmath>
#include <string>

namespace jxc {

namespace {

// The amount in fen as decimal digits (no sign, no point, at least three digits), rounded half
// away from zero on the shortest decimal form of the double. Working on the decimal text
// avoids the binary error of doubles: 1.005 is stored as 1.00499999999999989...
std::string fenDigits(double magnitude) {
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    fraction.resize(std::max<size_t>(fraction.size(), 3), '0');

    std::string digits = whole + fraction.substr(0, 2);
    if (fraction[2] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9')
            digits[size_t(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    const auto firstNonZero = digits.find_first_not_of('0');
    digits.erase(0, std::min(firstNonZero, digits.size() - 3));
    return digits;
}

bool isZero(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
}

}  // namespace

QString amountInWords(double amount) {
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟");

    // Anything of 10^13 or more cannot round below one trillion; this also keeps the digit
    // text short.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e13) return {};
    const std::string digits = fenDigits(std::fabs(amount));
    if (digits.size() > size_t(units.size())) return {};

    QString words;
    for (size_t i = 0; i < digits.size(); ++i) {
        const qsizetype position = qsizetype(digits.size() - 1 - i);  // 0 is 分
        words += numerals[digits[i] - '0'];
        words += units[position];
    }
    if (amount < 0 && !isZero(digits)) words.prepend(u'负');
    return words;
}

QString formatAmount(double amount) {
    if (!std::isfinite(amount)) return {};
    const std::string digits = fenDigits(std::fabs(amount));
    QString text = QString::fromStdString(digits);
    text.insert(text.size() - 2, u'.');
    if (amount < 0 && !isZero(digits)) text.prepend(u'-');
    return text;
}

}  // namespace jxc
