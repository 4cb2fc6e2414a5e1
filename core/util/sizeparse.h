#pragma once
// Sizes of special-model goods: two numbers joined by a lower-case "x", such as 3x4.

#include <QString>

namespace jxc {

inline constexpr double kSizeNoX = -1;
inline constexpr double kSizeManyX = -2;
inline constexpr double kSizeNotNumber = -3;

inline constexpr char kSizeNoXMessage[] = "字符里边没有x号，不能保存";
inline constexpr char kSizeManyXMessage[] = "字符里边大于1个x号，不能保存";
inline constexpr char kSizeNotNumberMessage[] = "输入内容不能转化为数字";

// The product of the two numbers of a size text ("2.5x4" gives 10), or an error code:
// kSizeNoX when the text holds no "x", kSizeManyX when it holds more than one, kSizeNotNumber
// when either part is not a number. Spaces around a part are allowed. A negative part counts
// as not a number: sizes are never negative, and a negative product could not be told apart
// from the error codes.
double parseSizeProduct(const QString& text);

// The message that refuses an error code of parseSizeProduct; empty for a valid product.
QString sizeParseMessage(double result);

}  // namespace jxc
