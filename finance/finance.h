#pragma once
// What the program entry uses of the finance subsystem.

namespace jxc {

// Registers the fund account list gscc_jiben_frm and the movement list gsccmx_frm with
// WindowOpener::instance(), so that the main window opens them by name under its permission
// check.
void registerFinanceWindows();

}  // namespace jxc
