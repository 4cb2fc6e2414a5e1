/*
 * Checks numericKeyFilter, which decides from an edit's text, the caret position and a typed
 * character whether the key is let in. The field takes only non-negative amounts with at most four
 * decimals. Each row of the table gives the text, the caret, the key, the expected answer and a
 * reason that is printed on failure.
 */
#include "core/util/numerickey.h"

#include <gtest/gtest.h>

namespace jxc {
namespace {

struct KeyCase {
    const char* text;
    int caret;
    char16_t key;
    bool accepted;
    const char* why;
};

// The caret is the number of characters before it. In 12.3456, caret 2 is just before the point
// and caret 3 just after it, so once there are four decimals a digit is refused from caret 3 on
// but accepted at caret 2 or less.
const KeyCase kCases[] = {
    // No point yet.
    {"", 0, u'5', true, "digit into an empty edit"},
    {"12", 2, u'.', true, "first point"},
    {"12", 1, u'\b', true, "backspace"},
    {"12", 2, u'-', false, "no minus sign, negative numbers cannot be typed"},
    {"12", 2, u'a', false, "letters are refused"},
    {"12", 2, u',', false, "a comma is no decimal point"},
    {"12", 2, u' ', false, "spaces are refused"},
    // A point with fewer than four decimals, or the caret before the point.
    {"12.3", 4, u'4', true, "second decimal"},
    {"12.345", 6, u'6', true, "fourth decimal"},
    {"12.3", 4, u'.', false, "second point"},
    {"12.3", 1, u'.', false, "second point before the first"},
    {"12.3", 4, u'\b', true, "backspace after the point"},
    {"12.", 3, u'x', false, "letters after the point"},
    {"12.3456", 2, u'7', true, "caret right before the point: digits still go in front"},
    {"12.3456", 0, u'9', true, "caret at the start"},
    {"12.3456", 2, u'.', false, "no second point in front either"},
    // Four decimals and the caret after the point.
    {"12.3456", 7, u'7', false, "a fifth decimal"},
    {"12.3456", 3, u'1', false, "caret right after the point"},
    {"12.3456", 5, u'\b', true, "backspace stays possible"},
    {"12.34567", 8, u'1', false, "more than four decimals (pasted) is no different"},
};

TEST(NumericKeyFilter, Rules) {
    for (const KeyCase& c : kCases)
        EXPECT_EQ(numericKeyFilter(QString::fromUtf8(c.text), c.caret, QChar(c.key)), c.accepted)
            << c.why << " [" << c.text << "]";
}

// Covers all printable ASCII from space to '~': once there is a point only digits pass, and before
// any point digits and '.' pass.
TEST(NumericKeyFilter, EveryDigitIsAcceptedAndNothingElsePrintable) {
    for (char16_t k = 0x20; k < 0x7f; ++k) {
        const bool digit = k >= u'0' && k <= u'9';
        EXPECT_EQ(numericKeyFilter(QStringLiteral("1.2"), 3, QChar(k)), digit) << char(k);
        EXPECT_EQ(numericKeyFilter(QStringLiteral("12"), 2, QChar(k)), digit || k == u'.')
            << char(k);
    }
}

}  // namespace
}  // namespace jxc
