#pragma once
// The shell's part of the program start.

namespace jxc {

// Registers the shell's windows (Company_frm, qtgn_frm, Fbackup) with WindowOpener.
void registerShellWindows();

}  // namespace jxc
