#pragma once
// What the program entry uses of the finance subsystem.

namespace jxc {

// Registers the finance windows (the fund accounts and their movements, the settlements with
// customers and suppliers and their ledgers, the repayment of a sale, other income and
// expenses and their lists) with WindowOpener::instance(), so that the main window and the
// partner and sales lists open them by name.
void registerFinanceWindows();

}  // namespace jxc
