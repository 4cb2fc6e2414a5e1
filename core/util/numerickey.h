#pragma once
// The key rule of money and quantity edits: digits and one point, at most four decimals.

#include <QChar>
#include <QString>

namespace jxc {

inline constexpr QChar kBackspaceKey = u'\b';

// Whether the edit takes the typed key, given its text and caret position (0 = before the
// first character) before the key is applied:
// - no point in the text: backspace, '.' and the digits 0-9;
// - a point with fewer than four characters after it, or the caret at or before the point:
//   backspace and digits (a second point is refused);
// - four or more characters after the point and the caret after it: backspace only.
// Anything else is refused; a minus sign never gets in, so negative numbers cannot be typed.
bool numericKeyFilter(const QString& text, int caretPosition, QChar key);

}  // namespace jxc
