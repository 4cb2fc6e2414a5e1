/*
 * Registers the print settings dialog with the window opener as "print_option_frm", creating a
 * Tprint_option_frm on the given parent each time it is opened.
 */
#include "reports/reports.h"

#include "core/widgets/windowopener.h"
#include "reports/print_option_frm.h"

namespace jxc::reports {

void registerReportWindows(WindowOpener& opener) {
    opener.registerWindow("print_option_frm", [](QWidget* parent) -> QDialog* {
        return new Tprint_option_frm(parent);
    });
}

}  // namespace jxc::reports
