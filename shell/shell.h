#pragma once
// The shell's part of the program start.

namespace jxc {

// Registers the shell's windows (Company_frm, qtgn_frm, Fbackup, updata_frm, jiben_qc_frm)
// with WindowOpener and the data clearing actions of the main window.
void registerShellWindows();

}  // namespace jxc
