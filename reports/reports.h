#pragma once
// Registration of the report windows with the window opener.

namespace jxc {
class WindowOpener;
}

namespace jxc::reports {

// Registers the print settings window ("单据设置").
void registerReportWindows(WindowOpener& opener);

}  // namespace jxc::reports
