/*
 * Runs table-driven gtest checks of amountInWords and formatAmount. Each table row pairs an amount
 * with its expected capital-figure words and its two-decimal text. Further tests require empty
 * results for non-finite amounts, and require every four-decimal amount from 0 to 1.9999 to format
 * as its decimal value rounded half up.
 */
#include "core/util/amountwords.h"

#include <gtest/gtest.h>
#include <limits>

namespace jxc {
namespace {

// why is streamed after a failed expectation, so the failing row can be named.
struct AmountCase {
    double amount;
    const char* words;
    const char* figures;
    const char* why;
};

// The rows cover units written even when zero, doubles stored short of their decimal value,
// carries into a new place, the 万 and 亿 places, signs, and one trillion, where the words stop but
// the figures go on.
const AmountCase kCases[] = {
    {0, "零元零角零分", "0.00", "zero still names every unit"},
    {100, "壹佰零拾零元零角零分", "100.00", "zeros are written out with their units"},
    {1234.5, "壹仟贰佰叁拾肆元伍角零分", "1234.50", "the classic example"},
    {0.05, "零元零角伍分", "0.05", "fen only"},
    {0.1 + 0.2, "零元叁角零分", "0.30", "binary error of the sum disappears"},
    {1.005, "壹元零角壹分", "1.01", "half a fen rounds up although the double is below it"},
    {2.675, "贰元陆角捌分", "2.68", "another decimal that doubles store short"},
    {0.004, "零元零角零分", "0.00", "below half a fen rounds down"},
    {9.995, "壹拾零元零角零分", "10.00", "rounding carries into a new place"},
    {100000000, "壹亿零仟零佰零拾零万零仟零佰零拾零元零角零分", "100000000.00", "亿 place"},
    {205060.07, "贰拾零万伍仟零佰陆拾零元零角柒分", "205060.07", "second 拾 is of 万"},
    {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", "999999999999.99",
     "largest amount with words"},
    {-1234.5, "负壹仟贰佰叁拾肆元伍角零分", "-1234.50", "negative amounts carry 负"},
    {-0.001, "零元零角零分", "0.00", "a negative amount that rounds to zero has no sign"},
    {1e12, "", "1000000000000.00", "one trillion has no unit: no words"},
    {999999999999.996, "", "1000000000000.00", "rounds up to one trillion"},
    {-5e12, "", "-5000000000000.00", "large negative"},
};

TEST(AmountInWords, Table) {
    for (const AmountCase& c : kCases) {
        EXPECT_EQ(amountInWords(c.amount), QString::fromUtf8(c.words)) << c.why;
        EXPECT_EQ(formatAmount(c.amount), QString::fromUtf8(c.figures)) << c.why;
    }
}

TEST(AmountInWords, NonFiniteAmountsGiveNothing) {
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(amountInWords(v).isEmpty());
        EXPECT_TRUE(formatAmount(v).isEmpty());
    }
}

// Amounts kept to four decimals (a sum of money columns) are worded as their decimal value.
TEST(AmountInWords, FourDecimalAmountsRoundLikeTheirDecimalText) {
    for (int tenThousandths = 0; tenThousandths < 20000; ++tenThousandths) {
        const double amount = tenThousandths / 10000.0;
        // Adding 50 before the integer division rounds half up: 12350 ten-thousandths gives 124
        // fen, "1.24", while 12349 gives 123, "1.23".
        const int fen = (tenThousandths + 50) / 100;
        const QString expected =
            QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
        // ASSERT stops at the first mismatch instead of reporting thousands of them, and the
        // streamed count tells which amount failed.
        ASSERT_EQ(formatAmount(amount), expected) << tenThousandths;
    }
}

}  // namespace
}  // namespace jxc
