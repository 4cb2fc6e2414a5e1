/*
 * Decides key by key whether a money or quantity edit accepts a character, judged from the text
 * and caret before the key applies.
 */
#include "core/util/numerickey.h"

namespace jxc {

bool numericKeyFilter(const QString& text, int caretPosition, QChar key) {
    const bool backspace = key == kBackspaceKey;
    const bool digit = key >= u'0' && key <= u'9';
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return backspace || digit || key == u'.';
    const qsizetype decimals = text.size() - point - 1;
    // With the caret at or before the point, digits land in the integer part, so four decimals do
    // not block them.
    if (decimals < 4 || caretPosition <= point) return backspace || digit;
    return backspace;
}

}  // namespace jxc
