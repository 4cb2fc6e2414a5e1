#pragma once
// Money amounts written in Chinese capital numerals, as printed documents show them.

#include <QString>

namespace jxc {

// The amount rounded to fen, written digit by digit from the highest place down to 分, every
// digit followed by its unit and zeros written out: 100 gives 壹佰零拾零元零角零分,
// 1234.5 gives 壹仟贰佰叁拾肆元伍角零分, 0 gives 零元零角零分.
//
// Rounding is half away from zero on the decimal value the double stands for (its shortest
// decimal form), so 1.005 gives 壹元零角壹分 and 0.1 + 0.2 gives 零元叁角零分, the way an
// amount kept to four decimals is rounded to two.
//
// A negative amount gives 负 followed by the words of its absolute value (an amount that
// rounds to zero has no 负). An amount that rounds to one trillion (10^12) or more, infinity
// and NaN give an empty text: the units end at 仟亿, and a printed document had better leave
// the capitals blank than show a wrong amount.
QString amountInWords(double amount);

// The amount as "0.00" text under the same rounding ("-" before a negative amount), so the
// figures printed beside the capitals always agree with them. Empty for infinity and NaN.
QString formatAmount(double amount);

}  // namespace jxc
