/*
 * The expense list: OtherListWindow with its side fixed to expense.
 */
#include "finance/gsqtzclb_frm.h"

namespace jxc {

Tgsqtzclb_frm::Tgsqtzclb_frm(QWidget* parent)
    : OtherListWindow(finance::OtherSide::Expense, parent) {}

}  // namespace jxc
