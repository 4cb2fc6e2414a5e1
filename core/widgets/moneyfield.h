#pragma once
// Money fields as every window shows them.

class QLineEdit;

namespace jxc {

// Shows a typed amount as money ("10" becomes "10.00", "22.185" stays); an empty field stays
// empty. What the field then holds reads back (moneyOf) as the same amount.
void showAsMoney(QLineEdit* field);
// A money field: right-aligned, shown as money now and whenever the user leaves it.
void keepAsMoney(QLineEdit* field);

}  // namespace jxc
