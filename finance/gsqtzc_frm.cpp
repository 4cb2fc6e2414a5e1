/*
 * The expense entry window: OtherEntryWindow with its side fixed to expense.
 */
#include "finance/gsqtzc_frm.h"

namespace jxc {

Tgsqtzc_frm::Tgsqtzc_frm(QWidget* parent) : OtherEntryWindow(finance::OtherSide::Expense, parent) {}

}  // namespace jxc
