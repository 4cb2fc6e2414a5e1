// Money and quantities as the windows show and read them.

#include <gtest/gtest.h>
#include <cmath>

#include "core/util/money.h"

using jxc::discountOf;
using jxc::moneyOf;
using jxc::moneyText;
using jxc::plainAmount;
using jxc::quantityText;

// Each case carries its reason, printed on failure: at least two decimals, at most four, rounding
// at the fourth, and no minus sign on an amount that rounds to zero.
TEST(MoneyText, TwoDecimalsAndMoreOnlyWhenTheAmountHasThem) {
    const struct {
        double value;
        const char* shown;
        const char* why;
    } cases[] = {
        {145.5, "145.50", "two decimals at least"},
        {100, "100.00", "whole amounts too"},
        {22.185, "22.185", "a third decimal is kept, not rounded to 22.19"},
        {0.0025, "0.0025", "four decimals"},
        {1.23456, "1.2346", "never more than the four that are stored"},
        {-3.25, "-3.25", "negative amounts"},
        {-0.00001, "0.00", "no negative zero"},
        {828000.24, "828000.24", "large amounts without grouping"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moneyText(c.value).toStdString(), c.shown) << c.why;
}

TEST(MoneyText, WhatIsShownReadsBackAsTheStoredAmount) {
    // Reading the shown text gives the amount rounded to four decimals; for example, 1/3 is shown
    // as 0.3333 and reads back as 0.3333.
    for (double v : {22.185, 0.0001, 567.5, 99999.9999, -12.3456, 1.0 / 3.0})
        EXPECT_DOUBLE_EQ(moneyOf(moneyText(v)), std::round(v * 10000.0) / 10000.0) << v;
}

// Empty or unreadable text gives 0 as an amount and 1 as a discount, and surrounding spaces are
// trimmed before reading.
TEST(MoneyOf, EmptyOrUnreadableIsZeroAndDiscountOne) {
    EXPECT_EQ(moneyOf(""), 0);
    EXPECT_EQ(moneyOf("abc"), 0);
    EXPECT_EQ(moneyOf(" 12.5 "), 12.5);
    EXPECT_EQ(discountOf(""), 1);
    EXPECT_EQ(discountOf("x"), 1);
    EXPECT_EQ(discountOf("0.95"), 0.95);
}

TEST(PlainTexts, NoTrailingZeros) {
    EXPECT_EQ(plainAmount(12.5), "12.5");
    EXPECT_EQ(plainAmount(100), "100");
    // -0.00001 rounds to zero and is shown without a sign.
    EXPECT_EQ(plainAmount(-0.00001), "0");
    EXPECT_EQ(quantityText(2), "2");
    EXPECT_EQ(quantityText(1.5), "1.5");
    // 0.1 + 0.2 is shown as 0.3, not with the binary error in its last digits.
    EXPECT_EQ(quantityText(0.1 + 0.2), "0.3");
}
