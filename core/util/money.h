#pragma once
// How the program shows and reads money and quantities, in one place: fields, grids, footers,
// dialogs, charts and printouts all show an amount the same way.

#include <QString>

namespace jxc {

// Money as every window shows it: two decimals, and up to four only when the amount has them
// ("145.50", "22.185", "0.0025"); no "-0.00". The text read back with moneyOf() is the amount
// rounded to four decimals, exactly as it is stored, so a shown amount never differs from the
// saved one.
QString moneyText(double value);
// A typed or shown amount: rounded to four decimals as the engine stores money; an empty or
// unreadable text counts as 0.
double moneyOf(const QString& text);
// A discount field: an empty or unreadable text counts as 1.
double discountOf(const QString& text);
// A plain decimal text of an amount (at most four decimals, no trailing zeros): 12.5, 100,
// -3.25.
QString plainAmount(double value);
// A quantity without trailing zeros ("2", "1.5", "0.125"), up to six decimals.
QString quantityText(double value);

}  // namespace jxc
